/*
 * Builds signed form requests, posts them to a local development server and turns the answers back
 * into JSON. A test usually takes the map from fields, changes an entry and hands it to call,
 * which encodes, posts, and unpacks a compressed answer. The unpacking uses OpenSSL and zlib
 * directly, so an error in the server's codec cannot cancel itself out. Failures come back as a
 * JSON object instead of an exception.
 */
#pragma once

#include <httplib.h>
#include <openssl/evp.h>
#include <rapidjson/document.h>
#include <zlib.h>

#include <ctime>
#include <map>
#include <optional>
#include <string>

#include "devserver/FormData.h"
#include "devserver/Signature.h"
#include "engine/net/UrlEncode.h"

namespace kvtest {

// A plain HTTP client speaking the game protocol to a development server, for tests.
class DevClient {
public:
    // The timeouts are in seconds and keep a server that hangs from blocking the test run for
    // long.
    DevClient(int port, std::string salt) : http_("127.0.0.1", port), salt_(std::move(salt)) {
        http_.set_connection_timeout(2);
        http_.set_read_timeout(5);
    }

    httplib::Client& http() { return http_; }

    // The fields of a correctly signed request, to be changed by a test before encoding.
    std::map<std::string, std::string> fields(const std::string& act, const std::string& mod,
                                              const std::string& args = "{}", int uid = 42) {
        // The clock is read once, because the signature covers the same time that is sent as
        // stime; two readings could differ by a second.
        long long stime = static_cast<long long>(std::time(nullptr));
        return {{"seq", "1"},
                {"uid", std::to_string(uid)},
                {"openid", "open-42"},
                {"act", act},
                {"auth_key", "key-42"},
                {"auth_time", "1700000000"},
                {"mod", mod},
                {"args", args},
                {"sig", kvdev::requestSignature(salt_, uid, stime)},
                {"stime", std::to_string(stime)}};
    }

    static std::string encode(const std::map<std::string, std::string>& fields) {
        std::string body;
        for (auto& [name, value] : fields) {
            if (!body.empty()) body += '&';
            // Names and values are encoded separately, so an '&' or '=' inside the JSON arguments
            // cannot be taken for a separator.
            body += kv::urlEncode(name) + "=" + kv::urlEncode(value);
        }
        return body;
    }

    httplib::Result post(const std::string& body) {
        return http_.Post("/game", body, "application/x-www-form-urlencoded");
    }

    // Posts and returns the answer JSON (decompressed when it came as "resp"); an object with
    // "transport_error" when the exchange or the decoding failed.
    rapidjson::Document call(const std::string& body, bool* compressed = nullptr) {
        rapidjson::Document doc;
        auto res = post(body);
        if (!res || res->status != 200) return failure();
        doc.Parse(res->body.c_str());
        if (doc.HasParseError() || !doc.IsObject()) return failure();
        // Written only once the answer has parsed as an object; after an earlier failure the
        // caller's flag keeps its old value.
        if (compressed) *compressed = doc.HasMember("resp");
        if (!doc.HasMember("resp")) return doc;
        std::optional<std::string> json = inflateResp(doc["resp"].GetString());
        if (!json) return failure();
        rapidjson::Document inner;
        inner.Parse(json->c_str());
        if (inner.HasParseError()) return failure();
        return inner;
    }
    rapidjson::Document call(const std::map<std::string, std::string>& fields,
                             bool* compressed = nullptr) {
        return call(encode(fields), compressed);
    }

    // base64 then zlib, decoded with OpenSSL and zlib directly (not the server's codec).
    static std::optional<std::string> inflateResp(const std::string& b64) {
        std::string raw(b64.size(), '\0');
        // Decoded data takes three bytes for every four characters, so a buffer as long as the
        // input is large enough.
        int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(raw.data()),
                                reinterpret_cast<const unsigned char*>(b64.data()),
                                static_cast<int>(b64.size()));
        if (n < 0) return std::nullopt;
        size_t pad = 0;
        // EVP_DecodeBlock counts padding as zero bytes. "QUI=" decodes to a count of 3, and the
        // one '=' brings it down to the 2 real bytes; without this, stray zeros would follow the
        // stream.
        for (size_t i = b64.size(); i > 0 && b64[i - 1] == '='; --i) ++pad;
        raw.resize(n - pad);
        // Room for 2 MiB of output. A larger answer makes uncompress fail, and the caller then
        // sees a transport error.
        std::string out(1 << 21, '\0');
        uLongf size = out.size();
        if (uncompress(reinterpret_cast<Bytef*>(out.data()), &size,
                       reinterpret_cast<const Bytef*>(raw.data()), raw.size()) != Z_OK)
            return std::nullopt;
        // uncompress has replaced size with the length it really wrote, so the unused rest of the
        // buffer is dropped.
        out.resize(size);
        return out;
    }

private:
    static rapidjson::Document failure() {
        rapidjson::Document doc;
        doc.SetObject();
        doc.AddMember("transport_error", true, doc.GetAllocator());
        return doc;
    }

    httplib::Client http_;
    std::string salt_;
};

}  // namespace kvtest
