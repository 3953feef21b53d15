#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "Classes/battle/Legion.h"
#include "Classes/formation/ChooseRolePanel.h"
#include "Classes/formation/EmbattleMgr.h"
#include "Classes/formation/EmbattlePanel.h"
#include "Classes/formation/LegionLayer.h"
#include "Classes/player/Userdata.h"
#include "Classes/player/VXRoleObject.h"
#include "Classes/player/VXSelfObject.h"
#include "Classes/ui/MessageBox.h"
#include "devserver/FormData.h"
#include "engine/json/JsonDocument.h"
#include "engine/ui/Label.h"
#include "tests/support/game/GameFixture.h"

namespace formationtest {

// The script functions and modules the formation and the request manager reach, recording
// into `calls`.
constexpr char kRecorderScript[] = R"(
calls = {}
local function record(name)
  return function(...)
    local parts = {name}
    for i = 1, select('#', ...) do parts[#parts + 1] = tostring((select(i, ...))) end
    calls[#calls + 1] = table.concat(parts, ' ')
  end
end
for _, name in ipairs({'showGiftFlag', 'hideGiftFlag', 'showHookFlag', 'hideHookFlag',
    'showSevenDaysFlag', 'hideSevenDaysFlag', 'showDailyTaskFlag', 'hideDailyTaskFlag',
    'ErrorMsgPromptAPI', 'teammemberChangedAPI', 'createRoleItemAPI', 'updateRoleItemAPI'}) do
  _G[name] = record(name)
end
function PlayerCoreData_isLoginOutOfDate() return 0 end
function PlayerCoreData_markLoginDateDigital() end
CityScene = {updatePlayerInfo = function() calls[#calls + 1] = 'CityScene:updatePlayerInfo' end}
package.preload['ceremony/panel/mainscene/city_panel'] = function() return CityScene end
package.preload['ceremony/panel/bag/bag'] = function()
  return {open = function(kind) calls[#calls + 1] = 'bag.open ' .. kind end}
end
function ChatMainPanel_closePanelAndHide() end
for _, m in ipairs({'ceremony/error_msg', 'ceremony/data/player_guide_data', 'ceremony/checkStatus',
    'ceremony/panel/role/role_list_item_pool'}) do
  package.preload[m] = function() return true end
end
)";

// One hero of the sample role table (ids 1..6) with a fight force of its own.
struct Hero {
    int id;
    int fightForce;
    int soldierLevel = 1;
};

constexpr int kUid = 42;

// A running 1136 x 640 scene with the panel manager, the sample pack (its tables and the
// formation layouts), a player of a given level with heroes, and a request manager whose
// requests a recording backend keeps.
class FormationTest : public kvtest::GameTest {
protected:
    FormationTest() : GameTest(Setup(kRecorderScript).view(1136, 640).withRequests()) {}

    void SetUp() override {
        GameTest::SetUp();
        if (HasFatalFailure()) return;
        setLevel(12);
        CUserdata::GetInst()->SetTeam({});
        kv::TouchDispatcher::instance().setDispatchEvents(true);
    }
    void TearDown() override {
        CEmbattleMgr::purgeInstance();
        GameTest::TearDown();
        CUserdata::GetInst()->SetTeam({});
        kv::TouchDispatcher::instance().setDispatchEvents(true);
    }

    void setLevel(int level) {
        self->InitStatus(kv::JsonDocument::parse("{\"level\": " + std::to_string(level) +
                                                 ", \"fight_force\": 5200}"));
    }
    void addHeroes(const std::vector<Hero>& heroes) {
        for (const Hero& h : heroes) {
            auto* hero =
                static_cast<CVXRoleObject*>(registry()->CreateVXObject(h.id, OBJECT_TYPE_ROLE));
            hero->InitialEx(
                kv::JsonDocument::parse("{\"id\": " + std::to_string(h.id) + ", \"level\": 5, " +
                                        "\"soldier_level\": " + std::to_string(h.soldierLevel) +
                                        ", \"fight_force\": " + std::to_string(h.fightForce) + "}"),
                h.id);
        }
    }
    CEmbattlePanelBG* open() {
        CEmbattleMgr::GetInst()->ShowPanel();
        frames(30);  // past the show transition
        return CEmbattleMgr::GetInst()->GetPanel();
    }
    static std::vector<int> slots(const LegionLayer* layer) {
        int ids[kFormationSlots];
        layer->getLegionsMapping(ids);
        return std::vector<int>(ids, ids + kFormationSlots);
    }
    // The texts of the prompts on screen, with their colours ("text@r,g,b").
    std::vector<std::string> prompts() const {
        std::vector<std::string> out;
        collect(scene, out);
        return out;
    }
    static void collect(kv::Node* node, std::vector<std::string>& out) {
        for (kv::Node* child : node->getChildren()) {
            auto* label = dynamic_cast<kv::ui::Label*>(child);
            if (label && label->getName() == "prompt_txt_tx") {
                const kv::Color3B c = label->getColor();
                out.push_back(label->getStringValue() + "@" + std::to_string(c.r) + "," +
                              std::to_string(c.g) + "," + std::to_string(c.b));
            }
            collect(child, out);
        }
    }
    // The requests sent and not answered, as "act/mod args".
    std::vector<std::string> requests() const {
        std::vector<std::string> out;
        for (const auto& open : backend_->open()) {
            kvdev::Form form;
            kvdev::decodeForm(open.transfer.body, form);
            out.push_back(form["act"] + "/" + form["mod"] + " " + form["args"]);
        }
        return out;
    }
    // Answers the oldest open request with `body` and plays the frame that delivers it.
    void answer(const std::string& body) {
        ASSERT_TRUE(backend_->completeOldest(body));
        client_->waitForAnswers(std::chrono::milliseconds(100));
        frames(1);
    }
};

}  // namespace formationtest
