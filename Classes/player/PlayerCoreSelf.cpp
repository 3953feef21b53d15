/*
 * Implements the facade's calls on the player's own state: currencies, level, activity, marks and
 * dates. Nearly all of them fetch the self object afresh, so no pointer is kept across a login
 * that replaces it, and they fall back to 0, empty text or no action when it is absent. Blocks are
 * handed out as copies, while setters write into the live object. Date calls go to the scripts,
 * and level or VIP limits are looked up in the tables.
 */
#include <cstdlib>

#include "Classes/app/base/ScriptBridge.h"
#include "Classes/data/GameDataMgr.h"
#include "Classes/data/VipProfile.h"
#include "Classes/player/PlayerCore.h"
#include "Classes/player/PlayerHooks.h"
#include "Classes/player/Userdata.h"
#include "Classes/player/VXObjectManager.h"
#include "Classes/player/VXSelfObject.h"

namespace {

// Shared by the five currency getters, so the rule for a missing self object is kept in one place.
int attribute(int attr) {
    CVXSelfObject* self = PlayerCore::getSelfObject();
    return self ? self->GetAttrData(attr) : 0;
}

void addAttribute(int attr, int n) {
    if (CVXSelfObject* self = PlayerCore::getSelfObject()) self->Add(attr, n);
}

// The block a getter reads, or a default block (kept for the copy) without a self object.
template <class T>
T copyOf(const T* block) {
    // Returning by value means that a caller changing the result does not change the player's
    // block.
    return block ? *block : T();
}

// Gives the live block, not a copy: markVipBoughtForLevel and setFirstPay write through it.
// Callers must test for null, which covers a missing self object as well as a missing block.
SActivity* activity() {
    CVXSelfObject* self = PlayerCore::getSelfObject();
    return self ? self->getActivity() : nullptr;
}

}  // namespace

CVXSelfObject* PlayerCore::getSelfObject() {
    return CVXObjectManager::GetInst()->GetSelfObject();
}

// --- currencies

int PlayerCore::getCashValue() {
    return attribute(E_SELF_ATTR_CASH);
}

int PlayerCore::getGoldValue() {
    return attribute(E_SELF_ATTR_GOLD);
}

int PlayerCore::getHonorValue() {
    return attribute(E_SELF_ATTR_HONOR);
}

int PlayerCore::getFoodValue() {
    return attribute(E_SELF_ATTR_FOOD);
}

int PlayerCore::getSoulValue() {
    return attribute(E_SELF_ATTR_SOUL);
}

void PlayerCore::addCashDelta(int n) {
    addAttribute(E_SELF_ATTR_CASH, n);
}

void PlayerCore::addGoldDelta(int n) {
    addAttribute(E_SELF_ATTR_GOLD, n);
}

void PlayerCore::addHonorDelta(int n) {
    addAttribute(E_SELF_ATTR_HONOR, n);
}

void PlayerCore::addFoodDelta(int n) {
    addAttribute(E_SELF_ATTR_FOOD, n);
}

void PlayerCore::addSoulDelta(int n) {
    addAttribute(E_SELF_ATTR_SOUL, n);
}

void PlayerCore::setCash(int n) {
    // Replaces the amount, whereas addCashDelta goes through the object's Add.
    if (CVXSelfObject* self = getSelfObject()) self->SetAttrData(E_SELF_ATTR_CASH, n);
}

int PlayerCore::getRongLianValue() {
    CVXSelfObject* self = getSelfObject();
    return self ? self->GetRongLianValue() : 0;
}

void PlayerCore::setRongLianValue(int value) {
    if (CVXSelfObject* self = getSelfObject()) self->SetRongLianValue(value);
}

int PlayerCore::getCashAccumulated() {
    const SActivity* a = activity();
    return a ? a->paid : 0;
}

// --- level and experience

int PlayerCore::getPlayerLevel() {
    CVXSelfObject* self = getSelfObject();
    return self ? self->GetPlayerLevel() : 0;
}

void PlayerCore::setPlayerLevel(int level) {
    if (CVXSelfObject* self = getSelfObject()) self->SetPlayerLevel(level);
}

int PlayerCore::getPlayerExp() {
    CVXSelfObject* self = getSelfObject();
    return self ? self->GetPlayerExp() : 0;
}

int PlayerCore::getPlayerSumExp() {
    CVXSelfObject* self = getSelfObject();
    return self ? self->GetPlaySumExp() : 0;
}

void PlayerCore::setPlayerExp(int xp) {
    if (CVXSelfObject* self = getSelfObject()) self->SetPlayerExp(xp);
}

