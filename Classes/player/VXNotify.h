#pragma once

// How player objects keep the script-side lists (hero list, bag, equipment picker) in step:
// the pool's module is loaded by its require snippet, then one global function is called with
// the object's id ("d"), or for updates with the name of what changed and the id ("sd").
// Calls run synchronously on the main thread; a missing module or function is logged by the
// script bridge and never reaches the caller.
class CVXNotify {
public:
    enum Pool {
        POOL_ROLE,    // "ceremony/panel/role/role_list_item_pool"
        POOL_BAG,     // "ceremony/panel/bag/bag_item_pool"
        POOL_SELECT,  // "ceremony/panel/role/equip/select_item_pool"
    };

    static void Call(Pool pool, const char* function, int id);
    static void CallUpdate(Pool pool, const char* function, const char* what, int id);
    // Refreshes the city's hero markers after a hero went away.
    static void CheckHero();
    static const char* RequireSnippet(Pool pool);

    // The create/update/delete functions of one kind of counted item (gems, materials, cards).
    struct SCountedFunctions {
        Pool pool;
        const char* create;
        const char* update;
        const char* remove;
    };
    // The shared rule for counted items. Store `ClampCount(n)` first, then notify with the old
    // and the stored count: 0 to positive calls create, positive to positive update with
    // "count", positive to 0 delete, 0 to 0 nothing.
    static int ClampCount(int count) { return count < 0 ? 0 : count; }
    static void NotifyCount(const SCountedFunctions& fns, int id, int oldCount, int newCount);

    // While a scope lives no notification is sent: the registry discards its objects at login
    // without telling the scripts.
    class MuteScope {
    public:
        MuteScope() { ++muted_; }
        ~MuteScope() { --muted_; }
        MuteScope(const MuteScope&) = delete;
        MuteScope& operator=(const MuteScope&) = delete;
    };
    static bool IsMuted() { return muted_ > 0; }

private:
    static inline int muted_ = 0;
};

// The counted kinds as the bag pool names them.
extern const CVXNotify::SCountedFunctions kGemItemFunctions;
extern const CVXNotify::SCountedFunctions kMaterialItemFunctions;
extern const CVXNotify::SCountedFunctions kCardItemFunctions;
