/*
 * Drives the panel manager, message box, prompts and sounds from script code, then checks the
 * outcome from both sides: script globals read back as text through eval, and the native
 * singletons with the recording audio engine. SetUp opens the game bindings on the fresh script
 * state of the base fixture, and TearDown quiets the singletons before the base fixture takes its
 * parts away. A value that a later eval needs is stored in a script global, because a local ends
 * with the chunk that run executes.
 */
#include <gtest/gtest.h>

#include "Classes/app/bindings/GameBindings.h"
#include "Classes/ui/MessageBox.h"
#include "Classes/util/Snd.h"
#include "Classes/util/SoundMgr.h"
#include "engine/base/AutoreleasePool.h"
#include "tests/support/ScriptEval.h"
#include "tests/ui/PanelFixture.h"

namespace {

// The panel framework and the sounds through the script state, as the scripts use them.
class PanelBindingsTest : public paneltest::PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        // The base SetUp resets the script host, so the bindings can only be opened after it.
        ASSERT_TRUE(openGameBindings());
    }
    void TearDown() override {
        // These singletons outlive a test, so the box, the delayed sounds and the music are
        // stopped while the panel manager and the audio engine of this test still exist.
        CMessageBox::GetInst()->Hide();
        Snd::deactivateSndEffect();
        CSoundMgr::GetInst()->StopGameBGM();
        PanelTest::TearDown();
    }
    void run(const std::string& code) {
        // A fatal assertion leaves only this helper: after a failing script the calling test goes
        // on, and the streamed code shows which script it was.
        ASSERT_TRUE(kv::ScriptHost::instance().executeString(code)) << code;
    }
    // The value of `expr` (or the error it raised) as text.
    static std::string eval(const std::string& expr) { return kvtest::evalProtected(expr); }
};

