#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

// One file of the content: its path under the resource root, its MD5 (32 hex digits, maybe
// followed by "." and an extension) and its size in bytes.
struct AssetItem {
    std::string name;
    std::string hash;
    uint64_t size = 0;
};

// Name -> item, ordered by name (the download order).
using AssetMap = std::map<std::string, AssetItem>;

// A name the updater may turn into a path under its own folders: relative, "/"-separated, no
// empty, "." or ".." segment, no backslash, no control character, at most kMaxAssetName bytes.
constexpr size_t kMaxAssetName = 1024;
bool isSafeAssetName(std::string_view name);
// 32 hex digits, optionally "." and 1 to 16 letters or digits.
bool isValidAssetHash(std::string_view hash);
// The MD5 part of a hash in lowercase (the hash without its extension).
std::string assetDigest(std::string_view hash);

// Reads hash-table text ("name TAB hash TAB size" lines separated by "\n"; a trailing "\r" is
// dropped) into `out`. Lines without two tabs are skipped; of two lines with the same name the
// first counts. Lines whose name, hash or size cannot be used are skipped with a log line (the
// first few of them, then a count). Returns the number of lines skipped that way.
size_t parseHashTable(std::string_view text, AssetMap& out);
