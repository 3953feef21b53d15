/*
 * Turns hash-table text into a map of items and leaves out the lines that cannot be used.
 * parseHashTable cuts a line at its first two tabs, checks name, hash and size in that order, and
 * adds the item only when all three pass. The name check matters because the updater joins names
 * to folder paths. The functions keep no state between calls.
 */
#include "Classes/net/update/AssetsHashTable.h"

#include <cctype>

#include "engine/log/Log.h"

namespace {

// Enough lines to see what is wrong with a table without flooding the log.
constexpr size_t kLoggedRefusals = 8;
constexpr size_t kMaxExtension = 16;
constexpr size_t kMaxSizeDigits = 19;  // below 2^63

bool isHex(char c) {
    // The cast is needed because the ctype functions are undefined for negative char values other
    // than EOF.
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

bool isAlnum(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0;
}

bool parseSize(std::string_view text, uint64_t& out) {
    // Nineteen digits reach at most 10^19 - 1, which fits in 64 unsigned bits, so the sum below
    // cannot wrap. The output is written only on success.
    if (text.empty() || text.size() > kMaxSizeDigits) return false;
    uint64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + static_cast<uint64_t>(c - '0');
    }
    out = v;
    return true;
}

// A printable, bounded form of a refused name for the log.
std::string shown(std::string_view s) {
    std::string out;
    for (char c : s.substr(0, 80)) {
        unsigned char u = static_cast<unsigned char>(c);
        out += (u < 0x20 || u == 0x7f) ? '?' : c;
    }
    if (s.size() > 80) out += "...";
    return out;
}

}  // namespace

bool isSafeAssetName(std::string_view name) {
    if (name.empty() || name.size() > kMaxAssetName || name.front() == '/') return false;
    size_t start = 0;
    // The loop also runs with start equal to the size, so a trailing slash is caught: "a/" leaves
    // an empty last segment and is refused.
    while (start <= name.size()) {
        size_t slash = name.find('/', start);
        size_t end = slash == std::string_view::npos ? name.size() : slash;
        std::string_view segment = name.substr(start, end - start);
        if (segment.empty() || segment == "." || segment == "..") return false;
        for (char c : segment) {
            unsigned char u = static_cast<unsigned char>(c);
            if (c == '\\' || u < 0x20 || u == 0x7f) return false;
        }
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return true;
}

bool isValidAssetHash(std::string_view hash) {
    if (hash.size() < 32) return false;
    for (size_t i = 0; i < 32; ++i) {
        if (!isHex(hash[i])) return false;
    }
    if (hash.size() == 32) return true;
    // At least 33 characters are present here, so substr cannot throw; a hash that ends in the dot
    // gives an empty extension and is refused.
    std::string_view ext = hash.substr(33);
    if (hash[32] != '.' || ext.empty() || ext.size() > kMaxExtension) return false;
    for (char c : ext) {
        if (!isAlnum(c)) return false;
    }
    return true;
}

std::string assetDigest(std::string_view hash) {
    // Expects a hash that passed isValidAssetHash; a shorter text would give a shorter digest.
    // Lowering lets the result be compared directly with computed MD5 text.
    std::string out(hash.substr(0, 32));
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

size_t parseHashTable(std::string_view text, AssetMap& out) {
    size_t refused = 0;
    auto refuse = [&](const char* why, std::string_view name) {
        if (++refused <= kLoggedRefusals)
            kv::log("hash table line skipped (%s): %s", why, shown(name).c_str());
    };
    size_t start = 0;
    while (start < text.size()) {
        size_t nl = text.find('\n', start);
        size_t end = nl == std::string_view::npos ? text.size() : nl;
        std::string_view line = text.substr(start, end - start);
        // Without a final newline this steps past the end of the text, which ends the loop after
        // the last line.
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

        size_t tab1 = line.find('\t');
        // The test for a missing first tab is needed because npos + 1 wraps to 0 and would search
        // the line from its start.
        size_t tab2 = tab1 == std::string_view::npos ? tab1 : line.find('\t', tab1 + 1);
        if (tab2 == std::string_view::npos) continue;
        std::string_view name = line.substr(0, tab1);
        std::string_view hash = line.substr(tab1 + 1, tab2 - tab1 - 1);
        uint64_t size = 0;
        if (!isSafeAssetName(name)) {
            refuse("name", name);
        } else if (!isValidAssetHash(hash)) {
            refuse("hash", name);
        } else if (!parseSize(line.substr(tab2 + 1), size)) {
            // A third tab ends up in the size text, so such a line is refused here. Lines with
            // fewer than two tabs were passed over above without being counted, and repeated names
            // are not counted either.
            refuse("size", name);
        } else if (!out.count(std::string(name))) {
            std::string key(name);
            out.emplace(key, AssetItem{key, std::string(hash), size});
        }
    }
    if (refused > kLoggedRefusals) kv::log("hash table: %zu lines skipped in all", refused);
    return refused;
}
