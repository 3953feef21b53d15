/*
 * Holds the battle's unit time, speed mode and effect switch as process-wide state. Changing the
 * speed mode writes the matching configured time into the top entry of a small stack, and pushing
 * or popping lets a different time apply for a while. The battle clock at the end passes the
 * scripts' unit time and the switch on to the battle code.
 */
#include "Classes/battle/CoreBattle.h"

#include "Classes/app/base/ScriptBridge.h"
#include "Classes/battle/BattleClock.h"
#include "Classes/battle/BattleMan.h"
#include "Classes/data/GameConfig.h"

namespace CoreBattle {

float unitTimeStack[kUnitTimeDepth] = {0.1f};
int unitTimeTop = 0;
int battleSpeedMode = 0;
bool fightEffectOn = true;

namespace {

bool gNormalRead = false, gFastRead = false;
float gNormal = 0.1f, gFast = 0.1f;

// A missing key gives 0.1; a present one that is not above 0 gives `fallback`.
float readSpeed(const char* key, float fallback) {
    // A missing key ignores the fallback: without "PlaySpeedHi" the fast speed is 0.1, while a
    // present 0 gives 0.04.
    const CGameConfig* config = CGameConfig::GetInst();
    if (!config->GetStrValue(key)) return 0.1f;
    const float v = config->GetFloatValue(key);
    return v > 0 ? v : fallback;
}

}  // namespace

float NormalSpeed() {
    if (!gNormalRead) {
        gNormal = readSpeed("PlaySpeed", 0.1f);
        gNormalRead = true;
    }
    return gNormal;
}

float FastSpeed() {
    if (!gFastRead) {
        gFast = readSpeed("PlaySpeedHi", 0.04f);
        gFastRead = true;
    }
    return gFast;
}

void Reset() {
    for (float& t : unitTimeStack) t = 0;
    unitTimeStack[0] = 0.1f;
    unitTimeTop = 0;
    battleSpeedMode = 0;
    fightEffectOn = true;
    gNormalRead = gFastRead = false;
}

}  // namespace CoreBattle

float GetUnitTimeFromC() {
    return CoreBattle::unitTimeStack[CoreBattle::unitTimeTop];
}

void SetUnitTime(float t) {
    CoreBattle::unitTimeStack[CoreBattle::unitTimeTop] = t;
}

bool DuplicateUnitTime() {
    // The top index runs from 0 to 31, so a push at 31 is refused and changes nothing.
    if (CoreBattle::unitTimeTop >= CoreBattle::kUnitTimeDepth - 1) return false;
    // The copy comes from the scripts' value, which need not equal the current top entry.
    const float t = GetUnitTime();
    CoreBattle::unitTimeStack[++CoreBattle::unitTimeTop] = t;
    return true;
}

bool PopUnitTime() {
    if (CoreBattle::unitTimeTop <= 0) return false;
    CoreBattle::unitTimeStack[CoreBattle::unitTimeTop--] = 0;
    return true;
}

int GetBattlePlaySpeedMode() {
    return CoreBattle::battleSpeedMode;
}

void SetBattlePlaySpeedMode(int mode) {
    CoreBattle::battleSpeedMode = mode;
    // Only the top entry changes, so a later pop brings the earlier time back while the mode stays
    // as set here.
    SetUnitTime(mode != 0 ? CoreBattle::FastSpeed() : CoreBattle::NormalSpeed());
}

void FlipBattlePlaySpeedMode() {
    SetBattlePlaySpeedMode(CoreBattle::battleSpeedMode == 0 ? 1 : 0);
}

bool IsFightEffectOn() {
    return CoreBattle::fightEffectOn;
}

void SetFightEffectOn(bool on) {
    CoreBattle::fightEffectOn = on;
}

void FlipFightEffectOn() {
    CoreBattle::fightEffectOn = !CoreBattle::fightEffectOn;
}

bool IsBattleSuccess() {
    return BattleMan::GetInst()->IsSuccess();
}

bool IsBattleForCopyScene() {
    return BattleMan::GetInst()->IsLastBattleFromCopyScene();
}

namespace {

// The unit time stays the scripts' (the tables read it there too); the effect switch is ours.
class CoreBattleClock : public IBattleClock {
public:
    // The leading :: is needed: without it the name would find this member and call itself without
    // end.
    float GetUnitTime() const override { return ::GetUnitTime(); }
    bool IsFightEffectOn() const override { return CoreBattle::fightEffectOn; }
};

}  // namespace

void InstallCoreBattleClock() {
    // Static, because the clock is handed over by address and must outlive this call.
    static CoreBattleClock clock;
    SetBattleClock(&clock);
}
