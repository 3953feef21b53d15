/*
 * Turns the server's user data into the player's account state and answers questions about it.
 * Each filling method parses one JSON section into its own heap block, and the getters and setters
 * further down work on those blocks behind a null check, so a setter called before its section
 * arrived is lost. Level and experience figures are derived on demand from the stored total and
 * the cumulative rows of the level table. Fight force is summed from the line-up heroes in the
 * object registry, with the previous sum kept beside the new one. Cash polling runs on a scheduler
 * timer tied to this object.
 */
#include "Classes/player/VXSelfObject.h"

#include <cstdlib>
#include <ctime>
#include <limits>
#include <vector>

#include "Classes/app/base/CLog.h"
#include "Classes/app/base/ScriptBridge.h"
#include "Classes/data/GameDataMgr.h"
#include "Classes/player/PlayerHooks.h"
#include "Classes/player/Userdata.h"
#include "Classes/player/VXHelpers.h"
#include "Classes/player/VXObjectManager.h"
#include "Classes/player/VXRoleObject.h"
#include "engine/director/Director.h"
#include "engine/log/Log.h"
#include "engine/script/ScriptHost.h"

namespace {

// The result has to be tested: callers turn a missing row into -1 or 0 depending on what they
// report.
const SlevelCfg* LevelRow(int level) {
    return CGameDataMgr::GetInst()->GetLevelTable().Find(level);
}

// Members of `object` whose names read as 1..slots, stored into slots[n].
void ReadSlots(const kv::JsonValue& object, int* slots, int count) {
    // `slots` needs room for count + 1 ints, because the numbers are used as indexes directly and
    // index 0 stays untouched. Nothing is cleared first, so a slot the object does not mention
    // keeps its earlier value.
    for (const kv::JsonMember& member : object.members()) {
        int n = vxhelpers::NameToInt(member.name);
        if (n >= 1 && n <= count) slots[n] = member.value.asInt(0);
    }
}

// Day number (the member name's low 8 bits) to value.
void ReadDayMap(const kv::JsonValue& object, std::map<int, int>& out) {
    // Days missing from the new object must disappear, so the map starts empty, unlike the arrays
    // in ReadSlots.
    out.clear();
    for (const kv::JsonMember& member : object.members()) {
        // Names that differ only above the low 8 bits share a day: 1 and 257 both become day 1,
        // and the later member wins.
        out[vxhelpers::NameToInt(member.name) & 0xFF] = member.value.asInt(0);
    }
}

}  // namespace

CVXSelfObject::CVXSelfObject() = default;

CVXSelfObject::~CVXSelfObject() {
    // The polling timer's callback captures `this`; left scheduled, it would run on a destroyed
    // object.
    kv::Director::instance().getScheduler().unscheduleAllForTarget(this);
}

// --- filling

void CVXSelfObject::InitInfo(const kv::JsonValue& json) {
    // The check comes before the block is created, so a bad section neither creates a block nor
    // disturbs a filled one. Later fillings overwrite the same block, which keeps pointers from
    // GetPlayerInfo valid. The other sections follow this pattern, except the training map.
    if (!json.isObject()) return;
    if (!info_) info_ = std::make_unique<SPlayerInfo>();
    info_->name = json.getString("un");
    info_->headPic = json.getString("headpic");
    info_->createTime = json.getInt("create", 0);
}

void CVXSelfObject::InitStatus(const kv::JsonValue& json) {
    if (!json.isObject()) return;
    if (!status_) status_ = std::make_unique<SPlayerStatus>();
    SPlayerStatus& s = *status_;
    // A filling is a full replacement, not a merge: a section holding only "gold" sets xp, cash,
    // level and the other -1 fields to -1. Partial answers therefore must not be passed here.
    s.xp = json.getInt("xp", -1);
    s.gold = json.getInt("gold", -1);
    s.cash = json.getInt("cash", -1);
    s.level = json.getInt("level", -1);
    s.vip = json.getInt("vip", -1);
    s.food = json.getInt("food", -1);
    s.honor = json.getInt("honor", -1);
    s.soul = json.getInt("soul", -1);
    s.fightForce = json.getInt("fight_force", -1);
    s.coin = json.getInt("coin", -1);
    s.star = json.getInt("star", 0);
    s.cardScore = json.getIntLenient("card_score", 0);
    s.smeltValue = json.getIntLenient("smelt_value", 0);
}

