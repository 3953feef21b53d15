// The gold mine's answers from arbitrary server text: the page, occupy, random-occupy and
// leave answers and the replay answer applied to a player, then the pits read back through the
// output, truce and plunder rules.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "Classes/copyscene/CopySceneMgr.h"
#include "Classes/goldmine/GoldMan2.h"
#include "Classes/goldmine/GoldmineRules.h"
#include "Classes/player/VXNotify.h"
#include "Classes/player/VXObjectManager.h"
#include "Classes/player/VXSelfObject.h"
#include "engine/json/JsonDocument.h"
#include "engine/log/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        kv::setLogEcho(false);
        return true;
    }();
    (void)quiet;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    CVXNotify::MuteScope mute;
    CVXObjectManager* registry = CVXObjectManager::GetInst();
    // The registry is a singleton that outlives one input, so it is emptied before the new player
    // is created and again at the end.
    registry->ClearAllObject();
    auto* self = static_cast<CVXSelfObject*>(registry->CreateVXObject(0, OBJECT_TYPE_SELF));
    self->InitStatus(kv::JsonDocument::parse(R"({"level":12,"gold":5000,"cash":50})"));

    GoldMan2* mine = GoldMan2::GetInst();
    // The four handlers run in order on the same mine singleton, so each starts from what the
    // previous one stored. The text is parsed anew for each, so a handler that changes its
    // document can't affect the next. Text that is no object ends the loop on the first pass, and
    // the reads below then see what the mine already held.
    for (int handler = 0; handler < 4; ++handler) {
        kv::JsonDocument answer = kv::JsonDocument::parseQuiet(text);
        if (!answer.isObject()) break;
        switch (handler) {
            case 0:
                mine->onGoldUserInfoCb(&answer);
                break;
            case 1:
                mine->onTakeGoldMineCb(&answer);
                break;
            case 2:
                mine->onRandomTakeGoldMineCb(&answer);
                break;
            default:
                mine->onLeaveCb(&answer);
                break;
        }
    }
    // A fixed clock keeps the timer arithmetic repeatable: the same input gives the same result
    // whenever it is run.
    const int now = 1767000000;
    // Pages count from 1 and the last one is included.
    for (int page = 1; page <= kGoldminePages; ++page) {
        const int type = getGoldMineTypeFromPageID(page);
        for (const auto& [pos, pit] : mine->getData().getPage(page)) {
            const SPitOutput out = CalcPitOutput(type, pit.ownerLevel);
            // The results are chained as inputs: the output rates give the amount held, that
            // amount gives the plunder, and the plunder goes into the gold check.
            const int held = out.holding(pit.timer, pit.output, now);
            int cost = 0;
            (void)mine->isThereEnoughGoldToDespoil(mine->calcDespoilByType(held, type), type,
                                                   &cost);
            (void)PitRemainingSeconds(pit.timer, now);
            (void)IsUnderTruce(type, pit.timer, now);
            (void)pos;
        }
    }
    (void)mine->isHarvested();
    mine->popDespoilDetails();
    mine->stopFunction();

    kv::JsonDocument replay = kv::JsonDocument::parseQuiet(text);
    // The replay is applied while the player still exists; the registry is cleared after it.
    if (replay.isObject()) CCopySceneMgr::getInst()->_replayRespone(&replay);
    registry->ClearAllObject();
    return 0;
}
