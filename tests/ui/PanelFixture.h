/*
 * Gives panel tests a running scene, small layouts in a temporary folder, a recording audio engine
 * and a trace of what panels hear. SetUp prepares files, caches and scripts before it makes the
 * panel manager on the host layer, since showing a panel needs them; TearDown removes the manager
 * first, while they still exist. The trace is one list for all panels of a test, so it also shows
 * the order of events between panels.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Classes/data/GameDataMgr.h"
#include "Classes/ui/IBasePanel.h"
#include "Classes/ui/JsonLoader.h"
#include "Classes/ui/SceneObject.h"
#include "Classes/ui/root_ui_impl.h"
#include "engine/audio/Audio.h"
#include "engine/audio/null/NullAudioEngine.h"
#include "engine/director/Director.h"
#include "engine/files/FileSystem.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/log/LogCapture.h"
#include "engine/scene/Scene.h"
#include "engine/script/ScriptHost.h"
#include "engine/texture/TextureCache.h"
#include "tests/support/TempDir.h"

namespace paneltest {

// What the test panels heard, in order ("A:init", "B:show", ...).
inline std::vector<std::string>& trace() {
    // A static inside an inline function is one object for the whole program, so all files that
    // include this header share the list.
    static std::vector<std::string> lines;
    return lines;
}
inline int countOf(const std::string& line) {
    int n = 0;
    for (const auto& l : trace()) n += l == line;
    return n;
}

// A native panel over a small layout of the test folder: "panel/<name>.json", a full-window
// panel with a button named "<name>_btn" and, for the scroll-focus panel, a map.
class TracePanel : public IBasePanel {
public:
    TracePanel(std::string name, bool ordered = true) : name_(std::move(name)), ordered_(ordered) {}
    // Deletion of the panel object is traced apart from ":destroyed", which marks the end of its
    // widget tree, so a test can tell one from the other.
    ~TracePanel() override { trace().push_back(name_ + ":deleted"); }
    std::string GetPanelName() override { return name_; }
    std::string GetPanelResPath() override { return "panel/" + name_ + ".json"; }
    bool isOrdered() override { return ordered_; }
    void Init() override { trace().push_back(name_ + ":init"); }
    void OnShow() override { trace().push_back(name_ + ":show"); }
    void OnHide() override { trace().push_back(name_ + ":hide"); }
    void OnOverlapped() override { trace().push_back(name_ + ":overlapped"); }
    void onPanelDestroyed(kv::Ref* object) override {
        // The base class must handle the event too; the trace line follows once it has done so.
        IBasePanel::onPanelDestroyed(object);
        trace().push_back(name_ + ":destroyed");
    }

private:
    std::string name_;
    bool ordered_;
};

// PANELTEST_PANEL(PanelA, "A", true) defines PanelA, which reads panel/A.json, and PanelAHolder.
// The default constructor lets a holder make the panel without arguments.
#define PANELTEST_PANEL(Class, Name, Ordered)  \
    struct Class : paneltest::TracePanel {     \
        Class() : TracePanel(Name, Ordered) {} \
    };                                         \
    using Class##Holder = SceneObject<Class>

// A running scene with a host layer that the panel manager uses, the sample pack and a test
// folder on the file search, the recording sound backend, a fresh script state with a guide and
// a chat function that count their calls.
class PanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        kv::Director::instance().reset();
        scene = kv::Scene::create();
        host = kv::Layer::create();
        scene->addChild(host);
        kv::Director::instance().runWithScene(scene);
        auto engine = std::make_unique<kv::NullAudioEngine>();
        // kv::Audio takes ownership in the next step, so the pointer is fetched first; it is good
        // until TearDown sets another engine.
        audio = engine.get();
        kv::Audio::setEngine(std::move(engine));

        saved_ = kv::FileSystem::instance().searchPaths();
        kv::FileSystem::instance().setSearchPaths({dir.path(), KV_SOURCE_DIR "/content"});
        // Tests reuse names such as panel/A.json and may rewrite a file, so files and layouts
        // cached by an earlier test have to go before anything is loaded.
        kv::FileSystem::instance().purgeCache();
        CGameDataMgr::purge();
        JsonLoader::sharedLoader()->clean();
        for (const char* name : {"A", "B", "C", "CMainScenePanel", "U", "player-guide-panel-in-lua",
                                 "L1", "L2", "Base"})
            layout(name);

        kv::ScriptHost::instance().reset();
        // The guide is only written to disk here and has to be loaded by its user, while the chat
        // function below is defined at once. "guideClosed or 0" keeps the count if the file runs
        // again.
        dir.write("ceremony/data/player_guide_data.lua",
                  "guideClosed = guideClosed or 0\n"
                  "function closePlayerGuidePanelAPI() guideClosed = guideClosed + 1 end\n");
        kv::ScriptHost::instance().addSearchPath(dir.path());
        kv::ScriptHost::instance().executeString(
            "chatClosed = 0 function ChatMainPanel_closePanelAndHide() chatClosed = chatClosed + 1 "
            "end");

        // An earlier manager would still refer to the previous host layer, so it is dropped and a
        // new one is set up on this host.
        CUIManager::purgeInstance();
        ui = CUIManager::GetInstance();
        ui->Init(host, "");
        // Cleared last, so that lines written during the setup do not count.
        trace().clear();
    }
    void TearDown() override {
        CUIManager::purgeInstance();
        JsonLoader::sharedLoader()->clean();
        CGameDataMgr::purge();
        kv::ScriptHost::instance().reset();
        // The search paths are process-wide and name a folder that goes away with this test, so
        // the earlier ones are put back.
        kv::FileSystem::instance().setSearchPaths(saved_);
        kv::FileSystem::instance().purgeCache();
        kv::TextureCache::instance().removeAllTextures();
        kv::Audio::setEngine(nullptr);
        kv::Director::instance().reset();
        // Removing the manager can still make panels write lines, so the list is emptied after
        // that.
        trace().clear();
    }

    // panel/<name>.json: a full-window panel with one button.
    void layout(const std::string& name) {
        // For "A" this writes a 960x640 root named "A" with a touchable button "A_btn" at 100,100.
        dir.write("panel/" + name + ".json",
                  R"({"textures":[],"designWidth":960,"designHeight":640,"widgetTree":
                  {"classname":"Panel","options":{"name":")" +
                      name +
                      R"(","x":0,"y":0,"scaleX":1,"scaleY":1,"rotation":0,"visible":true,
                  "opacity":255,"anchorPointX":0,"anchorPointY":0,"width":960,"height":640},
                  "children":[{"classname":"Button","options":{"name":")" +
                      name +
                      R"(_btn","x":100,"y":100,"scaleX":1,"scaleY":1,"rotation":0,
                  "visible":true,"opacity":255,"touchAble":true}}]}})");
    }

    // With the default step, 60 frames make one second: frames(45) moves time on by 0.75 s.
    static void frames(int n, double dt = 1.0 / 60.0) {
        for (int i = 0; i < n; ++i) kv::Director::instance().mainLoop(dt);
    }
    static int scriptNumber(const char* global) {
        lua_State* L = kv::ScriptHost::instance().state();
        lua_getglobal(L, global);
        // A global that is missing or not a number reads as 0, so a check for 0 does not prove
        // that the global exists.
        int v = static_cast<int>(lua_tointeger(L, -1));
        lua_pop(L, 1);
        return v;
    }
    // A tap at the middle of the widget.
    static void tap(kv::ui::Widget* w) {
        // The rectangle is taken once, so the release lands where the press did even if the widget
        // reacts to the press by moving or scaling.
        const kv::Rect r = w->getWorldRect();
        auto& touches = kv::TouchDispatcher::instance();
        touches.touchBegan(1, r.getMidX(), r.getMidY());
        touches.touchEnded(1, r.getMidX(), r.getMidY());
    }
    // The tag must belong to an existing layer, as the result is used without a null check.
    bool visible(int tag) const { return ui->getLayerByTag(tag)->isVisible(); }

    kvtest::TempDir dir;
    kv::Scene* scene = nullptr;
    kv::Layer* host = nullptr;
    CUIManager* ui = nullptr;
    kv::NullAudioEngine* audio = nullptr;
    kv::LogCapture log_;

private:
    // Search paths from before the test, for TearDown to restore.
    std::vector<std::string> saved_;
};

}  // namespace paneltest