void CVXSelfObject::InitMark(const kv::JsonValue& json) {
    if (!json.isObject()) return;
    if (!mark_) mark_ = std::make_unique<SPlayerMark>();
    SPlayerMark& m = *mark_;
    m.tutorial = json.getInt("tutorial", 0);
    // The default of -1 lies below step 0, so setOpenFunStep can still record step 0 when the
    // server sent nothing.
    m.tutorialOpen = json.getInt("tutorial_open", -1);
    m.day = json.getInt("day", 0);
    m.logins = json.getInt("logins", 0);
    m.bits = json.getInt("bits", 0);
    m.dailyTask = json.getInt("daily_task", 0);
    m.food = json.getInt("food", 0);
    m.npcOutput = json.getInt("npc_output", 0);
    m.yellow = json.getInt("yellow", 0);
    m.loginDays = json.getInt("login_days", 0);
    m.firstLogin = json.getIntLenient("first_login", 0);
    // The scripts are called after every field is stored, so one that reads the mark block back
    // sees the new values.
    kv::ScriptHost::instance().executeString("require ('ceremony/data/player_guide_data')");
    executeVoidFunc("setPlayerGuideStepIDAPI", "d", m.tutorial);
}

void CVXSelfObject::InitTavern(const kv::JsonValue& json) {
    if (!json.isObject()) return;
    if (!tavern_) tavern_ = std::make_unique<STavernData>();
    STavernData& t = *tavern_;
    t.cashCount = json.getInt("cash_count", 0);
    t.cashFree = json.getInt("cash_free", 0);
    t.cashRound = json.getInt("cash_round", 0);
    t.commCount = json.getInt("comm_count", 0);
    t.commFree = json.getInt("comm_free", 0);
    t.firstComm = json.getInt("first_comm", 0);
    std::srand(static_cast<unsigned>(std::time(nullptr)));
}

void CVXSelfObject::InitBagStatus(const kv::JsonValue& json) {
    if (!json.isObject()) return;
    if (!bag_) bag_ = std::make_unique<SBagStatus>();
    // A section without "size" gives a capacity of 50, whereas GetEquipMaxSize reports 0 until a
    // section has arrived.
    bag_->size = json.getInt("size", 50);
    bag_->expand = json.getInt("expand", 0);
}

void CVXSelfObject::InitGoldmine(const kv::JsonValue& json) {
    if (!json.isObject()) return;
    if (!mine_) mine_ = std::make_unique<SGoldmineData>();
    SGoldmineData& m = *mine_;
    // A boolean "occupied" carries no count: the old one stays.
    if (!json.get("occupied").isBool()) m.occupied = json.getInt("occupied", -1);
    // Only overwritten when the key is present, so a time stored through setCashOccTime survives
    // an answer that leaves it out.
    if (json.has("cash_occ")) m.cashOccTime = json.getIntLenient("cash_occ", 0);
    m.cash = json.getInt("cash", -1);
    // Without an "occupying" object the three fields fall back to -1, the same state
    // ClearGoldmineOccupyInfo sets.
    kv::JsonValue occupying = json.getObject("occupying");
    m.occupyingLevel = occupying.getInt("level", -1);
    m.occupyingId = occupying.getInt("id", -1);
    m.occupyingPos = occupying.getIntLenient("pos", -1);
    kv::JsonValue leave = json.getObject("leave");
    m.leaveGold = leave.getInt("gold", -1);
    m.leaveEnemy = leave.getInt("enemy", -1);
    m.leaveTime = leave.getInt("time", -1);
    m.countDay = json.getInt("count_day", -1);
}