// Panel B has no handlers, so every line in events comes from A, including what A hears when B
// covers and uncovers it.
TEST_F(PanelBindingsTest, AScriptPanelHearsItsEvents) {
    run(R"(
        events = {}
        local function note(e) return function() events[#events + 1] = e end end
        holderA = SceneObjEx:createObj('panel/A.json', 'script-a', false, false, true)
        local panel = holderA:getPanelObj()
        panel:registerInitHandler(note('init'))
        panel:registerOnShowHandler(note('first show'))
        panel:registerOnShowHandler(note('show'))
        panel:registerOnHideHandler(note('hide'))
        panel:registerOnDestroyHandler(note('destroy'))
        panel:registerOnOverlappedHandler(note('overlapped'))
        panel:registerForceUpdateHandler(note('update'))
        local ui = CUIManager:GetInstance()
        ui:ShowObject(holderA, 0, 0)
        holderB = SceneObjEx:createObj('panel/B.json', 'script-b', false, false, true)
        ui:ShowObject(holderB, 0, 0)
        UiMgr:updateDistributes()
        present = tostring(ui:IsPanelPresent('script-a')) .. tostring(ui:IsPanelPresent('zz'))
        ui:HideObject(holderB, 0)
        ui:HideObject(holderA, 0)
        events = table.concat(events, ',')
    )");
    // The init handler is registered after createObj and still hears its event, so init belongs to
    // the first show. The second show handler replaces the first one, hence no 'first show'.
    // Showing B gives overlapped, updateDistributes reaches A even while it is covered, hiding B
    // gives A a second show, and hiding A ends with hide and destroy.
    EXPECT_EQ(eval("events"), "init,show,overlapped,update,show,hide,destroy");
    EXPECT_EQ(eval("present"), "truefalse");
    // The hide destroyed the panel, so the holder, a global that still exists, has none to hand
    // out.
    EXPECT_EQ(eval("holderA:getPanelObj()"), "nil");
}

// Each registration that should have no effect is mixed with one that should, so a wrong one shows
// up in shown or taps.
TEST_F(PanelBindingsTest, HandlersCanBeDroppedAndTapsGoToNamedChildren) {
    run(R"(
        taps = 0
        holder = SceneObjEx:createObj('panel/A.json', 'script-a', false, false, true)
        panel = holder:getPanelObj()
        panel:registerOnShowHandler(function() shown = true end)
        panel:unregisterOnShowHandler()
        CUIManager:GetInstance():ShowObject(holder, 0, 0)
        panel:registerScriptTapHandler('A_btn', function(w) taps = taps + 1 end)
        panel:registerScriptTapHandler('nothing', function() taps = 100 end)
        panel:registerScriptTapHandler('A_btn', nil)
        button = panel:GetChilderByName('A_btn')
    )");
    // The handler was dropped before ShowObject, so shown was not assigned and reads as nil.
    EXPECT_EQ(eval("tostring(shown)"), "nil");
    auto* panel = CUIManager::GetInstance()->getShownPanel("script-a");
    ASSERT_NE(panel, nullptr);
    tap(panel->GetChilderByName("A_btn"));
    // One tap counts once: registering nil for A_btn leaves the earlier handler in place, and the
    // handler for a child that does not exist has not run, or taps would be 100.
    EXPECT_EQ(eval("taps"), "1");
    // Both calls must give the script values that compare equal for the same widget, or scripts
    // could not test for identity.
    EXPECT_EQ(eval("panel:GetRawPanel() == panel:GetSelf()"), "true");
    EXPECT_EQ(eval("panel:GetChilderByTag(12345)"), "nil");
    // A wrong argument raises a script error, which eval returns as text; the search is for the
    // method name only, so the rest of the message may change.
    EXPECT_NE(eval("panel:registerOnShowHandler(3)")
                  .find("error in function "
                        "'registerOnShowHandler'"),
              std::string::npos);
    EXPECT_NE(eval("CUIManager:GetInstance():ShowObject('x', 0, 0)")
                  .find("error in function "
                        "'ShowObject'"),
              std::string::npos);
}

// A script that keeps a closed panel gets an error naming the method it called, not the glue
// function behind it.
TEST_F(PanelBindingsTest, AClosedPanelsErrorNamesTheScriptMethod) {
    run(R"(
        holder = SceneObjEx:createObj('panel/A.json', 'script-a', false, false, true)
        panel = holder:getPanelObj()
        CUIManager:GetInstance():ShowObject(holder, 0, 0)
        CUIManager:GetInstance():HideObject(holder, 0)
    )");
    // Draining the pool lets go of whatever the hide left in it, so the stale script value is used
    // only after the pending releases have run.
    kv::AutoreleasePool::instance().drain();
    ASSERT_EQ(eval("holder:getPanelObj()"), "nil");
    const std::string err = eval("panel:registerScriptTapHandler('A_btn', function() end)");
    // The arguments are valid here, so the complaint has to be about the receiver, and under the
    // name that the script wrote.
    EXPECT_NE(err.find("invalid 'self' in function 'registerScriptTapHandler'"), std::string::npos)
        << err;
    EXPECT_NE(eval("panel:registerOnShowHandler(function() end)")
                  .find("invalid 'self' in function 'registerOnShowHandler'"),
              std::string::npos);
}

// The first half checks the fitting to the window, the second half which cache answers when the
// layout file changes under the same name.
TEST_F(PanelBindingsTest, ReloadReadsTheLayoutAgainAndAdaptFillsTheWindow) {
    dir.write("panel/adapt.json", R"({"textures":[],"designWidth":960,"designHeight":640,
        "widgetTree":{"classname":"Panel","options":{"name":"root","scaleX":1,"scaleY":1,
        "visible":true,"anchorPointX":0,"anchorPointY":0,"width":960,"height":640},
        "children":[{"classname":"ImageView","options":{"name":"bg","scaleX":1,"scaleY":1,
        "visible":true,"fileNameData":{"path":"uires/ui_3rd/common/bg/panel_frame.png"}}}]}})");
    run(R"(
        local h = SceneObjEx:createObj('panel/adapt.json', 'adapt', false, false, true)
        h:getPanelObj():setAdaptInfo('bg', 'none')
        CUIManager:GetInstance():ShowObject(h, 0, 0)
        local bg = h:getPanelObj():GetChilderByName('bg')
        adapted = bg:getSize().width .. 'x' .. bg:getSize().height
        CUIManager:GetInstance():HideObject(h, 0)
    )");
    // The layout gives bg no width or height, and nothing in it is called 'none'. The background
    // is still fitted to the 960x640 window, so the second name may be one that is not found.
    EXPECT_EQ(eval("adapted"), "960x640");

    // The cached layout is used until a holder asks for a reload.
    dir.write("panel/adapt.json", R"({"widgetTree":{"classname":"Panel","options":{
        "name":"changed"}}})");
    // With the file cache emptied, an old name that still comes back can only have been kept by
    // the layout loading above it.
    kv::FileSystem::instance().purgeCache();
    // The placeholder takes the third createObj argument, the reload flag. The holder is not
    // shown: GetSelf is enough to build the tree, whose root name tells which version of the file
    // was used.
    const char* build = R"(
        local h = SceneObjEx:createObj('panel/adapt.json', 'adapt', %s, false, true)
        name = h:getPanelObj():GetSelf():getName()
    )";
    // The template has about 140 characters and the flag adds at most three, so 256 bytes hold it;
    // snprintf would cut a longer script short.
    char code[256];
    std::snprintf(code, sizeof code, build, "false");
    run(code);
    EXPECT_EQ(eval("name"), "root");
    std::snprintf(code, sizeof code, build, "true");
    run(code);
    EXPECT_EQ(eval("name"), "changed");
}

