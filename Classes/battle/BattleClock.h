#pragma once

// Where the battle's time unit and its fight-effect switch come from. The battle field owns
// the real source (its speed switch); until one is installed the unit time is the scripts'
// ("getCoreBattleUnitTime", as every battle table lookup reads it) and effects are on.
class IBattleClock {
public:
    virtual ~IBattleClock() = default;
    // Seconds per battle time unit.
    virtual float GetUnitTime() const = 0;
    virtual bool IsFightEffectOn() const = 0;
};

// Not owned; null puts the default back.
void SetBattleClock(IBattleClock* clock);
IBattleClock* GetBattleClock();

float BattleUnitTime();
bool BattleFightEffectOn();