void CVXSelfObject::InitActivity(const kv::JsonValue& json) {
    if (!json.isObject()) return;
    if (!activity_) activity_ = std::make_unique<SActivity>();
    SActivity& a = *activity_;
    a.onlineTimer = json.getInt("online_timer", 0);
    a.levelPack = json.getInt("level_pack", 0);
    a.systemReward = json.getInt("system_reward", 0);
    a.yellowFirst = json.getInt("yellow_first", 0);
    a.sevenDays = json.getInt("seven_days", 0);
    a.firstPay = json.getInt("first_pay", 0);
    a.paid = json.getInt("paid", 0);
    a.vipReward = json.getInt("vip_reward", 0);
    // Reads "paid" a second time from the same object with the same default, so the value stored
    // just above does not change.
    updateActivityList(json);
}

void CVXSelfObject::updateActivityList(const kv::JsonValue& json) {
    if (!json.isObject()) return;
    // This method can also run on its own before InitActivity, so it creates the block itself; the
    // fields it does not read then keep their initial values.
    if (!activity_) activity_ = std::make_unique<SActivity>();
    SActivity& a = *activity_;
    // The three slot lists are merged into the stored arrays, while the month card fields and
    // "paid" below go to 0 when their keys are missing.
    ReadSlots(json.getObject("pay_list"), a.payList, SActivity::kPaySlots);
    ReadSlots(json.getObject("vip_buy"), a.vipBuy, SActivity::kVipSlots);
    ReadSlots(json.getObject("vip_got_times"), a.vipGotTimes, SActivity::kVipSlots);
    kv::JsonValue monthCard = json.getObject("month_card");
    a.monthCardGotDay = monthCard.getInt("got_day", 0);
    a.monthCardLeftDays = monthCard.getInt("left_days", 0);
    a.paid = json.getInt("paid", 0);
}

void CVXSelfObject::InitSign(const kv::JsonValue& json) {
    if (!json.isObject()) return;
    kv::log("Response: %s", json.toString().c_str());
    if (!sign_) sign_ = std::make_unique<SSignData>();
    sign_->first = json.getInt("first", 0);
    sign_->records = json.getInt("records", 0);
    sign_->count = json.getInt("count", 0);
    sign_->current = json.getIntLenient("current", 0);
    ReadDayMap(json.getObject("got"), sign_->got);
}

void CVXSelfObject::InitLogin(const kv::JsonValue& json) {
    if (!json.isObject()) return;
    kv::log("login related: %s", json.toString().c_str());
    if (!login_) login_ = std::make_unique<SLoginData>();
    login_->count = json.getInt("count", 0);
    ReadDayMap(json.getObject("got"), login_->got);
}

void CVXSelfObject::InitRoleTrain(const kv::JsonValue& json) {
    if (!json.isObject()) return;
    // The new map is built aside and swapped in at the end, so slots absent from the answer
    // vanish. The swap destroys the old map, and with it any pointer obtained earlier from
    // getRoleTrainMap.
    auto slots = std::make_unique<std::map<int, SRoleTrainSlot>>();
    for (const kv::JsonMember& member : json.members()) {
        SRoleTrainSlot& slot = (*slots)[vxhelpers::NameToInt(member.name)];
        slot.timer = member.value.getInt("timer", 0);
        slot.level = member.value.getInt("level", 0);
    }
    train_ = std::move(slots);
}

// --- attributes

int* CVXSelfObject::AttrSlot(int attr) const {
    // Gives a writable pointer into the status block even though the method is const, so
    // GetAttrData and the modifying methods share one mapping. Null means either no status block
    // yet or an attribute without a field; a new attribute needs a case here as well as an enum
    // entry.
    if (!status_) return nullptr;
    switch (attr) {
        case E_SELF_ATTR_GOLD:
            return &status_->gold;
        case E_SELF_ATTR_HONOR:
            return &status_->honor;
        case E_SELF_ATTR_CASH:
            return &status_->cash;
        case E_SELF_ATTR_FOOD:
            return &status_->food;
        case E_SELF_ATTR_SOUL:
            return &status_->soul;
        case E_SELF_ATTR_COIN:
            return &status_->coin;
        case E_SELF_ATTR_CARD_SCORE:
            return &status_->cardScore;
        case E_SELF_ATTR_SMELT_VALUE:
            return &status_->smeltValue;
        default:
            return nullptr;
    }
}

