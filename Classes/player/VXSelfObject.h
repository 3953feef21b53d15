#pragma once

#include <map>
#include <memory>
#include <string>

#include "Classes/player/SelfBlocks.h"
#include "Classes/player/VXObject.h"
#include "engine/json/JsonDocument.h"

// Attributes of the self object that Add, IsEnough and Dec work on.
enum E_SELF_ATTR {
    E_SELF_ATTR_GOLD = 0,
    E_SELF_ATTR_HONOR,
    E_SELF_ATTR_CASH,
    E_SELF_ATTR_FOOD,
    E_SELF_ATTR_SOUL,
    E_SELF_ATTR_COIN,
    E_SELF_ATTR_CARD_SCORE,
    E_SELF_ATTR_SMELT_VALUE,
    E_SELF_ATTR_COUNT,
};

// The player's own account state (registry kind 0, id 0), filled section by section from
// the server's user data. Each block is created by its first filling call; until then its
// getters give 0 (or "") and its setters do nothing.
//
// The filling operations read a JSON object (an invalid view, or anything but an object,
// does nothing). Missing keys and values of the wrong type take the listed defaults; the
// lenient keys also accept numeric text.
class CVXSelfObject : public CVXObject {
public:
    CVXSelfObject();
    ~CVXSelfObject() override;

    int GetType() override { return OBJECT_TYPE_SELF; }
    const char* scriptTypeName() const override { return "CVXSelfObject"; }
    int GetID() override { return 0; }

    // --- filling
    void InitInfo(const kv::JsonValue& json);
    void InitStatus(const kv::JsonValue& json);
    // Also hands the guide step to the scripts ("setPlayerGuideStepIDAPI").
    void InitMark(const kv::JsonValue& json);
    // Also reseeds the process random generator.
    void InitTavern(const kv::JsonValue& json);
    void InitBagStatus(const kv::JsonValue& json);
    void InitGoldmine(const kv::JsonValue& json);
    // The activity's own keys, then updateActivityList on the same object.
    void InitActivity(const kv::JsonValue& json);
    void InitSign(const kv::JsonValue& json);
    void InitLogin(const kv::JsonValue& json);
    // Replaces the whole training map.
    void InitRoleTrain(const kv::JsonValue& json);
    // Pay slots, VIP slots, month card and "paid" (after a purchase or at login).
    void updateActivityList(const kv::JsonValue& json);

    // --- attributes (E_SELF_ATTR)
    // -1 for an attribute outside 0..7.
    int GetAttrData(int attr) const;
    void SetAttrData(int attr, int value);
    // A result below 0 is stored as 0 and recorded in the log file.
    void Add(int attr, int count = 1);
    // Only gold, honor, cash and food (0..3) can be tested; false for the others.
    bool IsEnough(int attr, int count) const;
    bool Dec(int attr, int count);

    // --- level and experience (level.dat)
    int GetPlayerLevel() const;
    // Only raises the level, unless the maximum-level flag is set.
    void SetPlayerLevel(int level);
    int AddPlayerExp(int n);
    void SetPlayerExp(int xp);
    int GetPlaySumExp() const;
    int GetPlayerLevelExp() const;
    int GetPlayerPrevLevelExp() const;
    int GetPlayerExp() const;
    int GetPlayerLevelUpExp() const;
    int GetMaxLevel() const;
    int GetMaxLevelExp() const;
    int GetMaxLevelUpExp() const;
    void SetIsReachMaxLevelAndFullExp(int level, int addExp);
    bool IsReachMaxLevelAndFullExp() const { return fight_.maxLevelReached != 0; }
    int GetPlayerVIP() const;
    void SetPlayerVIP(int vip);

    // --- fight force of the line-up
    int GetFightForce();
    int GetCurrentFightForce() const { return fight_.current; }
    int GetLastFightForce() const { return fight_.last; }
    std::string GetBattleRoleIco();

