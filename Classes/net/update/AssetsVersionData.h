#pragma once

#include <string>
#include <string_view>

// Where the content of one version lives and which client it needs.
struct AssetsVersion {
    std::string baseVersion;  // lowest client version the content supports ("" if absent)
    std::string version;      // content version name
    std::string contentRoot;  // URL prefix of versionhash.txt, hashv/ and res/
};

// The client version this build is ("1.0.00").
constexpr const char* kClientVersion = "1.0.00";

// A version name that may go into a URL path and a file: 1 to 64 letters, digits, '.', '_' or
// '-', and not "." or "..".
bool isSafeVersionName(std::string_view name);
// A content server root: "http://" or "https://" followed by a host, at most 2048 bytes, no
// blank, control character, '?' or '#'.
bool isUsableContentRoot(std::string_view url);

// The version data of the server list: {"basever", "version", "cdn", "date_version"}; the
// content root is cdn + "/resfolder/" + date_version. False (with the log lines of each missing
// part) when the data cannot be used; `out` then holds what was read.
bool parseVersionData(std::string_view text, AssetsVersion& out);

// The version file the updater fetches itself when no version data was given. With "basever"
// exactly kClientVersion it reads "version" and "cdn", otherwise "test_version" and "test_cdn";
// a missing or unusable cdn gives `fallbackRoot`. False when there is no usable version.
bool parseVersionFile(std::string_view text, const std::string& fallbackRoot, AssetsVersion& out);

// Compares like the content's base version check: three integers separated by dots (at most
// 127 characters read); true when `base` has a larger first number, or the same first and a
// larger second number than `client`. The third number does not count.
bool isVersionNewer(const std::string& base, const std::string& client);
