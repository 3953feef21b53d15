// The city panel on the sample pack's layout: start-up, the ticks, plates and lights, the farm's
// timing, the birds and the battle button's arrow.
#include <gtest/gtest.h>

#include <deque>

#include "Classes/net/CMessageMgr.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "tests/city/CityFixture.h"

namespace {

using citytest::CityTest;
using citytest::Globals;
using kv::ui::Widget;

TEST_F(CityTest, StartUpRunsTheFramesScriptsAndWiresEveryBuilding) {
    CMainScenePanel* panel = showCity();
    ASSERT_NE(panel, nullptr);
    // takeCalls hands over the record and empties it, so later checks see only newer calls.
    std::vector<std::string> calls = takeCalls();
    const std::vector<std::string> opening = {
        "installPlayerInfo widget _mainCityPlayerInfo true 1",
        "installPlugIns widget _mainCityPlugin1 true",
        "installLeftBottom widget _mainCityLeftBottom", "createLoudSpeakPanel widget",
        "ChatMainPanel:show",
        // The full status poll: level 10 reaches the rank (8) but not the daily task (15).
        "RankMgr:sendMainRequest",
        // Then the show step.
        "updateState_CurrencyFrame _mainCityPlugin1 false false false true",
        "updateState_PlayerInfoFrame _mainCityPlayerInfo false false false", "checkFood",
        "checkGold", "checkRank", "checkRongLian", "checkBag", "checkHero", "checkDragonBall",
        "checkShopRole", "ChatMainPanel_updateCloseBtnVis",
        "updateVisibilityByLevelRestrict_CurrencyFrame _mainCityPlugin1", "mainsceneOnShowAPI"};
    // The whole list is compared, so an extra call or a changed order fails as well as a missing
    // one.
    EXPECT_EQ(calls, opening);

    struct Row {
        const char* name;
        int tag, z;
        const char* script;
    };
    const Row rows[] = {{"sogo_icon_btn", 3, 5, "onClickGoldMine"},
                        {"ring_icon_btn", 12, 4, "onClickRank"},
                        {"legion_btn", 0, 0, "onClickLegion"},
                        {"activity_icon_btn", 7, 1, "onClickActivity"},
                        {"pavilion_icon_btn", 5, 1, "onClickTavern"},
                        {"heavy_icon_btn", 6, 5, "onClickTower"},
                        {"training_icon_btn", 8, 5, "onClickTrain"},
                        {"smelt_btn", 9, 5, "onClickRongLian"},
                        {"shop_btn", 2, 5, "onClickShop"}};
    for (const Row& r : rows) {
        // The cast gives null both for a name that is not found and for a widget that is no
        // button; either ends the test before the pointer is used.
        auto* b = dynamic_cast<kv::ui::Button*>(CMainSceneMgr::GetInst()->GetWidget(r.name));
        ASSERT_NE(b, nullptr) << r.name;
        EXPECT_EQ(b->getActionTag(), r.tag) << r.name;
        EXPECT_EQ(b->getWidgetZOrder(), r.z) << r.name;
        EXPECT_EQ(b->getSoundId(), CMainScenePanel::kClickSound) << r.name;
    }
    kv::ui::Button* farm = panel->GetFarmBtn();
    ASSERT_NE(farm, nullptr);
    EXPECT_EQ(farm->getWidgetZOrder(), 1);
    EXPECT_TRUE(farm->isLongPressEnabled());
    // The farm and battle buttons are reachable both by name through the manager and by the
    // panel's own getters, and both ways have to lead to the same widget.
    EXPECT_EQ(CMainSceneMgr::GetInst()->GetWidget("farm_btn"), farm);
    EXPECT_EQ(CMainSceneMgr::GetInst()->GetWidget("duplicate"), panel->GetDuplicateBtn());
    EXPECT_NE(panel->GetDuplicateBtn(), nullptr);
    // GetWidget knows fewer names than the layout has: city_bg_img is found by GetChilderByName
    // below but gives null here.
    for (const char* none : {"embattle", "city_icon_btn", "conmmanders_icon_btn", "city_bg_img"})
        EXPECT_EQ(CMainSceneMgr::GetInst()->GetWidget(none), nullptr) << none;

    // The five effects on their buildings.
    EXPECT_EQ(effects,
              (std::vector<std::string>{"gold", "tavern", "smelt_fire", "smelt_smoke", "sakura"}));
    // Birds fly above everything on the background, over its whole size.
    Widget* bg = panel->GetChilderByName("city_bg_img");
    // The layer is used right after this, so a missing one ends the test.
    ASSERT_NE(panel->getBirdLayer(), nullptr);
    EXPECT_EQ(panel->getBirdLayer()->getParent(), bg);
    EXPECT_EQ(panel->getBirdLayer()->getWidgetZOrder(), 999);
    EXPECT_EQ(panel->getBirdLayer()->getContentSize(), bg->getContentSize());
    EXPECT_EQ(bg->getWidgetZOrder(), -1);
    // The battle button sits in the frame image.
    EXPECT_EQ(panel->getRightBottomFrame()->getRoot()->getParent(),
              panel->GetChilderByName("city_img"));
}

TEST_F(CityTest, BuildingReleasesRunTheirScriptFunctions) {
    CMainScenePanel* panel = showCity();
    ASSERT_NE(panel, nullptr);
    const std::pair<const char*, const char*> rows[] = {{"sogo_icon_btn", "onClickGoldMine"},
                                                        {"ring_icon_btn", "onClickRank"},
                                                        {"legion_btn", "onClickLegion"},
                                                        {"activity_icon_btn", "onClickActivity"},
                                                        {"pavilion_icon_btn", "onClickTavern"},
                                                        {"heavy_icon_btn", "onClickTower"},
                                                        {"training_icon_btn", "onClickTrain"},
                                                        {"smelt_btn", "onClickRongLian"},
                                                        {"shop_btn", "onClickShop"}};
    for (const auto& [name, fn] : rows) {
        // Drops the calls of showing the city or of the row before, so that the tap alone accounts
        // for what is recorded.
        takeCalls();
        tap(panel->GetBuilding(name));
        EXPECT_EQ(takeCalls(), std::vector<std::string>{fn}) << name;
    }
    tap(panel->GetDuplicateBtn());
    EXPECT_EQ(takeCalls(), std::vector<std::string>{"onClickDuplicate"});
    // Opening the pavilion from code runs the same script function as a tap on its button.
    CMainSceneMgr::GetInst()->ClickOpenPavilion();
    EXPECT_EQ(takeCalls(), std::vector<std::string>{"onClickTavern"});
}

TEST_F(CityTest, PlatesAreHiddenAndGreyBelowTheirOpeningLevel) {
    CMainScenePanel* panel = showCity();
    ASSERT_NE(panel, nullptr);
    struct Row {
        const char* plate;
        bool grey;  // level 10
    };
    // At level 10 the mine (12), tower (25) and training (18) plates are grey. Rank (8) is open,
    // and so is legion (10), because an equal level is enough.
    const Row rows[] = {{"mine_title_bg_ico", true},     {"rank_title_bg_ico", false},
                        {"legion_title_bg_ico", false},  {"equip_title_bg_ico", false},
                        {"tavern_title_bg_ico", true},   {"tower_title_bg_ico", true},
                        {"training_title_bg_ico", true}, {"smelt_title_bg_ico", false},
                        {"shop_title_bg_ico", false},    {"farm_title_bg_ico", false}};
    for (const Row& r : rows) {
        auto* plate = dynamic_cast<kv::ui::ImageView*>(panel->getPlate(r.plate));
        ASSERT_NE(plate, nullptr) << r.plate;
        // Plates start hidden whether or not their building is open; grey and visible are
        // independent states.
        EXPECT_FALSE(plate->isVisible()) << r.plate;
        EXPECT_EQ(plate->getWidgetZOrder(), 200) << r.plate;
        EXPECT_EQ(plate->isGray(), r.grey) << r.plate;
        // The title is a picture of its own on the plate, so it has to be greyed along with it.
        auto* title = dynamic_cast<kv::ui::ImageView*>(plate->findChildByName("title_ico"));
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->isGray(), r.grey) << r.plate;
    }
    // Reaching the level brings the colours back.
    setLevel(30);
    panel->GreyBuildingPlates();
    EXPECT_FALSE(static_cast<kv::ui::ImageView*>(panel->getPlate("mine_title_bg_ico"))->isGray());

