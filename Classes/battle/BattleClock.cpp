/*
 * Routes unit-time and effect reads to the installed clock, or to a default that asks the scripts
 * on each read.
 */
#include "Classes/battle/BattleClock.h"

#include "Classes/app/base/ScriptBridge.h"

namespace {

class ScriptBattleClock : public IBattleClock {
public:
    // Without the leading :: this would call itself without end.
    float GetUnitTime() const override { return ::GetUnitTime(); }
    bool IsFightEffectOn() const override { return true; }
};

ScriptBattleClock gDefaultClock;
IBattleClock* gClock = nullptr;

}  // namespace

// Put null back before an installed clock is destroyed.
void SetBattleClock(IBattleClock* clock) {
    gClock = clock;
}

IBattleClock* GetBattleClock() {
    return gClock ? gClock : &gDefaultClock;
}

float BattleUnitTime() {
    return GetBattleClock()->GetUnitTime();
}

bool BattleFightEffectOn() {
    return GetBattleClock()->IsFightEffectOn();
}
