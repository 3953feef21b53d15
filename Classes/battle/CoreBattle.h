#pragma once

// The battle's speed (the unit time that scales every battle delay) and its fight-effect
// switch. Process-wide; main thread only.
namespace CoreBattle {

constexpr int kUnitTimeDepth = 32;

extern float unitTimeStack[kUnitTimeDepth];
extern int unitTimeTop;
extern int battleSpeedMode;  // 0 normal, anything else fast
extern bool fightEffectOn;

// The unit time of the normal and the fast speed ("PlaySpeed", "PlaySpeedHi"), read at the
// first use and kept.
float NormalSpeed();
float FastSpeed();

// Back to the start values; the speeds are read again (tests, a table reload).
void Reset();

}  // namespace CoreBattle

// The current stack entry (scripts).
float GetUnitTimeFromC();
void SetUnitTime(float t);
// Pushes the scripts' unit time; false when the stack is full.
bool DuplicateUnitTime();
// Drops the current entry; false at the bottom one.
bool PopUnitTime();

int GetBattlePlaySpeedMode();
void SetBattlePlaySpeedMode(int mode);
void FlipBattlePlaySpeedMode();

bool IsFightEffectOn();
void SetFightEffectOn(bool on);
void FlipFightEffectOn();

bool IsBattleSuccess();
bool IsBattleForCopyScene();

// Makes the battle clock (BattleClock.h) follow the switches above.
void InstallCoreBattleClock();
