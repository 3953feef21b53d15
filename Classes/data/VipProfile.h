#pragma once

struct lua_State;

// The VIP privileges live in the scripts: each getter asks the global script function
// "loadVipProfileInt"(level, key) for one integer. Script errors never reach the caller: the
// getter logs and returns 0. Main thread only.
class VipProfile {
public:
    static int getJumpBattlePVE(int level);            // "JumpBattlePVE"
    static int getFreeMineOccupationTimes(int level);  // "OccupyMineFree"
    static int getPaidMineOccupationTimes(int level);  // "OccupyMineCash"

    // The highest VIP level whose "Cash" is positive, asking levels 1, 2, … until one is not
    // (at most kMaxVipLevels of them). Computed once, then served from memory.
    static int getMaxVipLevel();
    // The lowest VIP level from 0 whose "JumpBattlePVE" is 1; 13 when none of 0..12 is (and
    // when the script cannot answer). The argument is not used.
    static int getJumpBattlePVEvipLevel(int level);

    static constexpr int kMaxVipLevels = 100;

    // The state the getters ask (null: the script host's state). For tests and tools.
    static void useScriptState(lua_State* L);
    // Forgets the remembered maximum level (after the scripts were replaced).
    static void forgetMaxVipLevel();
};
