#pragma once

#include <gtest/gtest.h>

#include <lua.hpp>
#include <memory>
#include <string>
#include <vector>

#include "Classes/app/bindings/GameBindings.h"
#include "Classes/battle/BattleEntry.h"
#include "Classes/data/GameDataMgr.h"
#include "Classes/net/CGlobalData.h"
#include "Classes/net/CLoadingAction.h"
#include "Classes/net/CMessageMgr.h"
#include "Classes/net/MessageHooks.h"
#include "Classes/player/Userdata.h"
#include "Classes/player/VXObjectManager.h"
#include "Classes/player/VXSelfObject.h"
#include "Classes/ui/JsonLoader.h"
#include "Classes/ui/MessageBox.h"
#include "Classes/ui/root_ui_impl.h"
#include "devserver/FormData.h"
#include "engine/audio/Audio.h"
#include "engine/audio/null/NullAudioEngine.h"
#include "engine/director/Director.h"
#include "engine/files/FileSystem.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/json/JsonDocument.h"
#include "engine/log/LogCapture.h"
#include "engine/net/HttpClient.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/script/ScriptHost.h"
#include "engine/texture/TextureCache.h"
#include "engine/ui/Label.h"
#include "tests/support/RecordingHttpBackend.h"
#include "tests/support/TempDir.h"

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
class MineTest : public ::testing::Test {
protected:
    void SetUp() override {
        kv::Director::instance().reset();
        scene = kv::Scene::create();
        host = kv::Layer::create();
        scene->addChild(host);
        kv::Director::instance().runWithScene(scene);
        kv::Audio::setEngine(std::make_unique<kv::NullAudioEngine>());
        saved_ = kv::FileSystem::instance().searchPaths();
        kv::FileSystem::instance().setSearchPaths(
            {dir.path(), KV_SOURCE_DIR "/content/", KV_BUILD_CONTENT});
        kv::FileSystem::instance().purgeCache();
        CGameDataMgr::purge();
        JsonLoader::sharedLoader()->clean();
        kv::ScriptHost::instance().reset();
        ASSERT_TRUE(openGameBindings());
        ASSERT_TRUE(kv::ScriptHost::instance().executeString(kRecorderScript));
        CUIManager::purgeInstance();
        CUIManager::GetInstance()->Init(host, "");
        registry()->ClearAllObject();
        self = static_cast<CVXSelfObject*>(registry()->CreateVXObject(0, OBJECT_TYPE_SELF));
        self->InitStatus(
            kv::JsonDocument::parse(R"({"level": 12, "gold": 10000, "cash": 100, "vip": 1})"));
        self->InitGoldmine(kv::JsonDocument::parse(R"({"occupied": 0, "cash_occ": 0})"));
        CUserdata::GetInst()->setServerTime(kNow);

        CGlobalData* login = CGlobalData::GetInst();
        login->resetForTests();
        login->setUserID(42);
        login->setOpenID("open-42");
        login->setAuthKey("key-42");
        login->setAuthTime(1700000000);
        login->setGameServerUrl("http://game.test/game");
        MessageHooks::instance().selfObjectExists = [] {
            return CVXObjectManager::GetInst()->GetSelfObject() != nullptr;
        };
        auto backend = std::make_unique<kv::test::RecordingHttpBackend>();
        backend_ = backend.get();
        client_ = std::make_unique<kv::HttpClient>(std::move(backend));
        CMessageMgr::setHttpClient(client_.get());
        SetBattleFieldLoader([this](const kv::JsonValue& report, int skippable, int place, bool) {
            played.push_back(std::to_string(skippable) + " " + std::to_string(place) + " " +
                             report.getString("atk_name"));
        });
    }
    void TearDown() override {
        SetBattleFieldLoader(nullptr);
        CLoadingAction::GetInst()->stop();
        CMessageMgr::purgeInstance();
        client_->shutdown();
        CMessageMgr::setHttpClient(nullptr);
        client_.reset();
        MessageHooks::instance().reset();
        CGlobalData::GetInst()->resetForTests();
        CUIManager::purgeInstance();
        registry()->ClearAllObject();
        JsonLoader::sharedLoader()->clean();
        CGameDataMgr::purge();
        kv::ScriptHost::instance().reset();
        kv::FileSystem::instance().setSearchPaths(saved_);
        kv::FileSystem::instance().purgeCache();
        kv::TextureCache::instance().removeAllTextures();
        kv::Audio::setEngine(nullptr);
        kv::Director::instance().reset();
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
    static void tap(kv::ui::Widget* w) {
        ASSERT_NE(w, nullptr);
        const kv::Rect r = w->getWorldRect();
        auto& touches = kv::TouchDispatcher::instance();
        touches.touchBegan(1, r.getMidX(), r.getMidY());
        touches.touchEnded(1, r.getMidX(), r.getMidY());
    }
    void run(const std::string& code) {
        ASSERT_TRUE(kv::ScriptHost::instance().executeString(code)) << code;
    }
    // A script global as text.
    static std::string global(const std::string& expr) {
        kv::ScriptHost::instance().executeString("__probe = " + expr);
        lua_State* L = kv::ScriptHost::instance().state();
        lua_getglobal(L, "__probe");
        std::string v = lua_isstring(L, -1) ? lua_tostring(L, -1) : luaL_typename(L, -1);
        lua_pop(L, 1);
        return v;
    }
    static CVXObjectManager* registry() { return CVXObjectManager::GetInst(); }
    int gold() const { return self->GetAttrData(E_SELF_ATTR_GOLD); }
    int cash() const { return self->GetAttrData(E_SELF_ATTR_CASH); }

public:
    static constexpr int kNow = 1767000000;

protected:
    kvtest::TempDir dir;
    kv::Scene* scene = nullptr;
    kv::Layer* host = nullptr;
    CVXSelfObject* self = nullptr;
    std::vector<std::string> played;  // "skippable place attacker" per battle handed to the field
    kv::test::RecordingHttpBackend* backend_ = nullptr;
    kv::LogCapture log_;

private:
    std::unique_ptr<kv::HttpClient> client_;
    std::vector<std::string> saved_;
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