int CVXSelfObject::GetAttrData(int attr) const {
    // An attribute out of range gives -1, but a valid one gives 0 while the status block is
    // missing. A stored -1 is also possible, when the server left the key out.
    if (attr < 0 || attr >= E_SELF_ATTR_COUNT) return -1;
    const int* slot = AttrSlot(attr);
    return slot ? *slot : 0;
}

void CVXSelfObject::SetAttrData(int attr, int value) {
    // Stores the value as given, without the limits and the logging that Add applies.
    if (int* slot = AttrSlot(attr)) *slot = value;
}

void CVXSelfObject::Add(int attr, int count) {
    int* slot = AttrSlot(attr);
    if (!slot) return;
    // The sum is formed in 64 bits so that both ends can be checked before narrowing. With 5 gold,
    // adding -8 gives -3, which is logged and stored as 0; adding 1 to 2147483647 stays at
    // 2147483647.
    long long value = static_cast<long long>(*slot) + count;
    if (value < 0) {
        // Kept in a file so that an underflow can be traced after the fact.
        CLog* log = CLog::GetInstance();
        log->SetWriteFlag(true);
        log->Print(CLog::ERROR, "%s",
                   "void CVXSelfObject::Add(E_SELF_ATTR attr, int count /* = 1 */)");
        log->Print(CLog::ERROR, "attrId: [%d], count: [%d]", attr, count);
        log->Write();
        value = 0;
    }
    *slot = value > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max()
                                                    : static_cast<int>(value);
}

bool CVXSelfObject::IsEnough(int attr, int count) const {
    // The range test relies on gold, honor, cash and food being the first four enum values;
    // reordering E_SELF_ATTR would change what can be spent.
    if (attr < E_SELF_ATTR_GOLD || attr > E_SELF_ATTR_FOOD) return false;
    // Having exactly the amount is enough: with 100 gold, a count of 100 passes and 101 fails. The
    // 64-bit subtraction keeps extreme counts from overflowing.
    return static_cast<long long>(GetAttrData(attr)) - count >= 0;
}

bool CVXSelfObject::Dec(int attr, int count) {
    // It is all or nothing: with 100 gold, Dec of 30 leaves 70, while Dec of 101 returns false and
    // leaves 100.
    if (!IsEnough(attr, count)) return false;
    SetAttrData(attr, vxhelpers::AddClamped(GetAttrData(attr), -count));
    return true;
}

// --- level and experience

int CVXSelfObject::GetPlayerLevel() const {
    return status_ ? status_->level : 0;
}

void CVXSelfObject::SetPlayerLevel(int level) {
    if (!status_) return;
    // An equal or lower level is ignored, and the platform is then not notified either. With the
    // maximum-level flag set, any level is written, even a lower one.
    if (level > status_->level || IsReachMaxLevelAndFullExp()) {
        status_->level = level;
        PlayerHooks::instance().RefreshPlatformPlayerInfo();
    }
}

int CVXSelfObject::AddPlayerExp(int n) {
    if (!status_) return 0;
    // Changes only the running total and returns it; the level is not raised here, so the caller
    // has to follow up with SetPlayerLevel.
    status_->xp = vxhelpers::AddClamped(status_->xp, n);
    return status_->xp;
}

void CVXSelfObject::SetPlayerExp(int xp) {
    if (status_) status_->xp = xp;
}

int CVXSelfObject::GetPlaySumExp() const {
    return status_ ? status_->xp : 0;
}