    // Names on demand: the town's plate is only ever hidden.
    Widget* town = panel->GetChilderByName("town_title_bg_ico");
    ASSERT_NE(town, nullptr);
    // The order matters here. The first show leaves the town's plate as it was, the hide takes it
    // away, and the second show brings back the others but not the town's.
    CMainSceneMgr::GetInst()->ShowBuildsName();
    EXPECT_TRUE(panel->getPlate("mine_title_bg_ico")->isVisible());
    EXPECT_TRUE(town->isVisible());  // as the layout made it
    CMainSceneMgr::GetInst()->HideBuildsName();
    EXPECT_FALSE(town->isVisible());
    EXPECT_FALSE(panel->getPlate("shop_title_bg_ico")->isVisible());
    CMainSceneMgr::GetInst()->ShowBuildsName();
    EXPECT_FALSE(town->isVisible());
    EXPECT_TRUE(panel->getPlate("shop_title_bg_ico")->isVisible());
}

TEST_F(CityTest, NewLightsTurnOnTheirPlateAndStopWhenHidden) {
    CMainScenePanel* panel = showCity();
    ASSERT_NE(panel, nullptr);
    CMainSceneMgr* city = CMainSceneMgr::GetInst();
    Widget* plate = panel->getPlate("mine_title_bg_ico");
    Widget* light = plate->findChildByName("light_ico");
    Widget* mark = plate->findChildByName("new_ico");
    city->showMineFlag();
    EXPECT_TRUE(light->isVisible());
    EXPECT_TRUE(mark->isVisible());
    // 30 frames of 1/60 s turn the light by 90 degrees, which makes a full turn every two seconds.
    // The tolerance of one degree allows for rounding over the frames.
    frames(30, 1.0 / 60);  // half a second: a quarter turn
    EXPECT_NEAR(light->getRotation(), 90.0f, 1.0f);
    city->hideMineFlag();
    EXPECT_FALSE(light->isVisible());
    EXPECT_FALSE(mark->isVisible());
    // Hiding alone would leave the turning action running on an unseen light; it has to be stopped
    // too.
    EXPECT_EQ(light->getNumberOfRunningActions(), 0u);

    auto* farmMark = dynamic_cast<kv::ui::ImageView*>(
        panel->getPlate("farm_title_bg_ico")->findChildByName("new_ico"));
    ASSERT_NE(farmMark, nullptr);
    // The argument picks the picture of the mark: true shows the full point, false the ordinary
    // new mark.
    city->showFoodFlag(true);
    EXPECT_EQ(farmMark->getImagePath(), "uires/ui_3rd/common/image/full_point.png");
    city->showFoodFlag(false);
    EXPECT_EQ(farmMark->getImagePath(), "uires/ui_3rd/common/image/new_point.png");
    // Gold and hero lights have no plate.
    city->showGoldFlag();
    city->showHeroFlag();
}

