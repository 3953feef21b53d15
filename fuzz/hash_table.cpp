// Hash-table text from the content server: every accepted item must be one the updater can
// turn into a path inside its own folders.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "Classes/net/update/AssetsHashTable.h"
#include "Classes/net/update/AssetsStorage.h"
#include "engine/log/Log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    kv::setLogEcho(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    AssetMap map;
    parseHashTable(text, map);
    AssetsStorage storage("/w/");
    for (const auto& [name, item] : map) {
        if (name != item.name || !isSafeAssetName(name) || !isValidAssetHash(item.hash)) abort();
        if (assetDigest(item.hash).size() != 32) abort();
        std::string target = storage.versionPath(name);
        std::string cached = storage.cachePath(item.hash);
        if (target.rfind("/w/version/", 0) != 0 || cached.rfind("/w/cache/", 0) != 0) abort();
        if (target.find("/../") != std::string::npos || cached.find('/', 9) != std::string::npos)
            abort();
    }
    return 0;
}
