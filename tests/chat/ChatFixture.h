#pragma once

#include <string>
#include <utility>
#include <vector>

#include "Classes/chat/ChatMainPanel.h"
#include "Classes/chat/ChatMgr.h"
#include "Classes/chat/NewsMgr.h"
#include "Classes/chat/NewsPanel.h"
#include "Classes/chat/WordFilter.h"
#include "Classes/copyscene/CopySceneMgr.h"
#include "Classes/player/ItemFactories.h"
#include "Classes/player/PlayerCore.h"
#include "Classes/player/Userdata.h"
#include "Classes/player/VXMaterialObject.h"
#include "Classes/player/VXSelfObject.h"
#include "Classes/ui/MessageBox.h"
#include "devserver/FormData.h"
#include "engine/json/JsonDocument.h"
#include "engine/log/LogCapture.h"
#include "engine/ui/Label.h"
#include "engine/ui/TextField.h"
#include "tests/support/game/GameFixture.h"

namespace chattest {

// The script functions and modules the chat and the news call, recording into `calls`.
// `legion` is what getLegionDataAPI answers.
constexpr char kRecorderScript[] = R"(
calls = {}
legion = '{"id": 7}'
function getLegionDataAPI() return legion end
for _, name in ipairs({'showNewMsg', 'hideNewMsg', 'redbagAwardPanel', 'genNewsPanel'}) do
  _G[name] = function(...)
    local parts = {name}
    for i = 1, select('#', ...) do parts[#parts + 1] = tostring((select(i, ...))) end
    calls[#calls + 1] = table.concat(parts, ' ')
  end
end
NewsManager = {launchNews = function() calls[#calls + 1] = 'NewsManager:launchNews' end}
for _, m in ipairs({'ceremony/checkStatus', 'ceremony/panel/legion/red_bag_award_panel',
                    'ceremony/panel/news'}) do
  package.preload[m] = function() return true end
end
)";

// A view that records the loudspeaker lines it is given.
class RecordingView : public ChatViewDelegate {
public:
    void updateLoudSpeaker(const std::string& name, const std::string& content) override {
        lines.push_back(name + ": " + content);
    }
    void hideLoudSpeaker() override { ++hidden; }
    std::vector<std::string> lines;
    int hidden = 0;
};

constexpr int kUid = 42;
constexpr char kAuthKey[] = "key-42";

// A running scene with the panel manager, the sample pack (its layouts, tables and texts), a
// player with small speakers and loudspeakers, the sample word list, the recording scripts,
// and requests going to a recording backend.
class ChatTest : public kvtest::GameTest {
protected:
    ChatTest() : GameTest(Setup(kRecorderScript).withRequests()) {}

    void SetUp() override {
        GameTest::SetUp();
        if (HasFatalFailure()) return;
        RegisterItemFactories(*registry());
        self->InitStatus(kv::JsonDocument::parse(R"({"level": 20})"));
        self->InitInfo(kv::JsonDocument::parse(R"({"un": "Liu Xuande"})"));
        setSpeakers(3, 1);
        CUserdata::GetInst()->SetUserID(kUid);
        CUserdata::GetInst()->setServerTime(1767000000);
        WordFilter::GetInstance()->AddWord("sillyword");
    }
    void TearDown() override {
        CChatMgr::purgeInstance();
        CNewsMgr::purgeInstance();
        CCopySceneMgr::purgeInstance();
        CMessageBox::GetInst()->Hide();
        stopRecording();
        GameTest::TearDown();
        CUserdata::GetInst()->SetUserID(0);
    }

    void setSpeakers(int small, int loud) {
        for (auto [id, n] :
             {std::pair{CChatMgr::kSmallSpeaker, small}, std::pair{CChatMgr::kLoudSpeaker, loud}}) {
            if (CVXMaterialObject* m = PlayerCore::getMaterialObjectByID(id)) {
                m->SetCount(n);
            } else {
                PlayerCore::addMaterialDelta(id, n);
            }
        }
    }
    // Global values: the sample pack's, or these in the test folder's data/global.dat.
    void writeGlobals(const std::vector<std::pair<std::string, std::string>>& values) {
        std::string text = "id\tname\tvalue\nrow\tglobal name\tvalue\n";
        int row = 1;
        for (const auto& [key, value] : values)
            text += std::to_string(row++) + "\t" + key + "\t" + value + "\n";
        dir.write("data/global.dat", text);
        kv::FileSystem::instance().purgeCache();
        CGameDataMgr::purge();
    }

    // The requests sent and not answered, as act, mod and args.
    struct Sent {
        std::string act, mod, args;
    };
    std::vector<Sent> sent() const {
        std::vector<Sent> out;
        for (const auto& s : backend_->open()) {
            kvdev::Form form;
            if (!kvdev::decodeForm(s.transfer.body, form)) continue;
            out.push_back({form["act"], form["mod"], form["args"]});
        }
        return out;
    }
    // Answers the oldest open request and plays the frame that delivers it.
    void answer(const std::string& body) {
        ASSERT_TRUE(backend_->completeOldest(body));
        frames(1);
    }

    CChatMgr* chat() { return CChatMgr::getInst(); }
    // The window, opened (slid in) and settled.
    CChatMainPanel* openWindow() {
        chat()->ShowChatPanel(true);
        CChatMainPanel* panel = chat()->GetChatPanel();
        if (panel && !panel->isOpen()) panel->toggle();
        frames(20);
        return panel;
    }
    static std::vector<std::string> cellTexts(CChatMainPanel* panel) {
        std::vector<std::string> out;
        for (CChatCellPanel* cell : panel->getCells()) {
            auto* text = dynamic_cast<kv::ui::Label*>(cell->findChildByName("chat_info_tx"));
            out.push_back(text ? text->getStringValue() : "?");
        }
        return out;
    }
    static std::string labelText(kv::ui::Widget* root, const char* name) {
        auto* label = dynamic_cast<kv::ui::Label*>(root ? root->findChildByName(name) : nullptr);
        return label ? label->getStringValue() : "<none>";
    }
    // The message box on screen ("" when none).
    static std::string boxText() {
        CMsgBox* box = CMessageBox::GetInst()->getBox();
        return box ? box->getContent() : std::string();
    }

    static std::string calls() {
        std::string v = global("table.concat(calls, ',')");
        kv::ScriptHost::instance().executeString("calls = {}");
        return v;
    }

    kv::Layer*& hostLayer = host;
    kv::LogCapture log;
};

}  // namespace chattest
