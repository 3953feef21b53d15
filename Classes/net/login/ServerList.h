#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The server-list service: its URL and its answer.

// The server-list address of platform 4 from the platform table (the deployment's
// "server_list_url" replaces it when set), then the SDK identity as query values: uid, token,
// channel, sign, mac, device and greenversion. Every value is percent-encoded.
std::string formatGetServerListUrl();

// One entry of "server_list".
struct ServerListEntry {
    int id = -1;
    std::string name;
    std::string host;
    int status = -1;
};

// What a server-list answer says. Absent texts are empty; the optional members stay unset
// when the answer lacks them (the values they would replace are then kept).
struct ServerListAnswer {
    std::string bulletin;
    std::string openid;
    std::string openkey;
    int cdkeytype = 0;
    int roll = 0;
    std::string cdkey;
    int white = 0;
    std::optional<std::string> platform;
    std::optional<std::string> feedback;
    // The version data as JSON text (a text member as it is, an object written out).
    std::optional<std::string> version;
    std::vector<ServerListEntry> servers;  // answer order, non-objects skipped
};

// Nullopt (with a log line) when the body is not a JSON object.
std::optional<ServerListAnswer> ParseServerListAnswer(std::string_view body);

// Puts the login record's part of an answer into `CGlobalData` and hands the version data to
// the resource updater.
void ApplyServerListToGlobalData(const ServerListAnswer& answer);

class CUserdata;

// Fetches the server list with the SDK identity (a blocking GET of at most 10 s) and reads it
// into the login record, `userdata`'s server map and gift-code address, and the resource
// updater (`CUserdata::GetServerList` reaches it through its seam). False when the transfer
// fails, the server does not answer with a 2xx status or the body is not a JSON object.
bool FetchServerList(CUserdata& userdata);

// The transfer's limit in seconds (it blocks the main thread).
constexpr int kServerListTimeoutSeconds = 10;
