// Scheduler timers owned by scripts: scheduler:scheduleScriptFunc(fn, interval, paused) returns
// an entry id for scheduler:unscheduleScriptEntry(id). fn(dt) runs until then.
#include <memory>
#include <unordered_map>

#include "engine/scheduler/Scheduler.h"
#include "engine/script/bindings/GlueSupport.h"

namespace kv::script {

namespace {

// The entries scripts made. Each has its own token as the scheduler target.
class ScriptTimers {
public:
    // One table serves all schedulers, so an id is unique across them and is enough to find its
    // entry.
    static ScriptTimers& instance() {
        static ScriptTimers timers;
        return timers;
    }

    // Makes a token, schedules the handler with the token's address as target, then files the
    // token under a new id. Adding the same function twice gives two ids and two timers, since the
    // targets differ. The move into the map does not change the address that the scheduler was
    // given.
    int add(Scheduler& scheduler, const HandlerPtr& handler, float interval, bool paused) {
        sweep(scheduler);
        int id = next_++;
        auto token = std::make_unique<Token>(Token{id, &scheduler});
        scheduler.schedule(callWithDt(handler), token.get(), kKey, interval, kRepeatForever, 0,
                           paused);
        tokens_.emplace(id, std::move(token));
        return id;
    }

    // An unknown id is ignored, so stopping an entry twice does nothing the second time.
    void remove(int id) {
        auto it = tokens_.find(id);
        if (it == tokens_.end()) return;
        // Unschedule first: erasing frees the token, and its address is the target the timer is
        // known by.
        it->second->scheduler->unschedule(kKey, it->second.get());
        tokens_.erase(it);
    }

private:
    // Allocated on its own because its address is the timer's identity.
    struct Token {
        int id;
        Scheduler* scheduler;
    };
    // All entries share this key; only the token tells them apart.
    static constexpr const char* kKey = "script";

    // Entries whose timer the scheduler dropped on its own (unscheduleAll).
    void sweep(Scheduler& scheduler) {
        // Small tables are not worth a walk: with 63 entries add() skips it, with 64 it checks
        // them all.
        if (tokens_.size() < 64) return;
        for (auto it = tokens_.begin(); it != tokens_.end();) {
            // Only entries of this scheduler are judged. It knows nothing of another one's timers,
            // so they would look gone while still running.
            bool gone = it->second->scheduler == &scheduler &&
                        !scheduler.isScheduled(kKey, it->second.get());
            it = gone ? tokens_.erase(it) : std::next(it);
        }
    }

    std::unordered_map<int, std::unique_ptr<Token>> tokens_;
    // Starts at 1, so 0 is not the id of an entry.
    int next_ = 1;
};

int scheduleScriptFunc(lua_State* L) {
    tolua_Error err;
    if (!tolua_isusertype(L, 1, "kv::Scheduler", 0, &err) || !isFunction(L, 2, &err) ||
        !tolua_isnumber(L, 3, 0, &err) || !tolua_isboolean(L, 4, 1, &err) ||
        !tolua_isnoobj(L, 5, &err))
        return argumentError(L, "scheduleScriptFunc", &err);
    Scheduler* scheduler = self<Scheduler>(L, "scheduleScriptFunc");
    float interval = static_cast<float>(lua_tonumber(L, 3));
    // Left out, the fourth argument reads as false and the timer starts unpaused.
    bool paused = lua_toboolean(L, 4);
    int id = ScriptTimers::instance().add(*scheduler, holdHandler(L, 2), interval, paused);
    lua_pushinteger(L, id);
    return 1;
}

int unscheduleScriptEntry(lua_State* L) {
    tolua_Error err;
    if (!tolua_isusertype(L, 1, "kv::Scheduler", 0, &err) || !tolua_isnumber(L, 2, 0, &err) ||
        !tolua_isnoobj(L, 3, &err))
        return argumentError(L, "unscheduleScriptEntry", &err);
    self<Scheduler>(L, "unscheduleScriptEntry");
    // Only the id matters here, as the token holds the scheduler its timer was made on.
    ScriptTimers::instance().remove(static_cast<int>(lua_tointeger(L, 2)));
    return 0;
}

}  // namespace

void openSchedulerGlue(lua_State* L) {
    setMethod(L, "kv::Scheduler", "scheduleScriptFunc", scheduleScriptFunc);
    setMethod(L, "kv::Scheduler", "unscheduleScriptEntry", unscheduleScriptEntry);
}

}  // namespace kv::script
