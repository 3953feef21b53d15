/*
 * Finds named global values by walking the global table's row list on each call. The class methods
 * take the first row of a name and the free functions the last, so with rows x=1 and x=2 they give
 * 1 and 2. Text results point into the table's records and last until the manager is purged.
 */
#include "Classes/data/GameConfig.h"

#include "Classes/data/GameDataMgr.h"
#include "Classes/data/TableRow.h"

namespace {

const std::vector<const SglobalCfg*>& globals() {
    return CGameDataMgr::GetInst()->GetGlobalTable().GetList();
}

const SglobalCfg* firstNamed(const char* name) {
    if (!name) return nullptr;
    for (const SglobalCfg* g : globals())
        if (g->name == name) return g;
    return nullptr;
}

const SglobalCfg* lastNamed(const char* name) {
    if (!name) return nullptr;
    const auto& list = globals();
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if ((*it)->name == name) return *it;
    return nullptr;
}

}  // namespace

CGameConfig* CGameConfig::GetInst() {
    static CGameConfig inst;
    return &inst;
}

const char* CGameConfig::GetStrValue(const char* name) const {
    const SglobalCfg* g = firstNamed(name);
    return g ? g->value.c_str() : nullptr;
}

int CGameConfig::GetIntValue(const char* name) const {
    const char* v = GetStrValue(name);
    // A stored -1 looks the same to the caller as a missing name.
    return v ? CellToInt(v) : -1;
}

float CGameConfig::GetFloatValue(const char* name) const {
    const char* v = GetStrValue(name);
    return v ? CellToFloat(v) : -1.0f;
}

const char* getGlobalStrValue(const char* name) {
    const SglobalCfg* g = lastNamed(name);
    return g ? g->value.c_str() : "";
}

int getGlobalIntValue(const char* name, int def) {
    const char* v = getGlobalStrValue(name);
    // v is never null, since a missing name arrives as "", so testing the first character covers
    // both the missing and the empty value.
    return *v ? CellToInt(v) : def;
}

float getGlobalFloatValue(const char* name, float def) {
    const char* v = getGlobalStrValue(name);
    return *v ? CellToFloat(v) : def;
}
