#pragma once

#include <string>
#include <vector>

#include "Classes/battle/BattleEntry.h"
#include "Classes/net/MessageHooks.h"
#include "Classes/player/Userdata.h"
#include "Classes/player/VXSelfObject.h"
#include "Classes/ui/MessageBox.h"
#include "devserver/FormData.h"
#include "engine/json/JsonDocument.h"
#include "engine/log/LogCapture.h"
#include "engine/net/HttpClient.h"
#include "engine/ui/Label.h"
#include "tests/support/game/GameFixture.h"

namespace minetest {

// The script functions the mine and the request manager call, recording into `calls`; the VIP
// profile answers `vipFree` and `vipCash` for every level.
constexpr char kRecorderScript[] = R"(
calls = {}
battles = {}
vipFree, vipCash = 3, 2
function loadVipProfileInt(level, key)
  if key == 'OccupyMineFree' then return vipFree end
  if key == 'OccupyMineCash' then return vipCash end
  return 0
end
function playerBattleAPI(report, kind, place)
  battles[#battles + 1] = report
  calls[#calls + 1] = 'playerBattleAPI ' .. kind .. ' ' .. place
end
function ErrorMsgPromptAPI(code, desc) calls[#calls + 1] = 'error ' .. tostring(code) end
function PlayerCoreData_isLoginOutOfDate() return 0 end
function PlayerCoreData_markLoginDateDigital() end
package.preload['ceremony/error_msg'] = function() return true end
)";

// A request as it went out.
struct Sent {
    std::string act, mod;
    kv::JsonDocument args;
};

// A running scene with the panel manager on a host layer, the sample pack's layouts and
// tables, a self object, the recording scripts, and requests going to a recording backend.
class MineTest : public kvtest::GameTest {
protected:
    MineTest() : GameTest(Setup(kRecorderScript).withRequests()) {}

    void SetUp() override {
        GameTest::SetUp();
        if (HasFatalFailure()) return;
        self->InitStatus(
            kv::JsonDocument::parse(R"({"level": 12, "gold": 10000, "cash": 100, "vip": 1})"));
        self->InitGoldmine(kv::JsonDocument::parse(R"({"occupied": 0, "cash_occ": 0})"));
        CUserdata::GetInst()->setServerTime(kNow);
        MessageHooks::instance().selfObjectExists = [] {
            return CVXObjectManager::GetInst()->GetSelfObject() != nullptr;
        };
        SetBattleFieldLoader([this](const kv::JsonValue& report, int skippable, int place, bool) {
            played.push_back(std::to_string(skippable) + " " + std::to_string(place) + " " +
                             report.getString("atk_name"));
        });
    }
    void TearDown() override {
        SetBattleFieldLoader(nullptr);
        GameTest::TearDown();
    }

    // Requests not yet answered, oldest first.
    std::vector<Sent> sent() const {
        std::vector<Sent> out;
        for (const auto& s : backend_->open()) {
            kvdev::Form form;
            EXPECT_TRUE(kvdev::decodeForm(s.transfer.body, form));
            out.push_back({form["act"], form["mod"], kv::JsonDocument::parse(form["args"])});
        }
        return out;
    }
    // Answers the oldest open request and plays the frame that delivers it.
    void answer(const std::string& body) {
        ASSERT_TRUE(backend_->completeOldest(body)) << "no request open";
        frame();
    }
    void failOldest() {
        ASSERT_FALSE(backend_->open().empty());
        kv::HttpResponse r;
        r.error = kv::HttpError::Connect;
        r.errorText = "test failure";
        ASSERT_TRUE(backend_->complete(backend_->open().front().id, std::move(r)));
        frame();
    }
    // Frames of a float step (the mine's countdowns are timed with these).
    static void frame(float dt = 1.0f / 60) { kv::Director::instance().mainLoop(dt); }
    static void frames(int n, float dt = 1.0f / 60) {
        for (int i = 0; i < n; ++i) frame(dt);
    }
    // The text of the message box on screen, "" when none is.
    static std::string box() {
        CMsgBox* b = CMessageBox::GetInst()->getBox();
        return b ? b->getContent() : std::string();
    }
    static void closeBox(bool ok) {
        CMsgBox* b = CMessageBox::GetInst()->getBox();
        ASSERT_NE(b, nullptr);
        if (ok)
            b->_OnOk();
        else
            b->_OnCancel();
    }
    int gold() const { return self->GetAttrData(E_SELF_ATTR_GOLD); }
    int cash() const { return self->GetAttrData(E_SELF_ATTR_CASH); }

public:
    static constexpr int kNow = 1767000000;

protected:
    std::vector<std::string> played;  // "skippable place attacker" per battle handed to the field
    kv::LogCapture log_;
};

}  // namespace minetest

namespace minetest {

// Whether a label under `root` shows exactly `text` (prompts rise in the top view).
inline bool showsText(kv::Node* root, const std::string& text) {
    if (!root) return false;
    if (auto* label = dynamic_cast<kv::ui::Label*>(root))
        if (label->getStringValue() == text) return true;
    for (kv::Node* child : root->getChildren())
        if (showsText(child, text)) return true;
    return false;
}

}  // namespace minetest
