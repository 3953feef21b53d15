/*
 * Keeps the settings as strings in one map, seeded from the build-time macros and then overlaid
 * with override text. A file passes from loadDefaultOverrideFile through loadOverrideFile to
 * applyOverrides, which merges the pairs that parse returns. Numbers and booleans are converted on
 * each read, so a malformed value shows up as the caller's fallback and not as a load error.
 */
#include "engine/config/DeploySettings.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>

#include "engine/config/DeployDefaults.h"
#include "engine/files/FileSystem.h"
#include "engine/log/Log.h"

namespace kv {

namespace {

// Returns a view into the caller's text, which must outlive it. Stripping '\r' lets files with
// CRLF line ends parse like those with LF.
std::string_view trim(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r')) --e;
    return s.substr(b, e - b);
}

}  // namespace

DeploySettings& DeploySettings::instance() {
    static DeploySettings settings;
    return settings;
}

void DeploySettings::resetToDefaults() {
    // Assigns the whole map, so keys that are not in this list disappear as well.
    values_ = {
        {kScriptKey, KV_DEPLOY_SCRIPT_KEY},
        {kScriptSignature, KV_DEPLOY_SCRIPT_SIGNATURE},
        {kRequestSalt, KV_DEPLOY_REQUEST_SALT},
        {kSignWord, KV_DEPLOY_SIGN_WORD},
        {kOpenKey, KV_DEPLOY_OPEN_KEY},
        {kGatewayUrl, KV_DEPLOY_GATEWAY_URL},
        {kServerListUrl, KV_DEPLOY_SERVER_LIST_URL},
        {kUpdateUrl, KV_DEPLOY_UPDATE_URL},
        {kClientDownUrl, KV_DEPLOY_CLIENT_DOWN_URL},
        {kHttpMaxBodyBytes, KV_DEPLOY_HTTP_MAX_BODY_BYTES},
        {kServerListMaxBytes, KV_DEPLOY_SERVER_LIST_MAX_BYTES},
        {kRequestDeadlineSeconds, KV_DEPLOY_REQUEST_DEADLINE_SECONDS},
    };
}

std::map<std::string, std::string> DeploySettings::parse(std::string_view text) {
    std::map<std::string, std::string> out;
    size_t lineNo = 0;
    while (!text.empty()) {
        size_t nl = text.find('\n');
        // Without a newline nl is npos, and substr then takes the rest, so a last line without a
        // line end still counts.
        std::string_view line = trim(text.substr(0, nl));
        text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
        ++lineNo;
        // Drops a UTF-8 byte order mark, which would otherwise become part of the first key.
        if (lineNo == 1 && line.substr(0, 3) == "\xEF\xBB\xBF") line = trim(line.substr(3));
        if (line.empty() || line[0] == '#' || line[0] == ';' || line[0] == '[') continue;
        size_t eq = line.find('=');
        std::string_view key = eq == std::string_view::npos ? line : trim(line.substr(0, eq));
        if (eq == std::string_view::npos || key.empty()) {
            log("deploy settings: line %zu is not key = value, skipped", lineNo);
            continue;
        }
        // Only the first '=' splits, so "a = b=c" stores "b=c" under "a". A repeated key keeps its
        // last value.
        out[std::string(key)] = std::string(trim(line.substr(eq + 1)));
    }
    return out;
}

size_t DeploySettings::applyOverrides(std::string_view text) {
    auto pairs = parse(text);
    // Keys without a predefined name are stored too. The returned count is of distinct keys, since
    // parse has already merged repeats.
    for (auto& [key, value] : pairs) values_[key] = value;
    return pairs.size();
}

bool DeploySettings::loadOverrideFile(const std::string& path) {
    auto bytes = FileSystem::readFile(path);
    if (!bytes) return false;
    size_t n = applyOverrides(
        std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    log("deploy settings: %zu overrides from %s", n, path.c_str());
    return true;
}

bool DeploySettings::loadDefaultOverrideFile() {
    const std::string& dir = FileSystem::instance().writableDir();
    if (dir.empty()) return false;
    // The name is appended as is, so the directory has to end with its separator.
    std::string path = dir + kOverrideFile;
    return FileSystem::fileExists(path) && loadOverrideFile(path);
}

std::string DeploySettings::get(const std::string& key) const {
    auto it = values_.find(key);
    return it == values_.end() ? std::string() : it->second;
}

int DeploySettings::getInt(const std::string& key, int fallback) const {
    std::string v = get(key);
    if (v.empty()) return fallback;
    errno = 0;
    char* end = nullptr;
    long n = std::strtol(v.c_str(), &end, 10);
    // Rejects trailing text such as "30s" and values beyond long; the explicit range matters where
    // long is wider than int.
    if (errno != 0 || *end != '\0' || n < INT32_MIN || n > INT32_MAX) return fallback;
    return static_cast<int>(n);
}

bool DeploySettings::getBool(const std::string& key, bool fallback) const {
    std::string v = get(key);
    // The match is case-sensitive, so "TRUE" yields the fallback.
    if (v == "1" || v == "true" || v == "yes" || v == "on") return true;
    if (v == "0" || v == "false" || v == "no" || v == "off") return false;
    return fallback;
}

}  // namespace kv
