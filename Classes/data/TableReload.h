#pragma once

#include <functional>
#include <string>
#include <vector>

// Who must hear that the configuration tables are dropped, and who holds pointers into their
// records. After a resource update the tables are dropped (the data manager and every table
// manager that registered a drop hook) and then everything that held records is rebuilt; after
// a reset to the login only the rebuild runs. Holders of records (the placeholder objects, the
// player objects, cached rows) register a rebuild hook so that nothing keeps pointing at records
// that are gone. Main thread only.
class TableReload {
public:
    static TableReload& instance();

    // A table manager that reloads on next use (GirlDb, EffectDatabase, BattleDatabase).
    int addDropHook(const std::string& name, std::function<void()> fn);
    // Something that holds table records and can build itself again.
    int addRebuildHook(const std::string& name, std::function<void()> fn);
    void remove(int id);

    // CGameDataMgr::purge, then every drop hook, in the order added.
    void dropTables();
    // Every rebuild hook, in the order added.
    void rebuildHolders();

    size_t hookCount() const { return hooks_.size(); }
    void clear() { hooks_.clear(); }

private:
    TableReload() = default;

    struct Hook {
        int id;
        bool drop;
        std::string name;
        std::function<void()> fn;
    };
    void run(bool drop);

    std::vector<Hook> hooks_;
    int nextId_ = 1;
};
