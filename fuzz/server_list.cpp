// Reads an arbitrary server-list answer and applies it to the login record.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "Classes/net/CGlobalData.h"
#include "Classes/net/login/ServerList.h"
#include "engine/log/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = [] {
        kv::setLogEcho(false);
        return true;
    }();
    (void)quiet;
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    const auto answer = ParseServerListAnswer(body);
    if (!answer) return 0;
    ApplyServerListToGlobalData(*answer);
    // What was applied is what was read.
    if (CGlobalData::GetInst()->getNoticeContent() != answer->bulletin) std::abort();
    for (const ServerListEntry& e : answer->servers) {
        if (e.name.size() > size || e.host.size() > size) std::abort();
    }
    return 0;
}
