// The formation panel on the sample layouts: cards and the stored line-up, the head count, the
// quick formation, a drag from the list with real touches, and saving when it closes.
#include "Classes/battle/BattleGrid.h"
#include "Classes/player/PlayerCore.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ScrollView.h"
#include "tests/formation/FormationFixture.h"

namespace {

using formationtest::FormationTest;

std::string text(kv::ui::Widget* w) {
    if (auto* label = dynamic_cast<kv::ui::Label*>(w)) return label->getStringValue();
    return "<none>";
}

// Five sample heroes with fight forces of their own (ids 1..5 of the sample role table).
const std::vector<formationtest::Hero> kHeroes = {
    {1, 2100}, {2, 1500}, {3, 1200}, {4, 3000}, {5, 900}};

class PanelTest : public FormationTest {
protected:
    void SetUp() override {
        FormationTest::SetUp();
        addHeroes(kHeroes);
    }
    std::vector<int> listed(const CEmbattlePanelBG* panel) const {
        std::vector<int> out;
        for (const CChooseRolePanel* card : panel->getListCards()) out.push_back(card->getHeroId());
        return out;
    }
};

TEST_F(PanelTest, TheStoredLineUpStandsOnItsSlotsAndTheRestFillsTheList) {
    CUserdata::GetInst()->SetTeam({1, 0, 3});  // shorter than nine: the rest is empty
    CEmbattlePanelBG* panel = open();
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(panel->getLegionLayer(), nullptr);
    EXPECT_TRUE(IsEmbattleUiInAction());
    EXPECT_EQ(slots(panel->getLegionLayer()), (std::vector<int>{1, 0, 3, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(panel->getLegionLayer()->getRoomMax(), 4);       // level 12
    EXPECT_EQ(listed(panel), (std::vector<int>{2, 4, 5, 0}));  // the empty card last
    EXPECT_EQ(panel->findCardByHero(1)->getLegion()->getPosition(), calcLegionPosByIndex(0));
    EXPECT_TRUE(panel->findCardByHero(3)->getLegion()->isVisible());
    EXPECT_FALSE(panel->findCardByHero(2)->getLegion()->isVisible());
    // The list stacks from its top; the summary shows the line-up; the total is the player's.
    const float top = panel->getList()->getInnerContainerSize().height;
    EXPECT_EQ(panel->findCardByHero(2)->getPosition().y, top - 122);
    EXPECT_EQ(panel->findCardByHero(4)->getPosition().y, top - 244);
    EXPECT_EQ(text(panel->getTotalForceLabel()), std::to_string(PlayerCore::getPlayerFightForce()));
    EXPECT_EQ(text(panel->getSummaryRow(0)), "2100");
    EXPECT_EQ(text(panel->getSummaryRow(0)->findChildByName("role_name_tx")), "Guan Yu");
    EXPECT_EQ(text(panel->getSummaryRow(1)), "1200");
    EXPECT_EQ(text(panel->getSummaryRow(2)), "");
    EXPECT_EQ(CEmbattleMgr::GetInst()->GetWidget("teamseting_btn"), panel->getQuickButton());
    EXPECT_EQ(CEmbattleMgr::GetInst()->GetWidget("close_btn"), panel->getCloseButton());
    EXPECT_EQ(CEmbattleMgr::GetInst()->GetWidget("go_tavern_btn"), nullptr);
    // Positions for the window: the close button in its corner, the list at the left edge.
    EXPECT_EQ(panel->getCloseButton()->getPosition(), kv::Vec2(1136, 640));
    EXPECT_EQ(panel->GetRawPanel()->findChildByName("role_pl")->getPosition(), kv::Vec2(0, 50));
}

TEST_F(PanelTest, TheHeadCountShowsTheLimitAndTheLevelOfTheNextOne) {
    struct Case {
        int level;
        const char* max;
        bool limitShown;
        const char* limit;
        const char* image;
    };
    // level.dat: 2 up to level 4, 3 from 5, 4 from 10, 5 from 15, ..., 7 from 25.
    const Case cases[] = {
        {4, "2", true, "5", CEmbattlePanelBG::kPeopleNumImage},
        {12, "4", true, "15", CEmbattlePanelBG::kPeopleNumImage},
        {14, "4", true, "15", CEmbattlePanelBG::kPeopleNumImage},
        {25, "7", false, nullptr, CEmbattlePanelBG::kPeopleMaxImage},
        {30, "7", false, nullptr, CEmbattlePanelBG::kPeopleMaxImage},
    };
    for (const Case& c : cases) {
        setLevel(c.level);
        CUserdata::GetInst()->SetTeam({4, 1});
        CEmbattlePanelBG* panel = open();
        ASSERT_NE(panel, nullptr);
        kv::ui::Widget* root = panel->GetRawPanel();
        EXPECT_EQ(text(root->findChildByName("people_la")), "2") << c.level;
        EXPECT_EQ(text(root->findChildByName("maxnum_la")), c.max) << c.level;
        kv::ui::Widget* limit = root->findChildByName("lv_limit_la");
        EXPECT_EQ(limit->isVisible(), c.limitShown) << c.level;
        if (c.limit) EXPECT_EQ(text(limit), c.limit) << c.level;
        auto* bg = dynamic_cast<kv::ui::ImageView*>(root->findChildByName("people_bg_img"));
        ASSERT_NE(bg, nullptr);
        EXPECT_EQ(bg->getImagePath(), c.image) << c.level;
        CEmbattleMgr::GetInst()->HidePanel();
        frames(30);
    }
}

TEST_F(PanelTest, QuickFormationFillsFreeSlotsWithTheStrongestUpToTheLimit) {
    CUserdata::GetInst()->SetTeam({0, 0, 0, 0, 0, 0, 0, 0, 3});
    CEmbattlePanelBG* panel = open();
    ASSERT_NE(panel, nullptr);
    LegionLayer* layer = panel->getLegionLayer();
    CEmbattleMgr::GetInst()->ClickQuickEmbattle();
    // Limit 4 at level 12: hero 3 stands already; 4 (3000), 1 (2100), 2 (1500) fill slots
    // 0, 1, 2 in that order; 5 (900) stays in the list.
    EXPECT_EQ(slots(layer), (std::vector<int>{4, 1, 2, 0, 0, 0, 0, 0, 3}));
    EXPECT_EQ(listed(panel), (std::vector<int>{5, 0}));
    // They start at (-200, H / 2) and arrive in 0.15 s.
    EXPECT_EQ(panel->findCardByHero(4)->getLegion()->getPosition(), kv::Vec2(-200, 320));
    frames(15);
    EXPECT_EQ(panel->findCardByHero(4)->getLegion()->getPosition(), calcLegionPosByIndex(0));
    EXPECT_EQ(CEmbattleMgr::GetInst()->getActiveCount(), 4);
    // Attack order by slot; the summary by fight force; the total of those on the field.
    EXPECT_EQ(panel->findCardByHero(4)->getAttackOrder(), "First");
    EXPECT_EQ(panel->findCardByHero(3)->getAttackOrder(), "Fourth");
    EXPECT_EQ(text(panel->getSummaryRow(0)), "3000");
    EXPECT_EQ(text(panel->getSummaryRow(3)), "1200");
    EXPECT_EQ(text(panel->getSummaryRow(4)), "");
    EXPECT_EQ(text(panel->getTotalForceLabel()), "7800");
    EXPECT_EQ(text(panel->GetRawPanel()->findChildByName("people_la")), "4");
    // A full field: nothing changes, no prompt.
    CEmbattleMgr::GetInst()->ClickQuickEmbattle();
    EXPECT_EQ(slots(layer), (std::vector<int>{4, 1, 2, 0, 0, 0, 0, 0, 3}));
    EXPECT_EQ(listed(panel), (std::vector<int>{5, 0}));
    EXPECT_TRUE(prompts().empty());
}

// Records the card's touch events and the field's events in one sequence.
TEST_F(PanelTest, DraggingACardOntoTheFieldPutsItsLegionOnTheSlot) {
    CUserdata::GetInst()->SetTeam({1, 2, 3});
    CEmbattlePanelBG* panel = open();
    ASSERT_NE(panel, nullptr);
    CChooseRolePanel* card = panel->findCardByHero(4);
    ASSERT_TRUE(card->isVisible());
    std::vector<std::string> order;
    card->getTouchArea()->addTouchEventListener([&](kv::ui::Widget*, kv::ui::TouchEventType t) {
        order.push_back("card " + std::to_string(int(t)) + (card->isDragging() ? " dragging" : ""));
    });
    const float innerY = panel->getList()->getInnerContainer()->getPosition().y;
    const kv::Rect r = card->getTouchArea()->getWorldRect();
    const kv::Vec2 start(r.getMidX(), r.getMidY());
    const kv::Vec2 target = calcLegionPosByIndex(4);  // free
    auto& touches = kv::TouchDispatcher::instance();
    touches.touchBegan(0, start.x, start.y);
    touches.touchMoved(0, start.x + 30, start.y + 4);    // still over the card
    touches.touchMoved(0, start.x + 200, start.y + 40);  // right of the card: the drag starts
    EXPECT_TRUE(card->isDragging());
    EXPECT_TRUE(card->getLegion()->isVisible());
    touches.touchMoved(0, target.x, target.y + 60);
    // The legion hangs half its height under the finger.
    EXPECT_EQ(card->getLegion()->getPosition(), kv::Vec2(target.x, target.y));
    touches.touchEnded(0, target.x, target.y);
    order.push_back(std::string("slot 4: ") +
                    std::to_string(panel->getLegionLayer()->getSlotLegion(4)
                                       ? panel->getLegionLayer()->getSlotLegion(4)->GetRoleId()
                                       : 0));
    // Began, moves (the last two while dragging), then the release away from the card, which
    // the widget layer reports as a cancel: the drop.
    EXPECT_EQ(order, (std::vector<std::string>{"card 0", "card 1", "card 1 dragging",
                                               "card 1 dragging", "card 3", "slot 4: 4"}));
    EXPECT_FALSE(panel->isInList(card));
    EXPECT_EQ(listed(panel), (std::vector<int>{5, 0}));
    EXPECT_TRUE(card->getShadow()->isVisible());
    // The list did not scroll along once the legion was pulled out.
    EXPECT_NEAR(panel->getList()->getInnerContainer()->getPosition().y, innerY, 5);
    frames(15);
    EXPECT_EQ(card->getLegion()->getPosition(), target);
    EXPECT_EQ(text(panel->GetRawPanel()->findChildByName("people_la")), "4");
}

TEST_F(PanelTest, AVerticalDragOnACardScrollsTheListAndLeavesTheFieldAlone) {
    CEmbattlePanelBG* panel = open();  // nobody on the field: five cards and the empty one
    ASSERT_NE(panel, nullptr);
    ASSERT_GT(panel->getList()->getInnerContainerSize().height, panel->getList()->getSize().height);
    CChooseRolePanel* card = panel->getListCards().front();
    const float innerY = panel->getList()->getInnerContainer()->getPosition().y;
    const kv::Rect r = card->getTouchArea()->getWorldRect();
    auto& touches = kv::TouchDispatcher::instance();
    touches.touchBegan(0, r.getMidX(), r.getMidY());
    for (int i = 1; i <= 6; ++i) touches.touchMoved(0, r.getMidX(), r.getMidY() + 20 * i);
    EXPECT_FALSE(card->isDragging());
    EXPECT_FALSE(card->getLegion()->isVisible());
    touches.touchEnded(0, r.getMidX(), r.getMidY() + 120);
    EXPECT_GT(panel->getList()->getInnerContainer()->getPosition().y, innerY + 50);
    EXPECT_EQ(slots(panel->getLegionLayer()), std::vector<int>(kFormationSlots, 0));
    EXPECT_TRUE(panel->isInList(card));
}

TEST_F(PanelTest, ClosingSavesAChangedLineUpWithTheExactArguments) {
    CUserdata::GetInst()->SetTeam({1, 2, 3});
    CEmbattlePanelBG* panel = open();
    ASSERT_NE(panel, nullptr);
    // Unchanged: no request, and the panel goes.
    CEmbattleMgr::GetInst()->ClickClose();
    EXPECT_TRUE(requests().empty());
    frames(30);
    EXPECT_FALSE(IsEmbattleUiInAction());

    panel = open();
    CEmbattleMgr::GetInst()->ClickQuickEmbattle();  // hero 4 onto slot 3
    CEmbattleMgr::GetInst()->ClickClose();
    EXPECT_EQ(requests(),
              (std::vector<std::string>{
                  "save_team/battle "
                  R"({"team":{"0":1,"1":2,"2":3,"3":4,"4":0,"5":0,"6":0,"7":0,"8":0}})"}));
    EXPECT_EQ(CUserdata::GetInst()->GetTeam(), (std::vector<int>{1, 2, 3}));  // not yet
    takeCalls();
    answer(R"({"code":0})");
    EXPECT_EQ(CUserdata::GetInst()->GetTeam(), (std::vector<int>{1, 2, 3, 4, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(has(takeCalls(), "CityScene:updatePlayerInfo"));
    EXPECT_EQ(prompts(), (std::vector<std::string>{"Formation saved.@16,209,19"}));
    frames(30);
    EXPECT_FALSE(IsEmbattleUiInAction());
}

TEST_F(PanelTest, ARefusedSaveLeavesTheStoredLineUpAsItWas) {
    CUserdata::GetInst()->SetTeam({1, 2, 3});
    open();
    CEmbattleMgr::GetInst()->ClickQuickEmbattle();
    CEmbattleMgr::GetInst()->ClickClose();
    ASSERT_EQ(requests().size(), 1u);
    takeCalls();
    answer(R"({"code":5,"desc":"no such hero"})");
    EXPECT_EQ(CUserdata::GetInst()->GetTeam(), (std::vector<int>{1, 2, 3}));
    const auto calls = takeCalls();
    EXPECT_TRUE(has(calls, "ErrorMsgPromptAPI 5 no such hero"));
    EXPECT_FALSE(has(calls, "CityScene:updatePlayerInfo"));
    EXPECT_TRUE(prompts().empty());
    frames(30);
    EXPECT_FALSE(IsEmbattleUiInAction());
}

TEST_F(PanelTest, AFieldWithNobodyOrABusyConnectionKeepsThePanelOpen) {
    CUserdata::GetInst()->SetTeam({1});
    CEmbattlePanelBG* panel = open();
    ASSERT_NE(panel, nullptr);
    LegionLayer* layer = panel->getLegionLayer();
    layer->checkLegionOut(panel->findCardByHero(1)->getLegion());
    frames(12);
    CEmbattleMgr::GetInst()->ClickClose();
    EXPECT_TRUE(requests().empty());
    ASSERT_NE(CMessageBox::GetInst()->getBox(), nullptr);
    frames(30);
    EXPECT_TRUE(IsEmbattleUiInAction());
    CMessageBox::GetInst()->Hide();
    frames(30);

    // Another request is out: the save cannot go, the panel stays and says so.
    CEmbattleMgr::GetInst()->ClickQuickEmbattle();
    CMessageMgr::GetInst()->RequestPost("http://game.test/game", "get", "mine", "{}", nullptr,
                                        nullptr);
    ASSERT_EQ(requests().size(), 1u);
    EXPECT_FALSE(CEmbattleMgr::GetInst()->DoRequestSave());
    CEmbattleMgr::GetInst()->ClickClose();
    EXPECT_EQ(requests().size(), 1u);
    frames(30);
    EXPECT_TRUE(IsEmbattleUiInAction());
    EXPECT_EQ(prompts(),
              (std::vector<std::string>{
                  "The formation is not saved yet: close it again in a moment.@230,45,40"}));
    // Once it is back the close saves.
    answer(R"({"code":0})");
    CEmbattleMgr::GetInst()->ClickClose();
    ASSERT_EQ(requests().size(), 1u);
    EXPECT_EQ(requests()[0].substr(0, 16), "save_team/battle");
}

TEST_F(PanelTest, AnEmptyCardOffersTheBagWhileSeatsAreFree) {
    CEmbattlePanelBG* panel = open();
    ASSERT_NE(panel, nullptr);
    CChooseRolePanel* empty = panel->getEmptyCard();
    ASSERT_NE(empty, nullptr);  // level 12: 11 seats, 5 heroes
    ASSERT_NE(empty->getGetRoleButton(), nullptr);
    EXPECT_TRUE(empty->getGetRoleButton()->isVisible());
    EXPECT_FALSE(empty->getTouchArea()->isVisible());  // nothing to drag
    EXPECT_EQ(panel->getListCards().back(), empty);
    panel->getList()->jumpToBottom();  // six cards: the last is below the view
    frames(1);
    ASSERT_TRUE(empty->isVisible());
    const kv::Rect r = empty->getGetRoleButton()->getWorldRect();
    auto& touches = kv::TouchDispatcher::instance();
    takeCalls();
    touches.touchBegan(0, r.getMidX(), r.getMidY());
    touches.touchEnded(0, r.getMidX(), r.getMidY());
    // No hero cards in the bag.
    EXPECT_EQ(prompts(), (std::vector<std::string>{"No hero cards in the bag.@230,45,40"}));
    EXPECT_TRUE(takeCalls().empty());
}

}  // namespace