    // --- other values
    std::string GetPlayerName() const;
    void SetPlayerName(const std::string& name);
    std::string GetPlayerHeadPic() const;
    void SetPlayerHeadPic(const std::string& pic);
    int GetPlayCreateTime() const;
    int GetUserID() const;
    int GetFirstLogin() const;
    int GetGuideStepID() const;
    void SetGuideStepID(int step);
    int getOpenFunStep() const;
    // Keeps the larger of the stored and the given step.
    void setOpenFunStep(int step);
    int GetStarLeft() const;
    void AddStarLeft(int n);
    int getCardScore() const;
    int GetRongLianValue() const;
    void SetRongLianValue(int value);
    int GetEquipMaxSize() const;
    void SetEquipMaxSize(int size);
    int GetEquipExpand() const;
    void SetEquipExpand(int expand);
    int GetTavernCashCount() const;
    void SetTavernCashCount(int v);
    int GetTavernCashFree() const;
    void SetTavernCashFree(int v);
    int GetTavernCashRound() const;
    void SetTavernCashRound(int v);
    int GetTavernCommonCount() const;
    void SetTavernCommonCount(int v);
    int GetTavernCommonFree() const;
    void SetTavernCommonFree(int v);
    int GetTavernFirstFree() const;
    void SetTavernFirstFree(int v);
    void setCashOccTime(int t);
    // Creates the gold-mine block when needed; occupying level, id and position become -1.
    void ClearGoldmineOccupyInfo();
    // {"<slot>":{"time":t,"level":l},...}; "" before the first InitRoleTrain.
    std::string getRoleTrainJson() const;
    // `what` "level" or "time" of an existing slot; anything else changes nothing.
    void setRoleTrainData(int slot, const std::string& what, int value);

    // Blocks (null until filled).
    const SPlayerInfo* GetPlayerInfo() const { return info_.get(); }
    const SPlayerStatus* GetPlayerStatus() const { return status_.get(); }
    const SPlayerMark* GetPlayerMark() const { return mark_.get(); }
    // The daily-task score from the city's poll; nothing before the mark block arrived.
    void SetDailyTaskScore(int score) {
        if (mark_) mark_->dailyTask = score;
    }
    const STavernData* GetTavernData() const { return tavern_.get(); }
    const SBagStatus* GetBagStatus() const { return bag_.get(); }
    const SGoldmineData* GetGoldmineSomeData() const { return mine_.get(); }
    SActivity* getActivity() { return activity_.get(); }
    const SSignData* GetSign() const { return sign_.get(); }
    const SLoginData* GetLoginData() const { return login_.get(); }
    const std::map<int, SRoleTrainSlot>* getRoleTrainMap() const { return train_.get(); }

    // --- requests ("get_cash"/"user", "tutorial_open"/"user")
    void RequestUserCash();
    void RequestGetUserCash();
    // Sends nothing for a negative step or one not above the stored "tutorial_open".
    void sendRequestOpenFunStep(int step);
    void onResponseUserCashCb(kv::JsonDocument* response);
    void onResponseGetUserCashCb(kv::JsonDocument* response);
    void openFunStepRespone(kv::JsonDocument* response);

    // Cash polling after an outside payment: RequestUserCash every `seconds` seconds, at most
    // six arms in a row (the seventh resets the counter and stops).
    void registerUpdatePayInfoHandler(int seconds);
    void unregisterUpdatePayInfoHandler();
    void resetSendUpdatePayTimes() { payPolls_ = 0; }
    int GetSendUpdatePayTimes() const { return payPolls_; }

    // Whether a cash answer arrived since the payment poller cleared the flag.
    bool IsCashUpdated() const { return cashUpdated_; }
    void SetCashUpdated(bool updated) { cashUpdated_ = updated; }

    static constexpr int kMaxPayPolls = 5;
    static constexpr const char* kPayPollKey = "RequestUserCash";

private:
    struct SFightForce {
        int current = 0;
        int last = 0;
        int maxLevelReached = 0;
    };

    int* AttrSlot(int attr) const;
    void ApplyCashAnswer(kv::JsonDocument* response);

    std::unique_ptr<SPlayerInfo> info_;
    std::unique_ptr<SPlayerStatus> status_;
    std::unique_ptr<SPlayerMark> mark_;
    std::unique_ptr<STavernData> tavern_;
    std::unique_ptr<SBagStatus> bag_;
    std::unique_ptr<SGoldmineData> mine_;
    std::unique_ptr<SActivity> activity_;
    std::unique_ptr<SSignData> sign_;
    std::unique_ptr<SLoginData> login_;
    std::unique_ptr<std::map<int, SRoleTrainSlot>> train_;
    SFightForce fight_;
    int payPolls_ = 0;
    bool cashUpdated_ = false;
};