void PlayerCore::addPlayerExp(int n) {
    if (CVXSelfObject* self = getSelfObject()) self->AddPlayerExp(n);
}

int PlayerCore::getPlayerVIP() {
    CVXSelfObject* self = getSelfObject();
    return self ? self->GetPlayerVIP() : 0;
}

void PlayerCore::setPlayerVIP(int vip) {
    if (CVXSelfObject* self = getSelfObject()) self->SetPlayerVIP(vip);
}

int PlayerCore::getPlayerMaxLevel() {
    CVXSelfObject* self = getSelfObject();
    return self ? self->GetMaxLevel() : 0;
}

int PlayerCore::getPlayerMaxLevelExp() {
    CVXSelfObject* self = getSelfObject();
    return self ? self->GetMaxLevelExp() : 0;
}

void PlayerCore::JudegeIsReachMaxLevel(int level, int addExp) {
    // The object makes the decision and keeps the flag; IsReachMaxLevel only reads it back, so
    // this call has to come first.
    if (CVXSelfObject* self = getSelfObject()) self->SetIsReachMaxLevelAndFullExp(level, addExp);
}

bool PlayerCore::IsReachMaxLevel() {
    CVXSelfObject* self = getSelfObject();
    return self && self->IsReachMaxLevelAndFullExp();
}

float PlayerCore::getPlayerExpPercent() {
    CVXSelfObject* self = getSelfObject();
    if (!self) return 0.0f;
    const int step = self->GetPlayerLevelUpExp();
    // Guards the division below, which would otherwise give infinity or NaN.
    if (step == 0) return 0.0f;
    // Both values become float before dividing, since integer division would give 0 for any
    // unfinished level. 150 of 600 gives 25.
    return static_cast<float>(self->GetPlayerExp()) / static_cast<float>(step) * 100.0f;
}

// --- identity (the self object's part)

std::string PlayerCore::getPlayerName() {
    CVXSelfObject* self = getSelfObject();
    return self ? self->GetPlayerName() : std::string();
}

void PlayerCore::setPlayerName(const std::string& name) {
    CVXSelfObject* self = getSelfObject();
    // Leaves before the platform refresh too, as no name was stored.
    if (!self) return;
    self->SetPlayerName(name);
    // Runs after SetPlayerName, so the new name is already in the model when the refresh starts.
    PlayerHooks::instance().RefreshPlatformPlayerInfo();
}

std::string PlayerCore::getPlayerIcon() {
    CVXSelfObject* self = getSelfObject();
    return self ? self->GetPlayerHeadPic() : std::string();
}

void PlayerCore::setPlayerIcon(const std::string& name) {
    if (CVXSelfObject* self = getSelfObject()) self->SetPlayerHeadPic(name);
}

// --- fight force and counts

int PlayerCore::getPlayerFightForce() {
    CVXSelfObject* self = getSelfObject();
    return self ? self->GetFightForce() : 0;
}

int PlayerCore::getMaxFightersCount() {
    CVXSelfObject* self = getSelfObject();
    // The limit depends on the level, so it must be asked for again after a level change rather
    // than cached.
    return self ? CGameDataMgr::GetInst()->GetMaxFightersCount(self->GetPlayerLevel()) : 0;
}

int PlayerCore::getMaxRoleStageCount() {
    return getMaxFightersCount();
}

// A free function, not a member of PlayerCore, which is why the self object is fetched with the
// class name.
int getMaxRoleSeatCount() {
    CVXSelfObject* self = PlayerCore::getSelfObject();
    return self ? CGameDataMgr::GetInst()->GetMaxRoleSeatCount(self->GetPlayerLevel()) : 0;
}

// --- activity and VIP

SActivity PlayerCore::getActivityData() {
    return copyOf<SActivity>(activity());
}

int PlayerCore::getPayTimesForID(int n) {
    const SActivity* a = activity();
    // The whole chain of tests is the condition, so the array is read only for a valid slot. Slots
    // count from 1 and are used as the index unchanged: slot 3 is payList[3], and index 0 is never
    // returned.
    return a && n >= 1 && n <= SActivity::kPaySlots ? a->payList[n] : 0;
}

int PlayerCore::getVipBoughtForLevel(int n) {
    const SActivity* a = activity();
    return a && n >= 1 && n <= SActivity::kVipSlots ? a->vipBuy[n] : 0;
}

void PlayerCore::markVipBoughtForLevel(int n) {
    SActivity* a = activity();
    // Changes only the model in memory. Marking a slot again leaves it at 1.
    if (a && n >= 1 && n <= SActivity::kVipSlots) a->vipBuy[n] = 1;
}