// The script goes through the manager calls in one chunk, and the checks after it look at what
// they left behind.
TEST_F(PanelBindingsTest, ManagerServicesAndFreeFunctions) {
    run(R"(
        local holder = SceneObjEx:createObj('panel/A.json', 'kept', false, true, true)
        CUIManager:GetInstance():ShowObject(holder, 0, 0)
        local other = SceneObjEx:createObj('panel/B.json', 'gone', false, false, true)
        CUIManager:GetInstance():ShowObject(other, 0, 0)
        CloseAllPanels()
        kept = tostring(CUIManager:GetInstance():IsPanelPresent('kept')) ..
               tostring(CUIManager:GetInstance():IsPanelPresent('gone'))
        CUIManager:GetInstance():HideAllObjects()
        AddToTopView(kv.ui.Widget:create())
        topView = CUIManager:GetInstance():getTopView() ~= nil
        popGamePrompt('Saved')
        UiMgr:ShakeScreen(0.2, 1.1, 4)
        UiMgr:MoveToTargetBy(10, 0, 0, 1, false)
    )");
    // Apart from layout and name, the two holders differ only in the fourth createObj argument;
    // the one created with true stays present through CloseAllPanels.
    EXPECT_EQ(eval("kept"), "truefalse");
    EXPECT_EQ(eval("topView"), "true");
    ASSERT_NE(CUIManager::GetInstance()->getTopView(), nullptr);
    // One child is the widget given to AddToTopView, the other is the prompt 'Saved'.
    EXPECT_EQ(CUIManager::GetInstance()->getTopView()->getWidgetChildren().size(), 2u);
    // ShakeScreen and MoveToTargetBy leave one running action on the layer between them.
    EXPECT_EQ(CUIManager::GetInstance()->getUiLayer()->getNumberOfRunningActions(), 1u);
    // 40 frames are about 0.67 s, after which the layer must be back at scale 1 and at the origin,
    // or all panels on it would stay displaced.
    frames(40);
    EXPECT_EQ(CUIManager::GetInstance()->getUiLayer()->getScale(), 1.0f);
    EXPECT_EQ(CUIManager::GetInstance()->getUiLayer()->getPosition(), kv::Vec2(0, 0));
}