int CVXSelfObject::GetPlayerLevelExp() const {
    const SlevelCfg* row = LevelRow(GetPlayerLevel());
    // The row holds the total experience counted from the start, not the amount for this level
    // alone; -1 means the level has no row.
    return row ? row->cumulativeExp : -1;
}

int CVXSelfObject::GetPlayerPrevLevelExp() const {
    const SlevelCfg* row = LevelRow(GetPlayerLevel() - 1);
    // 0 rather than -1 for a missing row, because the value is subtracted below and the lowest
    // level has no predecessor.
    return row ? row->cumulativeExp : 0;
}

int CVXSelfObject::GetPlayerExp() const {
    // Progress inside the current level. If the rows for levels 1 and 2 hold 100 and 250, a level
    // 2 player with a total of 180 has 180 - 100 = 80, out of the 250 - 100 = 150 that
    // GetPlayerLevelUpExp returns.
    return vxhelpers::AddClamped(GetPlaySumExp(), -GetPlayerPrevLevelExp());
}

int CVXSelfObject::GetPlayerLevelUpExp() const {
    const SlevelCfg* row = LevelRow(GetPlayerLevel());
    return row ? vxhelpers::AddClamped(row->cumulativeExp, -GetPlayerPrevLevelExp()) : -1;
}

int CVXSelfObject::GetMaxLevel() const {
    const auto& rows = CGameDataMgr::GetInst()->GetLevelTable().GetList();
    // Takes the last row as the top level, so the table's list has to be in ascending level order;
    // the other maximum getters depend on the same order.
    return rows.empty() ? 0 : rows.back()->level;
}

int CVXSelfObject::GetMaxLevelExp() const {
    const auto& rows = CGameDataMgr::GetInst()->GetLevelTable().GetList();
    return rows.empty() ? 0 : rows.back()->cumulativeExp;
}

int CVXSelfObject::GetMaxLevelUpExp() const {
    const auto& rows = CGameDataMgr::GetInst()->GetLevelTable().GetList();
    if (rows.empty()) return 0;
    // A table with a single row has no predecessor, so its whole cumulative value counts as the
    // last step. With 250 and 400 as the last two rows the result is 150.
    const int before = rows.size() > 1 ? rows[rows.size() - 2]->cumulativeExp : 0;
    return vxhelpers::AddClamped(rows.back()->cumulativeExp, -before);
}

void CVXSelfObject::SetIsReachMaxLevelAndFullExp(int level, int addExp) {
    const auto& rows = CGameDataMgr::GetInst()->GetLevelTable().GetList();
    if (rows.empty()) return;
    const SlevelCfg* last = rows.back();
    const int maxLevel = last->level;
    // At the top level the flag is set once the total plus `addExp` is at most one point short of
    // the last row. With 1000 in that row, a total of 900 and an `addExp` of 99 reach 999 and
    // suffice. `addExp` is only tested, not added to the total.
    if (level == maxLevel && last->cumulativeExp > 0 &&
        static_cast<long long>(GetPlaySumExp()) + addExp >=
            static_cast<long long>(last->cumulativeExp) - 1) {
        fight_.maxLevelReached = 1;
    }
    // A level beyond the table sets the flag whatever the experience, unless the table ends at
    // level 1 or below. This method sets the flag but does not clear it.
    if (level > maxLevel && maxLevel > 1) fight_.maxLevelReached = 1;
}

int CVXSelfObject::GetPlayerVIP() const {
    return status_ ? status_->vip : 0;
}

void CVXSelfObject::SetPlayerVIP(int vip) {
    if (status_) status_->vip = vip;
}

// --- fight force

namespace {

// Ids of the line-up heroes in the order given. Heroes are looked up again before each
// script call, since a script may change the registry.
std::vector<int> AssignedHeroIds(const std::vector<CVXRoleObject*>& heroes) {
    // Ids are collected instead of pointers, since a pointer could dangle after a script removed
    // its hero. The registry id is used because the callers pass it back to GetRoleObject.
    std::vector<int> ids;
    for (CVXRoleObject* hero : heroes) {
        if (hero->IsAssigned()) ids.push_back(hero->GetRegistryID());
    }
    return ids;
}

}  // namespace