int PlayerCore::getVipBuyTimes(int n) {
    const SActivity* a = activity();
    // Reads vipGotTimes, a separate array from the vipBuy marks, so marking a slot as bought does
    // not change this number.
    return a && n >= 1 && n <= SActivity::kVipSlots ? a->vipGotTimes[n] : 0;
}

int PlayerCore::getActiveMonthPlayerLeftDays() {
    const SActivity* a = activity();
    return a ? a->monthCardLeftDays : 0;
}

bool PlayerCore::isActiveMonthPlayerDayAwardClaimed() {
    const SActivity* a = activity();
    // The block is tested first, so the scripts are not asked for the date when there is no
    // activity.
    return a && getCurrentDateDigital() == a->monthCardGotDay;
}

int PlayerCore::getFirstPay() {
    const SActivity* a = activity();
    return a ? a->firstPay : 0;
}

void PlayerCore::setFirstPay(int value) {
    if (SActivity* a = activity()) a->firstPay = value;
}

// --- marks and blocks

SSignData PlayerCore::getSignData() {
    CVXSelfObject* self = getSelfObject();
    // The conditional keeps GetSign's pointer type even when it yields null, which lets copyOf
    // deduce the block type.
    return copyOf(self ? self->GetSign() : nullptr);
}

SLoginData PlayerCore::getLoginData() {
    CVXSelfObject* self = getSelfObject();
    return copyOf(self ? self->GetLoginData() : nullptr);
}

SPlayerMark PlayerCore::getMarkData() {
    CVXSelfObject* self = getSelfObject();
    return copyOf(self ? self->GetPlayerMark() : nullptr);
}

bool PlayerCore::IsSignInOKToday() {
    // Without this test the default block would be judged as if it were the player's.
    if (!getSelfObject()) return false;
    const SSignData sign = getSignData();
    if (sign.count == 0) return true;
    // Shifting a 32-bit value by a negative amount or by 32 and more is undefined, so these days
    // return before the shift.
    if (sign.current < 0 || sign.current >= 32) return true;
    // With records 5 (binary 101), day 1 is clear and gives true, while day 2 is set and gives
    // false. The unsigned types keep day 31 usable.
    return (static_cast<unsigned>(sign.records) & (1u << sign.current)) == 0;
}

SGoldmineData PlayerCore::getGoldMineInfo() {
    CVXSelfObject* self = getSelfObject();
    return copyOf(self ? self->GetGoldmineSomeData() : nullptr);
}

int PlayerCore::getGoldMineOccupiedTimes() {
    // Copies the whole block to read one field; the self test keeps a default block's value from
    // being reported.
    return getSelfObject() ? getGoldMineInfo().occupied : 0;
}

int PlayerCore::getGoldMineCashOccTime() {
    return getSelfObject() ? getGoldMineInfo().cashOccTime : 0;
}

int PlayerCore::getGoldMineOccFreeTime() {
    // getPlayerVIP gives 0 without a self object, so the answer is then the one for VIP level 0.
    return VipProfile::getFreeMineOccupationTimes(getPlayerVIP());
}

int PlayerCore::getGoldMineCashOccMaxBuyTime() {
    return VipProfile::getPaidMineOccupationTimes(getPlayerVIP());
}

int PlayerCore::getEquipMaxSize() {
    CVXSelfObject* self = getSelfObject();
    return self ? self->GetEquipMaxSize() : 0;
}

void PlayerCore::setEquipMaxSize(int size) {
    if (CVXSelfObject* self = getSelfObject()) self->SetEquipMaxSize(size);
}

int PlayerCore::getEquipExpand() {
    CVXSelfObject* self = getSelfObject();
    return self ? self->GetEquipExpand() : 0;
}

void PlayerCore::setEquipExpand(int expand) {
    if (CVXSelfObject* self = getSelfObject()) self->SetEquipExpand(expand);
}

// --- dates

void PlayerCore::markLoginDateDigital() {
    executeVoidFunc("PlayerCoreData_markLoginDateDigital", "");
}

bool PlayerCore::isLoginOutOfDate() {
    // Only an answer of exactly 1 counts as out of date; any other number means false.
    return executeIntegerFunc("PlayerCoreData_isLoginOutOfDate", "") == 1;
}

int PlayerCore::getCurrentDateDigital() {
    // The scripts answer with text, so "20240301" becomes the number 20240301, and text without
    // leading digits becomes 0. The temporary string lives until atoi has finished reading it.
    return std::atoi(executeStringFunc("PlayerCoreData_getCurrentDateDigital", "").c_str());
}

int PlayerCore::getServerDateDigital() {
    // The opening date is kept as a number already: its text read back is the same number.
    return CUserdata::GetInst()->getServerOpenTime();
}
