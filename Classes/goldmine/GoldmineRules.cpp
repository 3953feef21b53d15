/*
 * Turns the mine and level tables, the global values and the player's counters into the gold
 * mine's numbers. A pit's gold takes two steps: CalcPitOutput yields the hourly rate and the cap
 * for a type and level, and holding applies them to one pit's start time and output. The period
 * and truce functions work from the same start time, with the current time passed in by the
 * caller. Nothing is cached here.
 */
#include "Classes/goldmine/GoldmineRules.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "Classes/data/GameConfig.h"
#include "Classes/data/GameDataMgr.h"
#include "Classes/player/PlayerCore.h"

namespace {

// Table factors are written with a few decimals; as floats they may fall a hair short of the
// written value (1.05 is 1.0499999), which a plain cut would turn into one gold less.
constexpr double kCutSlack = 1e-3;

// Cuts toward zero after pushing the value away from zero by the slack: 104.9999 becomes 105,
// 104.99 stays 104. The clamp comes before the cast because converting an out-of-range double to
// int is undefined.
int cut(double v) {
    const double c = v >= 0 ? std::floor(v + kCutSlack) : std::ceil(v - kCutSlack);
    return static_cast<int>(std::clamp(c, double(INT32_MIN), double(INT32_MAX)));
}

int clampInt(int64_t v) {
    return static_cast<int>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

}  // namespace

int SPitOutput::holding(int timer, int output, int now) const {
    // Whole gold mined since the start, in integers: hourly / 3600 per second exactly.
    const int64_t mined = (static_cast<int64_t>(now) - timer) * hourly / 3600;
    // With hourly 1800, 90 seconds after the start add 1800 * 90 / 3600 = 45 gold to output.
    const int64_t held = output + mined;
    return static_cast<int>(
        std::clamp<int64_t>(std::min<int64_t>(cap, held), INT32_MIN, INT32_MAX));
}

SPitOutput CalcPitOutput(int type, int level) {
    SPitOutput out;
    CGameDataMgr* data = CGameDataMgr::GetInst();
    const SmineCfg* mine = data->GetGoldmineData(type);
    const SlevelCfg* row = data->GetLevelData(level);
    if (!mine || !row) return out;
    out.hourly = cut(static_cast<double>(mine->hourlyOutput) * row->mineOutputFactor);
    out.cap = cut(static_cast<double>(out.hourly) * getGlobalFloatValue("MineMaxOutput", -1));
    return out;
}

float GetMineOccupyHours() {
    return getGlobalFloatValue("MineOccupyTime", -1);
}

int GetMineOccupySeconds() {
    return cut(static_cast<double>(GetMineOccupyHours()) * 3600);
}

int PitRemainingSeconds(int timer, int now) {
    // Zero or negative once the period is over.
    return clampInt(int64_t(GetMineOccupySeconds()) - (int64_t(now) - timer));
}

int GetTruceSeconds(int type) {
    const SmineCfg* mine = CGameDataMgr::GetInst()->GetGoldmineData(type);
    return mine ? mine->truceSeconds : 0;
}

bool IsUnderTruce(int type, int timer, int now) {
    // The end is exclusive: a truce of 600 seconds covers second 599 but not 600.
    return int64_t(now) - timer < GetTruceSeconds(type);
}

int GetPlunderPercent(int type) {
    const SmineCfg* mine = CGameDataMgr::GetInst()->GetGoldmineData(type);
    return mine ? mine->plunderRate : 0;
}

bool isNowOccupying() {
    return PlayerCore::getGoldMineInfo().occupyingPos > 0;
}

int getOccFreeLeftTime() {
    return PlayerCore::getGoldMineOccFreeTime() - PlayerCore::getGoldMineOccupiedTimes();
}

int getOccBuyTimeLeft() {
    return PlayerCore::getGoldMineCashOccMaxBuyTime() - PlayerCore::getGoldMineCashOccTime();
}

int getNextOccupyPrice() {
    // After two purchases the price comes from row 3.
    const SbuyCfg* buy =
        CGameDataMgr::GetInst()->GetBuyData(PlayerCore::getGoldMineCashOccTime() + 1);
    return buy ? buy->mineOccupyPrice : 0;
}

int getPossibleGoldMineLevel() {
    const int level = PlayerCore::getGoldMineInfo().occupyingLevel;
    return level >= 0 ? level : PlayerCore::getPlayerLevel();
}