TEST_F(CityTest, TheCheckTickRunsTheChecksTheLevelAllows) {
    CMainScenePanel* panel = showCity();
    ASSERT_NE(panel, nullptr);
    struct Case {
        int level;
        bool pending;
        std::vector<std::string> checks;
    };
    // Level 12 adds the mine check to those of level 10, and level 30 passes every opening level.
    // A pending harvest drops only the food and gold checks. Level 1 is below rank's 8 but still
    // gets food, gold and checkRongLian.
    const Case cases[] = {
        {10, false, {"checkFood", "checkGold", "checkRank", "checkRongLian"}},
        {12, false, {"checkFood", "checkGold", "checkMine", "checkRank", "checkRongLian"}},
        {30,
         false,
         {"checkFood", "checkGold", "checkTower", "checkMine", "checkRank", "checkRongLian",
          "checkFreeSolicit", "checkTrain"}},
        {30,
         true,
         {"checkTower", "checkMine", "checkRank", "checkRongLian", "checkFreeSolicit",
          "checkTrain"}},
        {1, false, {"checkFood", "checkGold", "checkRongLian"}}};
    for (const Case& c : cases) {
        setLevel(c.level);
        panel->SetHarvestFlag(c.pending);
        // Clears whatever the level and flag changes recorded, so the list holds the checks of one
        // tick.
        takeCalls();
        // Called directly, so the rows do not depend on the tick's interval.
        panel->checkBuildingStatus();
        EXPECT_EQ(takeCalls(), c.checks) << c.level << " " << c.pending;
    }
}

