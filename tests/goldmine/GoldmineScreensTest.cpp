// The gold mine screens: countdowns, the overview's cards and level band, the inside view's
// slate for empty and held pits, page turns, and a pit's truce and full marks.
#include <gtest/gtest.h>

#include "Classes/data/LocalText.h"
#include "Classes/data/TextFormat.h"
#include "Classes/goldmine/CDTimeUtil.h"
#include "Classes/goldmine/GoldMan2.h"
#include "Classes/goldmine/GoldMasterBackground.h"
#include "Classes/goldmine/GoldMineViewPanel.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Panel.h"
#include "tests/goldmine/GoldmineFixture.h"

namespace {

// The fixture's SetUp puts the server clock at this moment. Timers in the page answers are offsets
// from it, so the seconds a pit has been held can be read straight off the test data.
constexpr int kNow = minetest::MineTest::kNow;

class GoldmineScreensTest : public minetest::MineTest {
protected:
    // The mine is a singleton, so pages and panels from one test would carry into the next if it
    // stayed. It is purged before the base teardown, while the fixture is still up.
    void TearDown() override {
        GoldMan2::purgeInstance();
        MineTest::TearDown();
    }
    static GoldMan2* mine() { return GoldMan2::GetInst(); }
    // A page answer: pit 1 empty, pit 2 a lord's since `timer`, pit 3 the player's.
    static std::string page(int p, int timer = kNow - 600) {
        // Neither "gold" nor "lost" is in this answer, so opening a page leaves the player's gold
        // and pit record alone. Owner 42 is the player, and the keys of "mines" are positions
        // counted from 1.
        return R"({"code":0,"data":{"page":)" + std::to_string(p) +
               R"(,"lefts":{"5":2,"7":1},"mines":{"1":{"owner":-1},"2":{"owner":900102,)"
               R"("level":20,"timer":)" +
               std::to_string(timer) +
               R"(,"output":40,"name":"Lu Bu","headpic":"10001"},)"
               R"("3":{"owner":42,"level":12,"timer":)" +
               std::to_string(kNow - 100) + R"(,"output":0,"name":"Liu Xuande","headpic":"1"}}}})";
    }
    static std::string label(kv::ui::Widget* root, const char* name) {
        auto* l = root ? dynamic_cast<kv::ui::Label*>(root->findChildByName(name)) : nullptr;
        return l ? l->getStringValue() : "<none>";
    }
    // A missing widget reads as hidden, so only a true result proves that the name exists.
    static bool visible(kv::ui::Widget* root, const char* name) {
        kv::ui::Widget* w = root ? root->findChildByName(name) : nullptr;
        return w && w->isVisible();
    }
    static std::string image(kv::ui::Widget* root, const char* name) {
        auto* i = root ? dynamic_cast<kv::ui::ImageView*>(root->findChildByName(name)) : nullptr;
        return i ? i->getImagePath() : "<none>";
    }
    // Needs the panel's fetch to go out, since answer() fails with no request open; the same page
    // asked again within 2 s of its answer would be left to the poll. The 30 frames, half a
    // second, let the panel settle before a slot is chosen.
    GoldMasterBackground* openInside(int p) {
        mine()->ShowGoldMasterPanel(p);
        answer(page(p));
        frames(30);
        return mine()->GetMasterPanel();
    }
};

TEST_F(GoldmineScreensTest, CountdownShowsHoursUnwrappedAndCallsBackASecondAfterZero) {
    // 90061 is 25 x 3600 + 61, so the hours run past 24 and no day is split off.
    EXPECT_EQ(CCDTimeUtil::FormatTime(90061), "25:01:01");
    EXPECT_EQ(CCDTimeUtil::FormatTime(0), "00:00:00");
    kv::ui::Panel* parent = kv::ui::Panel::create();
    CCDTimeUtil* big = CCDTimeUtil::CreateMe(90061, parent, nullptr);
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(big->getLabel()->getStringValue(), "25:01:01");
    EXPECT_EQ(big->getLabel()->getFontName(), "DroidSansFallback.ttf");
    EXPECT_FALSE(big->isCounting());  // not in the scene yet

    int calls = 0;
    CCDTimeUtil* cd = CCDTimeUtil::CreateMe(2, parent, [&] { ++calls; });
    host->addChild(parent);  // entering the scene starts both
    EXPECT_TRUE(cd->isCounting());
    // The steps add up to 0.6, 1.2, 2.2, 2.7 and 3.2 s. The text drops only when a whole second is
    // complete, and the callback needs a third second after the two that were set.
    frame(0.6f);
    EXPECT_EQ(cd->getLabel()->getStringValue(), "00:00:02");
    frame(0.6f);
    EXPECT_EQ(cd->getLabel()->getStringValue(), "00:00:01");
    frame(1.0f);
    EXPECT_EQ(cd->getLabel()->getStringValue(), "00:00:00");
    EXPECT_EQ(cd->GetCDTime(), 0);
    frame(0.5f);
    EXPECT_EQ(calls, 0);
    frame(0.5f);
    EXPECT_EQ(calls, 1);  // one second after the zeros
    EXPECT_FALSE(cd->isCounting());
    frames(3, 1.0f);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(big->GetCDTime(), 90061 - 6);  // 6.2 s so far
    // Set again, it counts again.
    cd->SetCDTime(1);
    EXPECT_TRUE(cd->isCounting());
    // The first second takes 1 to 0 and the next one calls back, so the callback given at creation
    // serves every restart.
    frames(2, 1.0f);
    EXPECT_EQ(calls, 2);
    // Leaving the host gives up the host's reference; this one keeps the parent, and the
    // countdowns under it, alive for the last check.
    kv::RefPtr<kv::ui::Panel> keep(parent);
    parent->removeFromParentAndCleanup(false);
    EXPECT_FALSE(big->isCounting());  // leaving the scene stops it
}

TEST_F(GoldmineScreensTest, OverviewCardsAndTheLevelBand) {
    // The player holds pit 3 of page 7: the type 5 card is "here".
    self->InitGoldmine(
        kv::JsonDocument::parse(R"({"occupied":1,"occupying":{"id":7,"level":70,"pos":3}})"));
    mine()->OpenSvPanel();
    ASSERT_EQ(sent().size(), 1u);
    EXPECT_EQ(sent()[0].args.getInt("id"), 7);
    answer(page(7));
    GoldMineViewPanel* view = mine()->GetSvPanel();
    ASSERT_NE(view, nullptr);
    // Page 7 belongs to type 5, so "here" follows the type of the held page and not the page
    // number. Capture and retreat exclude each other on a card.
    for (int t = 1; t <= 5; ++t) {
        GoldmineCard* card = view->getCard(t);
        ASSERT_NE(card, nullptr) << t;
        EXPECT_EQ(card->isHere(), t == 5) << t;
        EXPECT_EQ(visible(card, "capture_btn"), t != 5) << t;
        EXPECT_EQ(visible(card, "retreat_btn"), t == 5) << t;
    }
    GoldmineCard* here = view->getCard(5);
    ASSERT_NE(here->getCountdown(), nullptr);
    // The occupation period is 8 hours, 28800 s, and the page answer has the player's pit held for
    // 100 s: 28700 s remain.
    EXPECT_EQ(here->getCountdown()->GetCDTime(), 8 * 3600 - 100);
    // The second line of a card changes its meaning: gold piled up on the held type, pits left on
    // the others.
    EXPECT_EQ(label(here, "goldmine_info_2_tx"),
              getLocalStringValue("E_STR_GOLDMINE_LEIJI_GOLD_NAME"));
    // 1200 x 1.60 an hour for 100 s at level 12: 53 gold.
    EXPECT_EQ(label(here, "goldmine_num_2_tx"), "53");
    EXPECT_EQ(label(view->getCard(2), "goldmine_info_2_tx"),
              getLocalStringValue("E_STR_GOLDMINE_LEFT_MINE_NAME"));
    EXPECT_EQ(label(view->getCard(5), "goldmine_num_1_tx"), "1920");
    EXPECT_EQ(image(view->getCard(3), "goldmine_ico"),
              "uires/ui_3rd/common/function/goldmine/goldmine3.png");
    // Mine level 70: the big band.
    EXPECT_EQ(label(view->GetRawPanel(), "lv_tx"), FormatLocalText("E_STR_GOLDMINE_BIG_LV", 70));
    // The band is the ten levels around the value: 35 gives 30 to 39. From 70 on it has no upper
    // end, which is why 69 and 70 are both tried below.
    EXPECT_EQ(GoldMineViewPanel::LevelBandText(35),
              FormatLocalText("E_STR_GOLDMINE_LEVEL", 30, 39));
    EXPECT_EQ(GoldMineField::LevelBandText(70), "Lv70+");
    EXPECT_EQ(GoldMineField::LevelBandText(69), "Lv60-Lv69");
}

TEST_F(GoldmineScreensTest, TheSlateForEmptyOwnAndOthersPits) {
    self->InitGoldmine(
        kv::JsonDocument::parse(R"({"occupied":1,"occupying":{"id":2,"level":12,"pos":3}})"));
    GoldMasterBackground* inside = openInside(2);
    ASSERT_NE(inside, nullptr);
    kv::ui::Widget* root = inside->GetRawPanel();

    // Slots count from 0 and positions from 1, so slot 1 is the pit under key "2".
    inside->onSelectSlot(1);  // pit 2: a lord's
    EXPECT_EQ(inside->getAction(), GoldMasterBackground::kPlunder);
    EXPECT_EQ(label(root, "role_name_tx"), "Lu Bu");
    EXPECT_EQ(label(root, "addup_label"), getLocalStringValue("E_STR_GOLDMINE_ROB_GOLD_NAME"));
    ASSERT_NE(inside->getCountdown(), nullptr);
    EXPECT_EQ(inside->getCountdown()->GetCDTime(), 8 * 3600 - 600);
    // Type 2 at level 20: 540 x 2.05 = 1107 an hour; 600 s make 184, plus 40: 224, 12 % shown.
    EXPECT_EQ(inside->getShownAmount(), 224 * 12 / 100);
    EXPECT_TRUE(visible(root, "addup_gold_tx"));
    EXPECT_EQ(image(root, "rob_img"), "uires/ui_3rd/common/function/goldmine/plunder.png");

    // Chosen straight after a held pit on purpose: the countdown, amount and labels that pit left
    // on the slate must go.
    inside->onSelectSlot(0);  // pit 1: empty
    EXPECT_EQ(inside->getAction(), GoldMasterBackground::kOccupy);
    EXPECT_EQ(inside->getCountdown(), nullptr);
    EXPECT_FALSE(visible(root, "addup_gold_tx"));
    EXPECT_FALSE(visible(root, "addup_label"));
    EXPECT_FALSE(visible(root, "time_label"));
    EXPECT_EQ(label(root, "role_name_tx"), getLocalStringValue("E_STR_EMPTY_GOLDMINE"));
    EXPECT_EQ(image(root, "rob_img"), "uires/ui_3rd/common/function/goldmine/occupy.png");

    inside->onSelectSlot(2);  // pit 3: the player's own
    EXPECT_EQ(inside->getAction(), GoldMasterBackground::kLeave);
    EXPECT_EQ(image(root, "rob_img"), "uires/ui_3rd/common/function/goldmine/retreat.png");
    // Acts on the slot chosen last. For the player's own pit that is only the question; leaving
    // waits for a yes.
    inside->runAction();
    EXPECT_EQ(box(), getLocalStringValue("E_STR_CHE_JUN"));
    CMessageBox::GetInst()->Hide();

    inside->onSelectSlot(13);
    EXPECT_TRUE(log_.contains("Error slot index"));
    // The pages end at 10, so 11 is the first one past them. As with the slot above, the bad index
    // is logged and the test carries on.
    inside->updateFieldStatus(11);
    EXPECT_TRUE(log_.contains("Impossible !"));
}

TEST_F(GoldmineScreensTest, PageTurnsFetchOnlyOtherPages) {
    GoldMasterBackground* inside = openInside(5);
    ASSERT_NE(inside, nullptr);
    EXPECT_EQ(inside->getCurrentPage(), 5);
    // The page view counts from 0, so index 4 is page 5 and index 5 below is page 6.
    inside->onPageTurned(4);  // page 5 again: the mine is on it
    EXPECT_TRUE(sent().empty());
    // Three seconds clear the 2 s spacing between fetches, so it can't hold back the request
    // expected next.
    CUserdata::GetInst()->setServerTime(kNow + 3);
    inside->onPageTurned(5);
    ASSERT_EQ(sent().size(), 1u);
    EXPECT_EQ(sent()[0].args.getInt("id"), 6);
    EXPECT_EQ(inside->getCurrentPage(), 6);
    answer(page(6));
    GoldMineField* field = inside->getField(6);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(label(field, "district_label"), getLocalStringValue("E_STR_GOLDMINE_DISTRICT_6"));
    EXPECT_EQ(label(field, "lv_tx"), "Lv10-Lv19");
}

TEST_F(GoldmineScreensTest, APitsTruceEndsAndItFillsUp) {
    // Pit 2 of page 1 (type 1, truce 1800 s, level 20: 720 an hour, cap 2160) held 1790 s.
    GoldMasterBackground* inside = openInside(1);
    ASSERT_NE(inside, nullptr);
    // Written straight into the mine's data, with no request. The screen shows it only after
    // updateFieldStatus redraws the page.
    mine()->getData().replacePage(
        1, kv::JsonDocument::parse(R"({"2":{"owner":900102,"level":20,"timer":)" +
                                   std::to_string(kNow - 1790) + R"(,"output":1700}})"));
    inside->updateFieldStatus(1);
    GoldMineSlot* slot = inside->getField(1)->getSlot(1);
    ASSERT_NE(slot, nullptr);
    EXPECT_TRUE(slot->isNoWar());
    EXPECT_TRUE(inside->getField(1)->isSlotNoWar(1));
    EXPECT_TRUE(visible(slot, "mianzhan_ico"));
    // 1790 s at 720 an hour make 358, and with the 1700 stored that is 2058, under the cap of
    // 2160.
    EXPECT_FALSE(slot->isFullShown());
    // Exactly 1800 s since the timer: the truce is over at its full length, not a second later.
    // The frames that follow let the slot's own countdown notice without another
    // updateFieldStatus.
    CUserdata::GetInst()->setServerTime(kNow + 10);
    frames(2, 1.0f);
    EXPECT_FALSE(slot->isNoWar());
    EXPECT_FALSE(visible(slot, "mianzhan_ico"));
    EXPECT_FALSE(slot->isFullShown());  // 1700 + 360
    // 1700 + 2390 s x 720 / 3600 = 2178: the cap is reached.
    CUserdata::GetInst()->setServerTime(kNow + 600);
    frames(2, 1.0f);
    EXPECT_TRUE(slot->isFullShown());
    EXPECT_TRUE(visible(slot, "full_ico"));
    // An empty pit shows no marks and no countdown.
    mine()->getData().replacePage(1, kv::JsonDocument::parse(R"({"2":{"owner":-1}})"));
    // The slot fetched earlier is checked again, so the redraw has to update the same widget and
    // not replace it.
    inside->updateFieldStatus(1);
    EXPECT_FALSE(visible(slot, "time_bg_ico"));
    EXPECT_EQ(slot->getCountdown(), nullptr);
    EXPECT_TRUE(visible(slot, "occupy_btn"));
}

}  // namespace