int CVXSelfObject::GetFightForce() {
    CVXObjectManager* registry = CVXObjectManager::GetInst();
    std::vector<CVXRoleObject*> heroes;
    for (const auto& entry : *registry->GetVXObjectMap(OBJECT_TYPE_ROLE)) {
        heroes.push_back(static_cast<CVXRoleObject*>(entry.second));
    }
    int sum = 0;
    for (int id : AssignedHeroIds(heroes)) {
        // A hero that left the registry since the ids were collected simply adds nothing.
        if (CVXRoleObject* hero = registry->GetRoleObject(id))
            sum = vxhelpers::AddClamped(sum, hero->GetFightForce());
    }
    // The old sum must be saved before it is overwritten: going from 1200 to 1500 leaves last at
    // 1200 and current at 1500. Every call shifts the pair, so a second call with no change makes
    // both 1500.
    fight_.last = fight_.current;
    fight_.current = sum;
    return sum;
}

std::string CVXSelfObject::GetBattleRoleIco() {
    CVXObjectManager* registry = CVXObjectManager::GetInst();
    std::vector<int> ids = AssignedHeroIds(registry->GetNewRoleObjectMapwithSort());
    int best = 0;
    std::string icon;
    for (int id : ids) {
        CVXRoleObject* hero = registry->GetRoleObject(id);
        if (!hero) continue;
        int force = hero->GetFightForce();
        // The strict comparison from a start of 0 means the earlier hero in the sorted order wins
        // a tie, and a hero with force 0 is not picked. With no candidate the icon stays empty.
        // The stored fight force pair is not touched.
        if (force > best) {
            best = force;
            icon = hero->GetRoleIcon(E_RESOURCE_TYPE_ICON);
        }
    }
    return icon;
}

// --- other values

std::string CVXSelfObject::GetPlayerName() const {
    return info_ ? info_->name : std::string();
}

void CVXSelfObject::SetPlayerName(const std::string& name) {
    if (info_) info_->name = name;
}

std::string CVXSelfObject::GetPlayerHeadPic() const {
    return info_ ? info_->headPic : std::string();
}

void CVXSelfObject::SetPlayerHeadPic(const std::string& pic) {
    if (info_) info_->headPic = pic;
}

int CVXSelfObject::GetPlayCreateTime() const {
    return info_ ? info_->createTime : 0;
}

int CVXSelfObject::GetUserID() const {
    return CUserdata::GetInst()->GetUserID();
}

int CVXSelfObject::GetFirstLogin() const {
    return mark_ ? mark_->firstLogin : 0;
}

int CVXSelfObject::GetGuideStepID() const {
    return mark_ ? mark_->tutorial : 0;
}

void CVXSelfObject::SetGuideStepID(int step) {
    // Accepts a lower step too, and does not pass it on to the scripts as InitMark does.
    if (mark_) mark_->tutorial = step;
}

int CVXSelfObject::getOpenFunStep() const {
    // 0 here can mean that no mark block exists; a filled block without the key reports -1.
    return mark_ ? mark_->tutorialOpen : 0;
}

void CVXSelfObject::setOpenFunStep(int step) {
    if (mark_ && step > mark_->tutorialOpen) mark_->tutorialOpen = step;
}

int CVXSelfObject::GetStarLeft() const {
    return status_ ? status_->star : 0;
}

void CVXSelfObject::AddStarLeft(int n) {
    if (status_) status_->star = vxhelpers::AddClamped(status_->star, n);
}

int CVXSelfObject::getCardScore() const {
    return status_ ? status_->cardScore : 0;
}

int CVXSelfObject::GetRongLianValue() const {
    return status_ ? status_->smeltValue : 0;
}

void CVXSelfObject::SetRongLianValue(int value) {
    if (status_) status_->smeltValue = value;
}

