#pragma once

#include <string>

#include "Classes/data/GameDataMgr.h"
#include "Classes/player/ItemFactories.h"
#include "Classes/player/Userdata.h"
#include "tests/player/PlayerFixture.h"

namespace itemtest {

// What the item and user-data tests add to the recorder: checkBag and the line-up, legion
// and date functions recorded into `calls`; `equipAttr["<id> <name>"]` is what
// getEquipAttrById answers and `today` what PlayerCoreData_getCurrentDateDigital does.
constexpr char kItemRecorderScript[] = R"(
for _, name in ipairs({'checkBag', 'teammemberChangedAPI', 'setLegionDataAPI'}) do
  local f = name
  _G[name] = function(...)
    local parts = {f}
    for i = 1, select('#', ...) do parts[#parts + 1] = tostring((select(i, ...))) end
    calls[#calls + 1] = table.concat(parts, ' ')
  end
end
equipAttr = {}
function getEquipAttrById(id, name) return equipAttr[id .. ' ' .. name] or 0 end
today = '20261201'
function PlayerCoreData_getCurrentDateDigital() return today end
)";

// The player test base with the bag's own item classes and the item fixture tables
// (tests/player/fixtures/items/data); `useContentTables()` switches to the sample content.
class ItemTest : public playertest::PlayerTest {
protected:
    void SetUp() override {
        playertest::PlayerTest::SetUp();
        useTables(KV_FIXTURES "/items");
        RegisterItemFactories(*registry());
        ASSERT_TRUE(host().executeString(kItemRecorderScript));
        CUserdata::GetInst()->resetForTests();
        takeCalls();
    }
    void TearDown() override {
        CUserdata::GetInst()->resetForTests();
        playertest::PlayerTest::TearDown();
    }

    static void useTables(const std::string& root) {
        auto& fs = kv::FileSystem::instance();
        fs.setSearchPaths({root});
        fs.purgeCache();
        CGameDataMgr::purge();
    }
    static void useContentTables() { useTables(KV_SOURCE_DIR "/content"); }

    template <class T>
    static T* object(int id, int kind) {
        return dynamic_cast<T*>(registry()->GetVXObject(id, kind));
    }
    template <class T>
    static T* create(int id, int kind) {
        return dynamic_cast<T*>(registry()->CreateVXObject(id, kind));
    }
};

}  // namespace itemtest
