// Chat answers from the server: the feed's lines (through the chat manager, which stores them),
// the answer to a sent line and to an opened red bag, and the cuts made on outside text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Classes/chat/ChatData.h"
#include "Classes/chat/ChatMgr.h"
#include "Classes/player/ItemFactories.h"
#include "Classes/player/VXNotify.h"
#include "Classes/player/VXObjectManager.h"
#include "engine/json/JsonDocument.h"
#include "engine/log/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        kv::setLogEcho(false);
        RegisterItemFactories(*CVXObjectManager::GetInst());
        return true;
    }();
    (void)ready;
    const std::string text(reinterpret_cast<const char*>(data), size);
    CVXNotify::MuteScope mute;
    kv::JsonDocument doc = kv::JsonDocument::parseQuiet(text);
    for (const SChatFeedLine& line : ParseChatFeed(doc, 1)) {
        if (line.channel < 0 || line.channel >= E_CHAT_CHANNEL_COUNT) __builtin_trap();
    }
    CChatMgr::getInst()->onNewsUpdated(doc);
    ParseChatSendAnswer(doc);
    ParseRedBagAnswer(doc);
    CChatMgr::getInst()->onChatRedBagResponse(&doc);
    CChatMgr::getInst()->onWorldChatResponse(&doc);
    const int n = size > 0 ? data[0] % 40 : 0;
    const std::string prefix = Utf8Prefix(text, n);
    if (Utf8CharCount(prefix) > n || prefix.size() > text.size()) __builtin_trap();
    if (Utf8CutBytes(text, n).size() > static_cast<size_t>(n)) __builtin_trap();
    CChatMgr::purgeInstance();
    CVXObjectManager::GetInst()->ClearAllObject();
    return 0;
}
