// The login answer comes from the network: any bytes must go through the login ingest and the
// JSON text stores without a crash, and what the model holds afterwards must be consistent.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "Classes/data/GameDataMgr.h"
#include "Classes/player/ItemFactories.h"
#include "Classes/player/LoginIngest.h"
#include "Classes/player/Userdata.h"
#include "Classes/player/VXEquipObject.h"
#include "Classes/player/VXGemObject.h"
#include "Classes/player/VXMaterialObject.h"
#include "Classes/player/VXObjectManager.h"
#include "Classes/player/VXRoleCardObject.h"
#include "engine/files/FileSystem.h"
#include "engine/json/JsonDocument.h"
#include "engine/log/Log.h"
#include "engine/script/ScriptHost.h"

namespace {

// Pools that take every notification, so the script calls run but stay cheap.
constexpr char kPools[] = R"(
for _, m in ipairs({'ceremony/panel/role/role_list_item_pool', 'ceremony/panel/bag/bag_item_pool',
    'ceremony/panel/role/equip/select_item_pool', 'ceremony/checkStatus',
    'ceremony/data/player_guide_data'}) do
  package.preload[m] = function() return true end
end
local function none() end
for _, f in ipairs({'createRoleItemAPI', 'deleteRoleItemAPI', 'updateRoleItemAPI',
    'createEquipItemAPI', 'updateEquipItemAPI', 'deleteEquipItemAPI', 'createSelectEquipItemAPI',
    'updateSelectEquipItemAPI', 'deleteSelectEquipItemAPI', 'createGemItemAPI',
    'updateGemItemAPI', 'deleteGemItemAPI', 'createMaterialItemAPI', 'updateMaterialItemAPI',
    'deleteMaterialItemAPI', 'createCardItemAPI', 'updateCardItemAPI', 'deleteCardItemAPI',
    'setPlayerGuideStepIDAPI', 'teammemberChangedAPI', 'setLegionDataAPI', 'checkHero',
    'checkBag'}) do
  _G[f] = none
end
)";

// Runs once, from a static initialiser, since the singletons it prepares last for the whole
// process. The item factories and the script stubs must be in place before the first ingest
// creates items or notifies scripts. The result is always true and merely gives that static a
// value.
bool setUp() {
    kv::setLogEcho(false);
    kv::FileSystem::instance().setSearchPaths({KV_SOURCE_DIR "/content"});
    CGameDataMgr::GetInst();
    RegisterItemFactories(*CVXObjectManager::GetInst());
    kv::ScriptHost::instance().executeString(kPools);
    return true;
}

// Traps unless every object filed under the kind really is a T with a count of zero or more. A
// null entry and one of another class both fail the cast.
template <class T>
void checkCounts(int kind) {
    const CVXObjectManager::ObjectMap* map = CVXObjectManager::GetInst()->GetVXObjectMap(kind);
    for (const auto& entry : *map) {
        auto* item = dynamic_cast<T*>(entry.second);
        if (!item || item->GetCount() < 0) __builtin_trap();
    }
}

// Checks what must hold after any input, good or bad: item kinds and counts, gem slots, the order
// of the equipment list and the JSON texts handed out. It is called after each ingest and again
// after the raw text stores.
void checkModel() {
    CVXObjectManager* registry = CVXObjectManager::GetInst();
    checkCounts<CVXGemObject>(OBJECT_TYPE_GEM);
    checkCounts<CVXMaterialObject>(OBJECT_TYPE_MATERIAL);
    checkCounts<CVXRoleCardObject>(OBJECT_TYPE_ROLE_CARD);
    const auto& equips = registry->GetEquipList();
    for (size_t i = 0; i < equips.size(); ++i) {
        auto* piece = dynamic_cast<CVXEquipObject*>(equips[i]);
        if (!piece) __builtin_trap();
        const SequipsCfg* row = piece->GetTableDefine();
        // A piece with a table row has exactly one gem entry per socket: 3 sockets need 3 entries,
        // and a negative number counts as 0. Pieces without a row are skipped.
        if (row && piece->GetGemsID().size() != static_cast<size_t>(std::max(0, row->gemSockets)))
            __builtin_trap();
        // The list runs from the strongest piece down, ties allowed: 90, 70, 70 passes, 70, 90
        // traps.
        if (i && equips[i - 1]->GetEquipFightForce() < piece->GetEquipFightForce())
            __builtin_trap();
        (void)kv::JsonDocument::parseQuiet(piece->GetGemsIDJson()).isObject();
    }
    CUserdata* ud = CUserdata::GetInst();
    // Both team texts must be objects even if no team was ever loaded, while the mark text below
    // may also be empty.
    if (!kv::JsonDocument::parseQuiet(ud->GetTeamJson()).isObject()) __builtin_trap();
    if (!kv::JsonDocument::parseQuiet(ud->GetHelperTeamJson()).isObject()) __builtin_trap();
    const std::string mark = ud->getMarkJsonData();
    if (!mark.empty() && !kv::JsonDocument::parseQuiet(mark).isObject()) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = setUp();
    (void)ready;
    const std::string text(reinterpret_cast<const char*>(data), size);
    kv::JsonDocument doc = kv::JsonDocument::parseQuiet(text);

    // As the whole answer, and as its "data" (most inputs are no login answer).
    IngestLoginAnswer(doc);
    // Checked even when the text did not parse, as a refused answer must leave the model
    // consistent too.
    checkModel();
    if (doc.isValid()) {
        // Wrapping lets a bare input reach the sections: {"role":{}} is ingested a second time as
        // {"data":{"role":{}}}.
        kv::JsonDocument wrapped = kv::JsonDocument::object();
        wrapped.setValue("data", doc);
        IngestLoginAnswer(wrapped);
        checkModel();
    }

    CUserdata* ud = CUserdata::GetInst();
    // The setters get the raw text, valid JSON or not. The check after them demands that the mark
    // text reads back as empty or as an object.
    ud->setSignInJsonData(text);
    ud->setLoginJsonData(text);
    ud->setMarkJsonData(text);
    ud->setSystemRewardJsonData(text);
    checkModel();
    return 0;
}
