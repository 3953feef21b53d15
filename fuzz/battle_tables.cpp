// The action, effect and debuff tables ship with the game and arrive in resource updates: any
// bytes must load into each, and every lookup over what loaded must stay in bounds.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Classes/battle/BattleDatabase.h"
#include "Classes/battle/DebuffConfig.h"
#include "Classes/battle/EffectDatabase.h"
#include "engine/log/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (kv::setLogEcho(false), true);
    (void)quiet;
    const std::string text(reinterpret_cast<const char*>(data), size);

    BattleDatabase actions;
    const int kept = actions.InitData(text);
    if (kept != static_cast<int>(actions.GetItems().size())) __builtin_trap();
    for (const auto& [key, item] : actions.GetItems()) {
        for (int skill = -1; skill <= 8; ++skill) {
            const SkillElement* e = actions.GetElement(0, 0, item.rank, item.index, skill);
            const SkillElement* god = actions.GetElement(1, item.index, 0, 0, skill);
            if (!e && !god) __builtin_trap();  // the row answers one of its two keys
        }
        (void)key;
    }

    EffectDatabase effects;
    if (effects.InitData(text) != static_cast<int>(effects.GetItems().size())) __builtin_trap();
    for (const auto& [key, row] : effects.GetItems()) {
        for (const HitElement* h : {&row.self, &row.hit, &row.foot, &row.opFoot}) {
            HitElement copy = *h;
            int pos = 0, delay = 0, pairs = 0;
            if (copy.startPv())
                while (copy.nextPv(pos, delay)) ++pairs;
            if (pairs > static_cast<int>(copy.getName().size())) __builtin_trap();
            if (copy.getSkinName().size() > HitElement::kMaxSkinLength) __builtin_trap();
        }
        (void)key;
    }

    DebuffConfig debuffs;
    if (debuffs.InitData(text) != static_cast<int>(debuffs.GetItems().size())) __builtin_trap();
    for (const auto& [key, row] : debuffs.GetItems())
        if (debuffs.getDebuff(key) != &row) __builtin_trap();
    return 0;
}
