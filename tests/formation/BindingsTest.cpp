// The formation from scripts: the two global functions, the manager's buttons and actions, and
// the sample pack's city button that opens it.
#include <tolua++.h>

#include "Classes/ui/PanelFunctions.h"
#include "tests/formation/FormationFixture.h"
#include "tests/support/ScriptEval.h"

namespace {

// The roster has four heroes with only 1 and 2 on the team, so a quick fill has 3 and 4 left to
// place.
class FormationBindingsTest : public formationtest::FormationTest {
protected:
    void SetUp() override {
        FormationTest::SetUp();
        addHeroes({{1, 2100}, {2, 1500}, {3, 1200}, {4, 3000}});
        CUserdata::GetInst()->SetTeam({1, 2});
    }
    // A script error comes back as text too, so a test can search the result for the name of the
    // failing method.
    static std::string eval(const std::string& expr) { return kvtest::evalProtected(expr); }
};

TEST_F(FormationBindingsTest, ScriptsOpenTheFormationAndUseItsButtons) {
    EXPECT_EQ(eval("IsEmbattleUiInAction()"), "false");
    // Without a panel the manager's widgets are nil.
    EXPECT_EQ(eval("CEmbattleMgr:GetInst():GetWidget('close_btn') == nil"), "true");
    // A bare call need not return anything, so the wrapper function returns true itself; a failing
    // call would give other text.
    EXPECT_EQ(eval("(function() OpenEmbattleUi() return true end)()"), "true");
    frames(30);
    EXPECT_EQ(eval("IsEmbattleUiInAction()"), "true");
    EXPECT_EQ(eval("tolua.type(CEmbattleMgr:GetInst():GetWidget('teamseting_btn'))"),
              "kv::ui::TextButton");
    EXPECT_EQ(eval("CEmbattleMgr:GetInst():GetWidget('go_tavern_btn') == nil"), "true");
    CEmbattlePanelBG* panel = CEmbattleMgr::GetInst()->GetPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(eval("(function() CEmbattleMgr:GetInst():ClickQuickEmbattle() return true end)()"),
              "true");
    // Heroes 1 and 2 keep their squares, then 4 (3000) goes in ahead of 3 (1200); 0 marks an empty
    // square.
    EXPECT_EQ(slots(panel->getLegionLayer()), (std::vector<int>{1, 2, 4, 3, 0, 0, 0, 0, 0}));
    EXPECT_EQ(eval("(function() CEmbattleMgr:GetInst():ClickClose() return true end)()"), "true");
    // The fill and the close together leave a single request.
    EXPECT_EQ(requests().size(), 1u);
    // Wrong types never reach native code.
    EXPECT_NE(eval("CEmbattleMgr:GetInst():GetWidget({})").find("GetWidget"), std::string::npos);
    // The dot call passes nil as self, so the binding has to reject the object itself, not an
    // argument.
    EXPECT_NE(eval("CEmbattleMgr.ClickClose(nil)").find("ClickClose"), std::string::npos);
}

TEST_F(FormationBindingsTest, TheSampleCityButtonOpensTheFormation) {
    kv::ui::Widget* cityImg = kv::ui::Widget::create();
    AddToTopView(cityImg);
    lua_State* L = kv::ScriptHost::instance().state();
    // The script gets a typed pointer without ownership, and the type name must match the one the
    // bindings registered.
    tolua_pushusertype(L, cityImg, "kv::ui::Widget");
    lua_setglobal(L, "cityImg");
    EXPECT_EQ(eval("(function() require('ceremony/panel/embattle/embattle_entry').install(cityImg) "
                   "return true end)()"),
              "true");
    kv::ui::Widget* button = cityImg->findChildByName("city_embattle_btn");
    ASSERT_NE(button, nullptr);
    const kv::Rect r = button->getWorldRect();
    // Begin and end at the same point inside the button make a click, so the whole touch path is
    // tested rather than the handler alone.
    kv::TouchDispatcher::instance().touchBegan(0, r.getMidX(), r.getMidY());
    kv::TouchDispatcher::instance().touchEnded(0, r.getMidX(), r.getMidY());
    frames(30);
    EXPECT_TRUE(IsEmbattleUiInAction());
}

}  // namespace
