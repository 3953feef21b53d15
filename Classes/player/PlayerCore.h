#pragma once

#include <string>

#include "Classes/player/SelfBlocks.h"

class CVXEquipObject;
class CVXGemObject;
class CVXMaterialObject;
class CVXRoleCardObject;
class CVXRoleObject;
class CVXSelfObject;

// The player facade for scripts and the feature screens: the player model read and changed
// without holding object pointers. What comes from the player model gives 0, "" or does
// nothing while there is no self object; what the login layer keeps (identity, servers) and
// what the tables answer does not need one. Main thread only.
class PlayerCore {
public:
    // --- objects (registry kind 0, id 0; then kinds 1, 2, 3, 5, 4 by id)
    static CVXSelfObject* getSelfObject();
    static CVXRoleObject* getRoleObjectByID(int id);
    static CVXRoleCardObject* getRoleCardObjectByID(int id);
    static CVXEquipObject* getEquipObjectByID(int id);
    static CVXGemObject* getGemObjectByID(int id);
    static CVXMaterialObject* getMaterialObjectByID(int id);

    // --- currencies (self attributes gold 0, honor 1, cash 2, food 3, soul 4)
    static int getCashValue();
    static int getGoldValue();
    static int getHonorValue();
    static int getFoodValue();
    static int getSoulValue();
    static void addCashDelta(int n);
    static void addGoldDelta(int n);
    static void addHonorDelta(int n);
    static void addFoodDelta(int n);
    static void addSoulDelta(int n);
    static void setCash(int n);
    static int getRongLianValue();
    static void setRongLianValue(int value);
    // The activity's "paid".
    static int getCashAccumulated();

    // --- level and experience
    static int getPlayerLevel();
    static void setPlayerLevel(int level);
    // Experience inside the current level.
    static int getPlayerExp();
    static int getPlayerSumExp();
    static void setPlayerExp(int xp);
    static void addPlayerExp(int n);
    static int getPlayerVIP();
    static void setPlayerVIP(int vip);
    static int getPlayerMaxLevel();
    static int getPlayerMaxLevelExp();
    // Sets the maximum-level flag when `level` plus `addExp` reach it (never clears it).
    static void JudegeIsReachMaxLevel(int level, int addExp);
    static bool IsReachMaxLevel();
    // Experience inside the level / level-up experience x 100; 0 when the step is 0.
    static float getPlayerExpPercent();

    // --- identity
    static std::string getPlayerName();
    // Also refreshes the platform SDK's player information.
    static void setPlayerName(const std::string& name);
    static std::string getPlayerIcon();
    static void setPlayerIcon(const std::string& name);
    static int getPlayerUID();
    static std::string getPlayerOpenID();
    static int getPlayerServerID();
    // A secret of the session: never log it.
    static std::string getAuthKey();
    static std::string getFeedbackUrl();

    // --- fight force and counts
    static int getPlayerFightForce();
    static int getFightersCount();
    static int getRoleCount();
    // level.dat field 2 of the player's level; 0 when missing.
    static int getMaxFightersCount();
    static int getMaxRoleStageCount();

    // --- hero lists (JSON object texts)
    // {"<id>":id,...} of every hero.
    static std::string getAllRolesId();
    // {"1":id,"2":id,...} of the hero cards with a positive count outside the line-up and
    // the helpers; "" when there are none.
    static std::string getAllCanHelpRolesId();
    // The same form for the cards of the heroes in the line-up.
    static std::string getAllAssignedRolesId();
    static int getRoleCardCount();
    static int getRoleCardCountById(int id);

    // --- items
    // Only for ids of material.dat; the object is created when missing.
    static void addMaterialDelta(int id, int n);
    static void addGemDelta(int id, int n);
    // Of the material object with that id (created when missing).
    static int getMaterialCount(int id);
    static std::string getMaterialDesc(int id);
    static std::string getMaterialNameByID(int id);
    static std::string getMaterialIcoByID(int id);
    // White (0xFFFFFF) when material.dat lacks the id.
    static int getMaterialNameColor(int id);

    // --- activity and VIP
    // A copy of the activity block; zeroed without one.
    static SActivity getActivityData();
    // Pay slot 1..9, else 0.
    static int getPayTimesForID(int n);
    // VIP slots 1..30, else 0 (or no change).
    static int getVipBoughtForLevel(int n);
    static void markVipBoughtForLevel(int n);
    static int getVipBuyTimes(int n);
    static int getActiveMonthPlayerLeftDays();
    // Today's date number equals the month card's "got_day".
    static bool isActiveMonthPlayerDayAwardClaimed();
    static int getFirstPay();
    static void setFirstPay(int value);

    // --- marks and blocks (copies; the block defaults without one)
    static SSignData getSignData();
    static SLoginData getLoginData();
    static SPlayerMark getMarkData();
    // True when nothing was signed ("count" 0) or today's bit ("current") of "records" is
    // clear; days from 32 on count as clear.
    static bool IsSignInOKToday();
    static SGoldmineData getGoldMineInfo();
    static int getGoldMineOccupiedTimes();
    static int getGoldMineCashOccTime();
    // The VIP table's free and paid mine occupations for the player's VIP level.
    static int getGoldMineOccFreeTime();
    static int getGoldMineCashOccMaxBuyTime();
    static int getEquipMaxSize();
    static void setEquipMaxSize(int size);
    static int getEquipExpand();
    static void setEquipExpand(int expand);

    // --- dates (through the scripts' "PlayerCoreData_*" functions)
    static void markLoginDateDigital();
    static bool isLoginOutOfDate();
    static int getCurrentDateDigital();
    static int getServerDateDigital();

    // --- soldier types (tables)
    // The picture of soldier type 1..5, "" otherwise.
    static std::string getSoldierTypeIcon(int type);
    static int getSoldierTypeByID(int id);
    static int getSoldierGodByID(int id);
    // "" when the row is missing.
    static std::string getSoldierGodUrlByID(int id);

    // --- line-up and helpers (the user data)
    static std::string getPlayerTeamJson();
    static void setPlayerTeamByJsonStr(const std::string& text);
    static std::string getHelperTeamJson();
    static void setHelperTeamByJsonStr(const std::string& text);
    static bool isAssignRole(int id);
    static bool isRoleHelper(int id);

    // --- servers
    // {"<server id>":{"serverName":..,"serverUrl":..,"serverID":..,"status":..},...}
    static std::string getServerMapJsonStr();
    // The server chosen in the user settings ("serverID"): its name, address and status; ""
    // or 0 when none is chosen or the list lacks it.
    static std::string getServerName();
    static std::string getServerUrl();
    static int getServerStatus();
    static std::string getCdKeyCheckUrl();
};

// level.dat field 8 of the player's level; 0 when missing.
int getMaxRoleSeatCount();
