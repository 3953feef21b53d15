/*
 * Keeps named callbacks to run around a table reload. Drop hooks run right after the tables are
 * purged, rebuild hooks when rebuildHolders is called; both kinds share one list and one id
 * counter, and run in the order they were added.
 */
#include "Classes/data/TableReload.h"

#include "Classes/data/GameDataMgr.h"
#include "engine/log/Log.h"

TableReload& TableReload::instance() {
    static TableReload reload;
    return reload;
}

int TableReload::addDropHook(const std::string& name, std::function<void()> fn) {
    if (!fn) return 0;
    hooks_.push_back({nextId_, true, name, std::move(fn)});
    return nextId_++;
}

int TableReload::addRebuildHook(const std::string& name, std::function<void()> fn) {
    if (!fn) return 0;
    hooks_.push_back({nextId_, false, name, std::move(fn)});
    return nextId_++;
}

void TableReload::remove(int id) {
    for (auto it = hooks_.begin(); it != hooks_.end(); ++it) {
        if (it->id == id) {
            hooks_.erase(it);
            return;
        }
    }
}

void TableReload::dropTables() {
    CGameDataMgr::purge();
    run(true);
}

void TableReload::rebuildHolders() {
    run(false);
}

void TableReload::run(bool drop) {
    // A hook may add or remove hooks: walk a copy.
    std::vector<Hook> hooks = hooks_;
    // Because of the copy, a hook removed during this run is still called, and one added waits for
    // the next run.
    for (const Hook& h : hooks) {
        if (h.drop != drop) continue;
        kv::log("%s: %s", drop ? "tables dropped" : "rebuilding", h.name.c_str());
        h.fn();
    }
}