namespace {

// The player's record starts without a pit, so card 1 offers the capture even though the page
// answer shows owner 42 at position 3.
TEST_F(GoldmineScreensTest, CardButtonsSendTheirActions) {
    mine()->OpenSvPanel();
    answer(page(1));
    frames(60);
    GoldMineViewPanel* view = mine()->GetSvPanel();
    ASSERT_NE(view, nullptr);
    GoldmineCard* card = view->getCard(1);
    tap(card->findChildByName("capture_btn"));
    ASSERT_EQ(sent().size(), 1u);
    EXPECT_EQ(sent()[0].act, "occupy_rand");
    // The fixture's scripts leave 3 free occupations, so the request goes out unasked with cash 0.
    // It names the type as "quality" and no position, since the server picks the pit.
    EXPECT_EQ(sent()[0].args.toString(), R"({"quality":1,"cash":0})");
    answer(R"({"code":0,"data":{"occupied":1,"occupying":{"id":1,"level":12,"pos":1},"page":1,)"
           R"("mines":{"1":{"owner":42,"level":12,"timer":1767000000}}}})");
    // Held now: the card offers the retreat, which asks first.
    EXPECT_TRUE(card->isHere());
    frames(2);
    tap(card->findChildByName("retreat_btn"));
    EXPECT_EQ(box(), getLocalStringValue("E_STR_CHE_JUN"));
    // The question is put away unanswered, so nothing is sent and the pit stays held; the raid's
    // request is then the only one open.
    CMessageBox::GetInst()->Hide();
    frames(30);
    // The raid button goes into the type's first page.
    tap(view->getCard(3)->findChildByName("despoil_btn"));
    ASSERT_EQ(sent().size(), 1u);
    EXPECT_EQ(sent()[0].args.toString(), R"({"id":3})");
}

}  // namespace
