#pragma once

// The numbers of the gold mine: a pit's output, its truce, the plunder amounts, and the player's
// occupation counters. Tables and global values through the data manager, the player through
// the player facade; times on the server clock.

// What a pit of one type yields for an occupier of one level.
struct SPitOutput {
    int hourly = 0;  // the type's base hourly output x the level's mine factor, cut
    int cap = 0;     // hourly x "MineMaxOutput", cut

    // The gold a pit holds at `now`: min(cap, output + the gold mined since `timer`).
    int holding(int timer, int output, int now) const;
    float perSecond() const { return static_cast<float>(hourly) / 3600.0f; }
};
SPitOutput CalcPitOutput(int type, int level);

// "MineOccupyTime" (hours, a decimal; -1 when missing) and the occupation period in seconds.
// Every user of the period reads it here, so all of them agree.
float GetMineOccupyHours();
int GetMineOccupySeconds();
// The occupation left of a pit held since `timer`.
int PitRemainingSeconds(int timer, int now);
// The type's truce in seconds (0 without a row) and whether a pit is still under it.
int GetTruceSeconds(int type);
bool IsUnderTruce(int type, int timer, int now);
// The type's plunder rate in percent (0 without a row).
int GetPlunderPercent(int type);

// The player's mine record names a pit.
bool isNowOccupying();
// Free occupations left today (VIP table's free occupations - occupied count).
int getOccFreeLeftTime();
// Purchases left (VIP table's paid occupations - bought occupations).
int getOccBuyTimeLeft();
// The price of the next purchase (buy table row bought + 1; 0 without a row).
int getNextOccupyPrice();
// The record's mine level when it is 0 or more, else the player's level.
int getPossibleGoldMineLevel();
