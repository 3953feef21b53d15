#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

// One entry of the server list.
struct serverMapStruct {
    std::string serverName;
    std::string serverUrl;  // the server's gateway address
    int serverID = 0;
    int status = 0;
};

// The account-wide values of the login data that the player objects read: the user id and
// the line-up (hero ids in formation order). The login ingest fills them; created on first
// use, lives for the process. Main thread only.
class CUserdata {
public:
    static CUserdata* GetInst();

    int GetUserID() const { return userId_; }
    void SetUserID(int id) { userId_ = id; }

    const std::vector<int>& GetTeam() const { return team_; }
    void SetTeam(std::vector<int> team) { team_ = std::move(team); }
    bool IsInTeam(int heroId) const;
    // The first line-up entry equal to `oldId` becomes `newId`; false when there is none.
    bool ReplaceInTeam(int oldId, int newId);

    // Fetches the server list with the SDK identity (a blocking GET of at most 10 s) and reads
    // it into the login record, the server map, the gift-code address and the resource
    // updater. False ("server error" for the caller) when the transfer fails, the server does
    // not answer with a 2xx status or the body is not a JSON object.
    bool GetServerList();

    // Servers by id; an id already present keeps its first entry.
    const std::map<int, serverMapStruct>& GetServerMap() const { return serverMap_; }
    void InitServerMap(int id, const std::string& name, const std::string& address, int serverId,
                       int status);

    // The gift-code exchange address from the server list ("" until then).
    const std::string& getCdKeyCheckUrl() const { return cdKeyUrl_; }
    void setCdKeyCheckUrl(const std::string& url) { cdKeyUrl_ = url; }

    // The farm timer of the login data.
    int getFarmTime() const { return farmTime_; }
    void setFarmTime(int t) { farmTime_ = t; }

    // The server clock: seconds, set by the server's answers and advanced by the frames.
    int getServerTime() const { return serverTime_; }
    void setServerTime(int t) { serverTime_ = t; }
    // One frame: the fraction grows by `dt`; once it reaches a second the clock advances by one
    // second (at most one per call).
    void incTick(float dt);
    // Starts the fraction of the current second again.
    void reTick() { tick_ = 0; }

    // Back to the starting state (tests).
    void resetForTests();

private:
    CUserdata() = default;

    int userId_ = 0;
    std::vector<int> team_;
    std::map<int, serverMapStruct> serverMap_;
    std::string cdKeyUrl_;
    int farmTime_ = 0;
    int serverTime_ = 0;
    float tick_ = 0;
};
