/*
 * Turns the JSON that names a content version into an AssetsVersion, and compares base versions
 * with the client's. parseVersionData and parseVersionFile both clear `out` first, then check the
 * server's strings with isSafeVersionName and isUsableContentRoot, because these end up in URL
 * paths and file names. `version` and `contentRoot` are written only on success, so after a
 * failure `out` carries at most `baseVersion`.
 */
#include "Classes/net/update/AssetsVersionData.h"

#include <cctype>

#include "engine/json/JsonDocument.h"
#include "engine/log/Log.h"

namespace {

constexpr size_t kMaxVersionName = 64;
constexpr size_t kMaxRoot = 2048;
constexpr size_t kLoggedText = 512;

// substr clamps the length, so an `s` shorter than the prefix simply compares unequal and is never
// read past its end.
bool startsWith(std::string_view s, std::string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}

void logText(const char* what, std::string_view text) {
    std::string shown(text.substr(0, kLoggedText));
    for (char& c : shown) {
        // Without the cast, the bytes of UTF-8 text would be negative where char is signed, and
        // would be blanked like control characters.
        if (static_cast<unsigned char>(c) < 0x20) c = ' ';
    }
    kv::log("%s: %s%s", what, shown.c_str(), text.size() > kLoggedText ? "..." : "");
}

// Drops the trailing slashes so joins never double them.
std::string trimRoot(std::string root) {
    while (!root.empty() && root.back() == '/') root.pop_back();
    return root;
}

}  // namespace

bool isSafeVersionName(std::string_view name) {
    if (name.empty() || name.size() > kMaxVersionName || name == "." || name == "..") return false;
    for (char c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '_' && c != '-')
            return false;
    }
    return true;
}

bool isUsableContentRoot(std::string_view url) {
    if (url.size() > kMaxRoot) return false;
    // `scheme` is the length of the matched prefix, 0 when neither matches. It then indexes the
    // first byte of the host, so the size test below must come before url[scheme]; a '/' there
    // means the host is empty.
    size_t scheme = startsWith(url, "http://") ? 7 : startsWith(url, "https://") ? 8 : 0;
    if (scheme == 0 || url.size() == scheme || url[scheme] == '/') return false;
    for (char c : url) {
        unsigned char u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7f || c == '?' || c == '#' || c == '\\') return false;
    }
    return true;
}

bool parseVersionData(std::string_view text, AssetsVersion& out) {
    out = AssetsVersion();
    logText("version data", text);
    kv::JsonDocument doc = kv::JsonDocument::parse(text);
    out.baseVersion = doc.getString("basever");
    std::string version = doc.getString("version");
    std::string cdn = doc.getString("cdn");
    int dateVersion = doc.getInt("date_version");
    // The checks run to the end instead of returning at the first failure, so one call logs every
    // unusable part.
    bool ok = true;
    if (version.empty()) {
        kv::log("pVersion is null");
        ok = false;
    } else if (!isSafeVersionName(version)) {
        kv::log("version name refused");
        ok = false;
    }
    if (cdn.empty()) {
        kv::log("pCdn is null");
        ok = false;
    } else if (!isUsableContentRoot(cdn)) {
        kv::log("content server address refused");
        ok = false;
    }
    if (dateVersion <= 0) {
        kv::log("pDateVersion is null");
        ok = false;
    }
    if (!ok) return false;
    out.version = version;
    // With date_version 20, a cdn ending in "/" and one without it both give a root ending in
    // "/resfolder/20".
    out.contentRoot = trimRoot(cdn) + "/resfolder" + "/" + std::to_string(dateVersion);
    return true;
}

bool parseVersionFile(std::string_view text, const std::string& fallbackRoot, AssetsVersion& out) {
    out = AssetsVersion();
    kv::JsonDocument doc = kv::JsonDocument::parse(text);
    out.baseVersion = doc.getString("basever");
    // The texts must match exactly: "1.0.0" is not "1.0.00" and so selects the test keys.
    bool release = out.baseVersion == kClientVersion;
    std::string version = doc.getString(release ? "version" : "test_version");
    std::string cdn = doc.getString(release ? "cdn" : "test_cdn");
    if (version.empty()) {
        kv::log("pVersion is null");
        return false;
    }
    if (!isSafeVersionName(version)) {
        kv::log("version name refused");
        return false;
    }
    if (!isUsableContentRoot(cdn)) {
        if (!cdn.empty()) kv::log("content server address refused");
        cdn = fallbackRoot;
    }
    out.version = version;
    out.contentRoot = trimRoot(cdn);
    return true;
}

bool isVersionNewer(const std::string& base, const std::string& client) {
    // "%d.%d.%d" read by hand so that an overlong number saturates instead of overflowing.
    auto read = [](const std::string& text, long long v[3]) {
        std::string_view s = std::string_view(text).substr(0, 127);
        v[0] = v[1] = v[2] = 0;
        size_t i = 0;
        for (int n = 0; n < 3; ++n) {
            if (n > 0) {
                if (i >= s.size() || s[i] != '.') return;
                ++i;
            }
            while (n == 0 && i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
            bool negative = i < s.size() && s[i] == '-';
            if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
            if (i >= s.size() || !std::isdigit(static_cast<unsigned char>(s[i]))) return;
            long long x = 0;
            for (; i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])); ++i) {
                // Growth stops once x has reached 10^12, so it stays below 10^13 and fits. Further
                // digits are still consumed, so the next dot is found where it is expected.
                if (x < 1000000000000LL) x = x * 10 + (s[i] - '0');
            }
            v[n] = negative ? -x : x;
        }
    };
    long long b[3], c[3];
    read(base, b);
    read(client, c);
    // Against client "1.0.00", base "1.1.00" is newer, but "1.0.05" is not.
    return b[0] > c[0] || (b[0] == c[0] && b[1] > c[1]);
}
