/*
 * Turns the scripts' award JSON into display records held by one shared object.
 */
#include "Classes/battle/BattleData.h"

#include <string>

#include "engine/json/JsonDocument.h"
#include "engine/log/Log.h"

CBattleData* CBattleData::getInst() {
    static CBattleData data;
    return &data;
}

void CBattleData::clearAwardView() {
    awards_.clear();
}

void CBattleData::updateAwardView(const char* text) {
    awards_.clear();
    kv::JsonDocument list = kv::JsonDocument::parse(text ? text : "");
    if (!list.isArray()) {
        kv::log("Battle awards: not a list of awards");
        return;
    }
    const size_t n = list.size();
    std::string award;
    for (size_t i = 0; i < n; ++i) {
        // A skipped element adds no record, so positions can shift: when element 1 is unreadable,
        // element 2 becomes record 1.
        if (!VX_TOOLS::makeAwardString(list.at(i), award)) continue;
        awards_.emplace_back();
        getAward(award, awards_.back());
    }
}
