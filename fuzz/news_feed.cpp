// News answers from the server: the request's answer through the news manager (the parse of
// "messages" and "legion_war", each kind's text, the readers) and the raw copy for scripts.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Classes/chat/NewsData.h"
#include "Classes/chat/NewsMgr.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/json/JsonDocument.h"
#include "engine/log/Log.h"
#include "engine/script/ScriptHost.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        kv::setLogEcho(false);
        // Preloading the module lets a script's require find it without a file. The static
        // initialiser runs this once per process, before the first answer is handled.
        kv::ScriptHost::instance().executeString(
            "function showNewMsg() end function hideNewMsg() end "
            "package.preload['ceremony/checkStatus'] = function() return true end");
        return true;
    }();
    (void)ready;
    const std::string text(reinterpret_cast<const char*>(data), size);
    kv::JsonDocument doc = kv::JsonDocument::parseQuiet(text);
    CNewsMgr::GetInst()->ResponseNews(&doc);
    kv::RefPtr<CNewsData> news(CNewsData::create());
    // The low bit of the first byte picks the second argument, so both values get tried: '{'
    // (0x7B) gives 1, a leading space (0x20) gives 0.
    news->ParseNewsData(doc.getObject("data"), size > 0 ? data[0] & 1 : 0);
    news->ParseNewsData(doc, 0);
    // Starting at the maximum lets any first time pass. Times may repeat but not rise: 30, 30, 10
    // passes, 10, 30 traps.
    uint32_t last = UINT32_MAX;
    for (const SNewsData& n : news->GetNewsData()) {
        if (n.time > last || n.text.size() > 2 * CNewsData::kMaxText + 4096) __builtin_trap();
        last = n.time;
    }
    if (kv::JsonDocument::parseQuiet(news->getNewsJsonData()).getArray("newsforlua").size() <
        news->GetNewsData().size())
        __builtin_trap();
    // The reference and the manager go before the drain, so objects they leave to the pool are
    // freed before the next input.
    news.reset();
    CNewsMgr::purgeInstance();
    kv::AutoreleasePool::instance().drain();
    return 0;
}