int CVXSelfObject::GetEquipMaxSize() const {
    return bag_ ? bag_->size : 0;
}

void CVXSelfObject::SetEquipMaxSize(int size) {
    if (bag_) bag_->size = size;
}

int CVXSelfObject::GetEquipExpand() const {
    return bag_ ? bag_->expand : 0;
}

void CVXSelfObject::SetEquipExpand(int expand) {
    if (bag_) bag_->expand = expand;
}

// Generates a getter and setter pair per tavern field, so searching for a full name such as
// GetTavernCashCount finds no definition here. The public name and the field can differ:
// CommonCount maps to commCount and FirstFree to firstComm.
#define KV_TAVERN_ACCESSORS(Name, field)         \
    int CVXSelfObject::GetTavern##Name() const { \
        return tavern_ ? tavern_->field : 0;     \
    }                                            \
    void CVXSelfObject::SetTavern##Name(int v) { \
        if (tavern_) tavern_->field = v;         \
    }
KV_TAVERN_ACCESSORS(CashCount, cashCount)
KV_TAVERN_ACCESSORS(CashFree, cashFree)
KV_TAVERN_ACCESSORS(CashRound, cashRound)
KV_TAVERN_ACCESSORS(CommonCount, commCount)
KV_TAVERN_ACCESSORS(CommonFree, commFree)
KV_TAVERN_ACCESSORS(FirstFree, firstComm)
#undef KV_TAVERN_ACCESSORS

void CVXSelfObject::setCashOccTime(int t) {
    if (mine_) mine_->cashOccTime = t;
}

void CVXSelfObject::ClearGoldmineOccupyInfo() {
    if (!mine_) mine_ = std::make_unique<SGoldmineData>();
    // Only the occupying fields are reset; cash, the occupation count and the leave fields keep
    // their values.
    mine_->occupyingLevel = -1;
    mine_->occupyingId = -1;
    mine_->occupyingPos = -1;
}

std::string CVXSelfObject::getRoleTrainJson() const {
    if (!train_) return "";
    kv::JsonDocument doc = kv::JsonDocument::object();
    // Slots come out in ascending order, as std::map iterates. The timer is written as "time"
    // while InitRoleTrain reads "timer", so this text is not input for that method.
    for (const auto& [slot, data] : *train_) {
        kv::JsonValue entry = doc.setObject(std::to_string(slot));
        entry.setInt("time", data.timer);
        entry.setInt("level", data.level);
    }
    return doc.toString();
}

void CVXSelfObject::setRoleTrainData(int slot, const std::string& what, int value) {
    if (!train_) return;
    // Looks the slot up with find, because operator[] would create a missing slot.
    auto it = train_->find(slot);
    if (it == train_->end()) return;
    if (what == "level") {
        it->second.level = value;
    } else if (what == "time") {
        it->second.timer = value;
    }
}

// --- cash polling

void CVXSelfObject::registerUpdatePayInfoHandler(int seconds) {
    kv::Scheduler& scheduler = kv::Director::instance().getScheduler();
    // The old timer goes first in every case, so a new call replaces the interval and the stopping
    // call below really ends the polling.
    scheduler.unschedule(kPayPollKey, this);
    if (payPolls_ > kMaxPayPolls) {
        payPolls_ = 0;
        return;
    }
    // Counts arms, not requests sent: one arm keeps repeating until it is cancelled. A `seconds`
    // of 0 or less also uses up an arm, but leaves no timer running.
    ++payPolls_;
    if (seconds > 0) {
        scheduler.schedule([this](float) { RequestUserCash(); }, this, kPayPollKey,
                           static_cast<float>(seconds));
    }
}

void CVXSelfObject::unregisterUpdatePayInfoHandler() {
    // Stops the timer but keeps the arm count; resetSendUpdatePayTimes is needed for a fresh
    // series to get its full number of arms.
    kv::Director::instance().getScheduler().unschedule(kPayPollKey, this);
}