TEST_F(CityTest, ANonPositiveCheckIntervalRunsEveryThirtySecondsWhileShown) {
    Globals g;
    g.checkInterval = 0;
    // Written before the city is shown, so that the panel schedules its tick from the new value.
    writeGlobals(g);
    CMainScenePanel* panel = showCity();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->areTicksScheduled());
    takeCalls();
    // With an interval of 0 the tick falls back to 30 seconds: nothing after 29 one-second frames,
    // and a check once two more bring it to 31.
    frames(29, 1.0);
    EXPECT_FALSE(has(takeCalls(), "checkFood"));
    frames(2, 1.0);
    EXPECT_TRUE(has(takeCalls(), "checkFood"));

    // Hidden, the ticks stop; shown again, the same panel comes back with them.
    HideUiObject(CMainSceneMgr::GetInst()->GetSceneObj(), 0);
    EXPECT_FALSE(panel->areTicksScheduled());
    takeCalls();
    // 40 seconds is longer than the interval, so a tick still scheduled would show up here.
    frames(40, 1.0);
    EXPECT_FALSE(has(takeCalls(), "checkFood"));
    // The panel is kept and not built again, so showing it has to schedule the ticks that hiding
    // stopped.
    EXPECT_EQ(showCity(), panel);
    EXPECT_TRUE(panel->areTicksScheduled());
}

TEST_F(CityTest, TheFarmHarvestsOnlyAfterSixMinutes) {
    CMainScenePanel* panel = showCity();
    ASSERT_NE(panel, nullptr);
    // No server in this test: the harvest request fails and the farm can be tried again.
    CGlobalData::GetInst()->setGameServerUrl("http://127.0.0.1:9/");
    CUserdata::GetInst()->setServerTime(1000);
    // 1000 - 640 is exactly 360 seconds, and that is not yet enough: the harvest needs more than
    // six minutes.
    CUserdata::GetInst()->setFarmTime(640);
    panel->onFarmTouched(kv::Vec2(10, 20));
    EXPECT_FALSE(panel->GetHarvestFlag());
    // The shared request manager is still free, so the early touch sent nothing.
    EXPECT_TRUE(CMessageMgr::GetInst()->isReady());
    // The touch position is kept even when the harvest is turned down.
    EXPECT_EQ(panel->getAnimationStartPos(), kv::Vec2(10, 20));

    // One second less makes it 361 seconds, and the same touch now starts a harvest.
    CUserdata::GetInst()->setFarmTime(639);
    // Plates start hidden, so without this the check that the touch hides the plate would pass by
    // itself.
    panel->getPlate("farm_title_bg_ico")->setVisible(true);
    panel->onFarmTouched(kv::Vec2(30, 40));
    EXPECT_TRUE(panel->GetHarvestFlag());
    // The harvest uses the shared request manager, which stays busy until the request ends.
    EXPECT_FALSE(CMessageMgr::GetInst()->isReady());
    EXPECT_FALSE(panel->getPlate("farm_title_bg_ico")->isVisible());
    // While pending the farm and city checks rest.
    takeCalls();
    panel->checkBuildingStatus();
    EXPECT_FALSE(has(takeCalls(), "checkFood"));
}

