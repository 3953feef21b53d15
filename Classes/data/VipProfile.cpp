/*
 * Reads VIP privileges as integers from a Lua function and searches the levels for two derived
 * answers. The reads go through readVipInt, which calls the script in protected mode and reports
 * the outcome as a code beside the value. The plain getters turn failures into a logged 0, while
 * the two searches look at the code themselves because a failure ends them differently. The shared
 * state holds an optional script state and the cached maximum level, which stays until
 * forgetMaxVipLevel is called.
 */
#include "Classes/data/VipProfile.h"

#include <climits>
#include <lua.hpp>

#include "engine/log/Log.h"
#include "engine/script/ScriptHost.h"

namespace {

constexpr const char* kGetter = "loadVipProfileInt";
constexpr int kJumpSearchEnd = 13;

enum class E_VIP_READ { OK, NO_FUNCTION, CALL_FAILED, NOT_NUMBER };

// The profile's only state: which script state to ask, and the remembered maximum level.
struct SVipProfileState {
    lua_State* overrideState = nullptr;
    int maxVipLevel = -1;  // -1: not computed yet
};

// The function-local static is built on first use, so the getters do not depend on the order in
// which global objects are initialised.
SVipProfileState& profile() {
    static SVipProfileState s;
    return s;
}

lua_State* scriptState() {
    if (profile().overrideState) return profile().overrideState;
    return kv::ScriptHost::instance().state();
}

// One value of one level. Leaves the stack as it found it on every path.
E_VIP_READ readVipInt(int level, const char* key, int& value) {
    value = 0;
    lua_State* L = scriptState();
    if (!L) return E_VIP_READ::NO_FUNCTION;
    // The height is noted before anything is pushed; setting it back later drops the function,
    // result or error object in one step.
    const int top = lua_gettop(L);
    lua_getglobal(L, kGetter);
    if (!lua_isfunction(L, -1)) {
        lua_settop(L, top);
        return E_VIP_READ::NO_FUNCTION;
    }
    lua_pushinteger(L, level);
    lua_pushstring(L, key);
    // The protected call pops the function and both arguments and leaves one value: the result, or
    // the error object when it returns non-zero.
    if (lua_pcall(L, 2, 1, 0) != 0) {
        const char* err = lua_tostring(L, -1);
        kv::log("%s", err ? err : "(error object is not a string)");
        lua_settop(L, top);
        return E_VIP_READ::CALL_FAILED;
    }
    E_VIP_READ result = E_VIP_READ::NOT_NUMBER;
    // Lua also accepts a string that reads as a number here, so a script returning "12" gives 12.
    if (lua_isnumber(L, -1)) {
        lua_Number n = lua_tonumber(L, -1);
        // Out-of-range numbers are clamped rather than converted with undefined behaviour.
        if (n != n)
            value = 0;
        else if (n >= static_cast<lua_Number>(INT_MAX))
            value = INT_MAX;
        else if (n <= static_cast<lua_Number>(INT_MIN))
            value = INT_MIN;
        else
            value = static_cast<int>(n);
        result = E_VIP_READ::OK;
    }
    lua_settop(L, top);
    return result;
}

// A getter's read: logs what went wrong and gives 0 on failure.
int getterValue(int level, const char* key) {
    int value = 0;
    switch (readVipInt(level, key, value)) {
        case E_VIP_READ::NO_FUNCTION:
            kv::log("Error trying get %s from vip profile.", key);
            return 0;
        case E_VIP_READ::CALL_FAILED:
            kv::log("Error get %s from vip profile.", key);
            return 0;
        // Covers a result that is not a number too: value is still 0 from the start of the read,
        // and nothing is logged.
        default:
            return value;
    }
}

}  // namespace

int VipProfile::getJumpBattlePVE(int level) {
    return getterValue(level, "JumpBattlePVE");
}

int VipProfile::getFreeMineOccupationTimes(int level) {
    return getterValue(level, "OccupyMineFree");
}

int VipProfile::getPaidMineOccupationTimes(int level) {
    return getterValue(level, "OccupyMineCash");
}

int VipProfile::getMaxVipLevel() {
    SVipProfileState& s = profile();
    if (s.maxVipLevel >= 0) return s.maxVipLevel;
    int found = 0;
    for (int level = 1; level <= kMaxVipLevels; ++level) {
        int cash = 0;
        E_VIP_READ r = readVipInt(level, "Cash", cash);
        if (r == E_VIP_READ::NO_FUNCTION) {
            // Not remembered: the scripts may simply not be loaded yet.
            kv::log("Error access to int-getter");
            return found;
        }
        if (r == E_VIP_READ::CALL_FAILED) kv::log("Error get %s from vip profile.", "Cash");
        // The first level without positive cash ends the search: with cash at levels 1 to 9 and 0
        // at level 10, found stays 9. A gap therefore hides any higher level.
        if (r != E_VIP_READ::OK || cash <= 0) break;
        found = level;
        if (level == kMaxVipLevels)
            kv::log("vip profile: \"Cash\" still positive at level %d; searching no further",
                    level);
    }
    s.maxVipLevel = found;
    return found;
}

int VipProfile::getJumpBattlePVEvipLevel(int level) {
    (void)level;
    for (int vip = 0; vip < kJumpSearchEnd; ++vip) {
        int value = 0;
        E_VIP_READ r = readVipInt(vip, "JumpBattlePVE", value);
        if (r == E_VIP_READ::NO_FUNCTION || r == E_VIP_READ::CALL_FAILED) {
            // No answer grants no privilege: report once and give the end of the search.
            kv::log(r == E_VIP_READ::NO_FUNCTION ? "Error trying get %s from vip profile."
                                                 : "Error get %s from vip profile.",
                    "JumpBattlePVE");
            return kJumpSearchEnd;
        }
        // Only exactly 1 counts. A result that is not a number reads as 0, so the search goes on
        // to the next level.
        if (value == 1) return vip;
    }
    return kJumpSearchEnd;
}

void VipProfile::useScriptState(lua_State* L) {
    profile().overrideState = L;
}

void VipProfile::forgetMaxVipLevel() {
    profile().maxVipLevel = -1;
}
