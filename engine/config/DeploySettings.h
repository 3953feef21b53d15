#pragma once

#include <map>
#include <string>
#include <string_view>

namespace kv {

// Deployment settings: values that differ per build or per installation (keys, salts, server
// addresses). They start from the build-time defaults of DeployDefaults.h; an override file of
// `key = value` lines can replace any of them. Values are secrets as often as not: never log them.
class DeploySettings {
public:
    // Names of the known settings.
    static constexpr const char* kScriptKey = "script_key";
    static constexpr const char* kScriptSignature = "script_signature";
    static constexpr const char* kRequestSalt = "request_salt";
    static constexpr const char* kSignWord = "sign_word";
    static constexpr const char* kOpenKey = "open_key";
    static constexpr const char* kGatewayUrl = "gateway_url";
    static constexpr const char* kServerListUrl = "server_list_url";
    static constexpr const char* kUpdateUrl = "update_url";
    static constexpr const char* kClientDownUrl = "client_down_url";
    // Limits of every HTTP answer: the body cap in bytes (the server list has its own, smaller
    // one) and the total deadline of a request in seconds.
    static constexpr const char* kHttpMaxBodyBytes = "http_max_body_bytes";
    static constexpr const char* kServerListMaxBytes = "server_list_max_bytes";
    static constexpr const char* kRequestDeadlineSeconds = "request_deadline_seconds";
    // The override file's name in the writable directory.
    static constexpr const char* kOverrideFile = "deploy.ini";

    static DeploySettings& instance();

    // Back to the build-time defaults (drops overrides and values set at run time).
    void resetToDefaults();
    // Reads `key = value` lines from a real path; returns false (and changes nothing) when the
    // file cannot be read. Lines starting with '#' or ';', blank lines and "[section]" headers
    // are skipped; a line without '=' is logged (by number, not content) and skipped.
    bool loadOverrideFile(const std::string& path);
    // The override file in the writable directory, when there is one.
    bool loadDefaultOverrideFile();
    // Applies override text; returns the number of settings it set.
    size_t applyOverrides(std::string_view text);

    // "" when unset.
    std::string get(const std::string& key) const;
    int getInt(const std::string& key, int fallback = 0) const;
    bool getBool(const std::string& key, bool fallback = false) const;
    bool has(const std::string& key) const { return values_.count(key) != 0; }
    void set(const std::string& key, const std::string& value) { values_[key] = value; }

    std::string scriptKey() const { return get(kScriptKey); }
    std::string scriptSignature() const { return get(kScriptSignature); }
    std::string requestSalt() const { return get(kRequestSalt); }
    std::string signWord() const { return get(kSignWord); }
    std::string openKey() const { return get(kOpenKey); }
    std::string gatewayUrl() const { return get(kGatewayUrl); }
    std::string serverListUrl() const { return get(kServerListUrl); }
    std::string updateUrl() const { return get(kUpdateUrl); }
    std::string clientDownUrl() const { return get(kClientDownUrl); }

    // Parses override text into pairs without applying them (also the fuzz entry).
    static std::map<std::string, std::string> parse(std::string_view text);

private:
    DeploySettings() { resetToDefaults(); }

    std::map<std::string, std::string> values_;
};

}  // namespace kv