// The coming random values, taken from the front. It is global because the random source is a
// plain function and cannot carry state; each test fills it before use.
std::deque<int> g_dice;
// An empty queue gives the lowest value allowed. The range checks catch a value that reaches the
// wrong roll, for example when the panel rolls in another order than the test assumes.
int fixedRandom(int lo, int hi) {
    int v = g_dice.empty() ? lo : g_dice.front();
    if (!g_dice.empty()) g_dice.pop_front();
    EXPECT_GE(v, lo);
    EXPECT_LE(v, hi);
    return v;
}

TEST_F(CityTest, OneFlockOfBirdsAtATimeOnAnyBackgroundHeight) {
    CMainScenePanel* panel = showCity();
    ASSERT_NE(panel, nullptr);
    CMainScenePanel::setRandom(&fixedRandom);
    const kv::Size size = panel->getBirdLayer()->getContentSize();  // 1136 x 640
    // 39 or less: no flock.
    g_dice = {39};
    panel->birdTick();
    EXPECT_TRUE(panel->getFlyingBirds().empty());
    // Side 1 with both followers: x in 400 .. h - 200.
    g_dice = {40, 1, 420, 80, 60};
    panel->birdTick();
    ASSERT_EQ(panel->getFlyingBirds().size(), 3u);
    EXPECT_EQ(panel->getFlyingBirds()[0]->getPosition(), kv::Vec2(420, 0));
    EXPECT_EQ(panel->getFlyingBirds()[0]->getScale(), 1.5f);
    // Followers start at a fixed offset from the leader's (420, 0): this one at +24, -30 and the
    // next at +50, -14.
    EXPECT_EQ(panel->getFlyingBirds()[1]->getPosition(), kv::Vec2(444, -30));
    EXPECT_EQ(panel->getFlyingBirds()[2]->getPosition(), kv::Vec2(470, -14));
    EXPECT_EQ(panel->getFlyingBirds()[2]->getScale(), 1.2f);
    // Another tick while they fly does nothing.
    g_dice = {90, 2, 200, 90, 90};
    panel->birdTick();
    EXPECT_EQ(panel->getFlyingBirds().size(), 3u);
    // All five values are left, so the tick returned before its first roll.
    EXPECT_EQ(g_dice.size(), 5u);
    // They land at (0, start x) at 60 units a second: the longest flight is about 11 s.
    frames(12 * 10, 0.1);
    EXPECT_TRUE(panel->getFlyingBirds().empty());
    // Landed birds have to leave the layer too and not just the list, or nodes would pile up with
    // each flock.
    EXPECT_EQ(panel->getBirdLayer()->getChildrenCount(), 0u);

    // Side 2 on a background lower than 800: the range 200 .. h - 600 is empty and gives 200.
    g_dice = {50, 2, 10};
    panel->birdTick();
    ASSERT_EQ(panel->getFlyingBirds().size(), 1u);
    EXPECT_EQ(panel->getFlyingBirds()[0]->getPosition(), kv::Vec2(size.width, 200));
    frames(20 * 10, 0.1);
    EXPECT_TRUE(panel->getFlyingBirds().empty());
}

TEST_F(CityTest, TheBattleArrowPausesOneSecondTwiceThenThreeToFive) {
    CMainScenePanel* panel = showCity();
    ASSERT_NE(panel, nullptr);
    CMainScenePanel::setRandom(&fixedRandom);
    CRightBottomFrame* frame = panel->getRightBottomFrame();
    ASSERT_NE(frame, nullptr);
    // Only the third pause of each round takes a value, so two are enough for six calls.
    g_dice = {4, 3};
    std::vector<float> pauses;
    // Six calls make two full rounds, which shows that the count of short pauses starts again
    // after the long one: 1, 1, 4, then 1, 1, 3.
    for (int i = 0; i < 6; ++i) pauses.push_back(frame->nextArrowPause());
    EXPECT_EQ(pauses, (std::vector<float>{1, 1, 4, 1, 1, 3}));
}

}  // namespace
