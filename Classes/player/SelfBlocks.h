#pragma once

#include <map>
#include <string>

// The blocks of the self object, one per section of the user data. Values start as a new
// block starts; the filling operations give the defaults for missing keys.

struct SPlayerInfo {      // "info"
    std::string name;     // "un"
    std::string headPic;  // "headpic"
    int createTime = 0;   // "create"
};

struct SPlayerStatus {  // "status"
    int xp = 0;
    int gold = 0;
    int cash = 0;
    int level = 0;
    int vip = 0;
    int food = 0;
    int honor = 0;
    int soul = 0;
    int fightForce = 0;  // as the server reports it
    int coin = 0;
    int star = 0;        // stars left
    int cardScore = 0;   // "card_score"
    int smeltValue = 0;  // "smelt_value"
};

struct SPlayerMark {        // "mark"
    int tutorial = 0;       // current guide step
    int tutorialOpen = -1;  // highest feature-opening step reached
    int day = 0;
    int logins = 0;
    int bits = 0;
    int dailyTask = 0;
    int food = 0;
    int npcOutput = 0;
    int yellow = 0;
    int loginDays = 0;
    int firstLogin = 0;  // 1 on the account's first login
};

struct STavernData {  // "tavern"
    int cashCount = 0;
    int cashFree = 0;
    int cashRound = 0;
    int commCount = 0;
    int commFree = 0;
    int firstComm = 0;
};

struct SBagStatus {  // "equip_bag"
    int size = 50;
    int expand = 0;
};

struct SGoldmineData {  // "mine"
    int occupied = -1;
    int cashOccTime = 0;
    int cash = 0;
    int occupyingLevel = -1;
    int occupyingId = -1;
    int occupyingPos = -1;
    int leaveGold = -1;
    int leaveEnemy = -1;
    int leaveTime = -1;
    int countDay = 0;
};

struct SActivity {                        // "activity"
    static constexpr int kPaySlots = 9;   // indexed 1..9
    static constexpr int kVipSlots = 30;  // indexed 1..30

    int onlineTimer = 0;
    int levelPack = 0;
    int systemReward = 0;
    int yellowFirst = 0;
    int sevenDays = 0;
    int firstPay = 0;
    int paid = 0;
    int vipReward = 0;
    int payList[kPaySlots + 1] = {};
    int vipBuy[kVipSlots + 1] = {};
    int vipGotTimes[kVipSlots + 1] = {};
    int monthCardGotDay = 0;
    int monthCardLeftDays = 0;
};

struct SSignData {  // "sign"
    int first = 0;
    int records = 0;
    int count = 0;
    int current = 0;
    std::map<int, int> got;  // day (low 8 bits of the member name) to value
};

struct SLoginData {  // "login"
    int count = 0;
    std::map<int, int> got;  // day (low 8 bits) to value
};

struct SRoleTrainSlot {  // one member of "role_train"
    int timer = 0;
    int level = 0;
};
