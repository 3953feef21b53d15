// The version data of the server list and the version file: whatever is accepted must give a
// version name and a content root that are safe to put into a URL and a file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "Classes/net/update/AssetsVersionData.h"
#include "engine/log/Log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    kv::setLogEcho(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    AssetsVersion v;
    if (parseVersionData(text, v)) {
        if (!isSafeVersionName(v.version)) abort();
        if (v.contentRoot.find("/resfolder/") == std::string::npos) abort();
    }
    if (parseVersionFile(text, "http://fallback.test", v)) {
        if (!isSafeVersionName(v.version)) abort();
        if (!isUsableContentRoot(v.contentRoot) && v.contentRoot != "http://fallback.test") abort();
    }
    isVersionNewer(std::string(text), kClientVersion);
    return 0;
}