TEST_F(PanelBindingsTest, MessageBoxesAndPrompts) {
    run(R"(
        confirmed = 0
        CMessageBox:GetInst():Open2(2, 'Join the legion?', function() confirmed = confirmed + 1 end,
                                    'Join', 'Later')
    )");
    CMsgBox* box = CMessageBox::GetInst()->getBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getContent(), "Join the legion?");
    // The tap runs the script callback through the native button, so this covers the whole way
    // from script to box and back.
    tap(box->getOkButton());
    EXPECT_EQ(eval("confirmed"), "1");
    run("CMessageBox:GetInst():Open(1, 'Closed for today')");
    ASSERT_NE(CMessageBox::GetInst()->getBox(), nullptr);
    // Open with kind 1 shows a box without its OK button, while the kind 2 box above had one to
    // tap.
    EXPECT_FALSE(CMessageBox::GetInst()->getBox()->getOkButton()->isVisible());
    // The number 5 stands where the callback belongs, which is refused with an error that names
    // Open2.
    EXPECT_NE(eval("CMessageBox:GetInst():Open2(0, 'x', 5, '', '')")
                  .find("error in function "
                        "'Open2'"),
              std::string::npos);

    run(R"(
        local p = CPrompt:GetInst()
        p:AddPromt('one')
        p:ShowPanel(kv.Color3B(230, 45, 40))
        p:AddPromtWithColor('two', kv.Color3B(0, 255, 0))
        p:ShowPanelEx()
    )");
    // Each of the two show calls adds one prompt to the top view.
    EXPECT_EQ(CUIManager::GetInstance()->getTopView()->getWidgetChildren().size(), 2u);
    // The colour given to ShowPanel selects the failure sound. ShowPanelEx plays nothing, so that
    // sound is still the last one.
    EXPECT_EQ(audio->playedEffects().back(), "Music/effect/e_failiure_effect.ogg");
}

TEST_F(PanelBindingsTest, SoundsAndTheirIds) {
    // Scripts use these ids as plain numeric globals, so their values are pinned in one joined
    // string.
    EXPECT_EQ(eval("E_NONE_BGM .. ',' .. E_CHICK_EFFECT .. ',' .. E_CLOSE_PANEL_EFFECT .. ',' .. "
                   "E_REPLACE_SCENE_EFFECT .. ',' .. E_REDBAG_EFFECT .. ',' .. E_BATTLE_BGM .. "
                   "',' .. E_AEROLITE"),
              "-1,100,110,140,150,1001,10004");
    run(R"(
        local snd = CSoundMgr:GetInst()
        snd:PlayGameBGM(E_CITY_BGM)
        snd:PlayGameBGM(E_CITY_BGM)
        snd:setSoundVolume(0.5)
        volume = snd:getSoundVolume()
        Snd.playSound(0, 'sword.mp3')
        Snd.activateSndEffect()
        Snd.playSound(30, 'late.mp3')
        button = kv.ui.Button:create()
        Snd.addSoundIdToButton(button, E_CLOSE_PANEL_EFFECT)
        snd:onButtonPushed(button)
    )");
    EXPECT_EQ(eval("volume"), "0.5");
    // No frame has run since the call with delay 30, so that sound still waits, while the one with
    // delay 0 went straight to the engine.
    EXPECT_EQ(Snd::SndEffectMgr::getInst()->pendingCount(), 1u);
    std::vector<std::string> calls = audio->callTexts();
    // Asking for the music that is already playing does not start it again: two PlayGameBGM calls
    // give one engine call.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "playBackgroundMusic Music/bgm/city.ogg loop"),
              1);
    // The delayed late.mp3 is missing from the list, and the button plays the sound of the id
    // attached to it.
    EXPECT_EQ(
        audio->playedEffects(),
        (std::vector<std::string>{"Music/Snd/sword.mp3", "Music/effect/e_close_panel_effect.ogg"}));
    run("CSoundMgr:GetInst():StopGameBGM() Snd.deactivateSndEffect()");
    EXPECT_FALSE(Snd::SndEffectMgr::getInst()->isActive());
    // Deactivating drops the waiting sound instead of playing it.
    EXPECT_EQ(Snd::SndEffectMgr::getInst()->pendingCount(), 0u);
}

}  // namespace
