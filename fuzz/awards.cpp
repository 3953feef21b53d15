// Award texts and award arrays from the server: granting, the text form of each element and
// the display record read back from it; the month card and the equipment refill on the same
// input.
#include "Classes/player/Awards.h"

#include <cstddef>
#include <cstdint>
#include <string>

#include "Classes/player/ItemFactories.h"
#include "Classes/player/VXNotify.h"
#include "Classes/player/VXObjectManager.h"
#include "Classes/player/VXSelfObject.h"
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
    CVXObjectManager* registry = CVXObjectManager::GetInst();
    auto* self = static_cast<CVXSelfObject*>(registry->CreateVXObject(0, OBJECT_TYPE_SELF));
    if (self) self->InitStatus(kv::JsonDocument::parseQuiet(R"({"gold": 1, "level": 1})"));

    VX_TOOLS::ParseAwardJson(text);
    ST_Award award;
    kv::JsonDocument doc = kv::JsonDocument::parseQuiet(text);
    if (doc.isArray()) {
        std::string out;
        for (size_t i = 0; i < doc.size(); ++i) {
            if (VX_TOOLS::makeAwardString(doc.at(i), out)) getAward(out, award);
        }
    }
    getAward(text, award);
    VX_TOOLS::ParseMonthCard(text);
    VX_TOOLS::ParseEquipsJson(text, false);
    registry->ClearAllObject();
    return 0;
}
