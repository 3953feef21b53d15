/*
 * Checks soldiers, squads and the command queue of a legion in a simulated battle. A typical test
 * builds a legion, copies a unit status into it, appends commands and calls startPump; run then
 * advances the fixture's clock while the fake player logs what the legion reports. Status and
 * player data have to be in place before startPump, because the first command starts inside that
 * call. Timings are written in units, 0.1 s unless a test sets another, and waits are chosen to
 * fall just before or just after an expected moment.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Classes/battle/BattleGrid.h"
#include "Classes/battle/Legion.h"
#include "Classes/battle/SkillEffect.h"
#include "Classes/battle/Soldier.h"
#include "Classes/data/CfgTools.h"
#include "Classes/data/GameDataMgr.h"
#include "Classes/player/VXRoleObject.h"
#include "engine/actions/Actions.h"
#include "engine/label/Label.h"
#include "engine/label/LabelAtlas.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Label.h"
#include "engine/ui/LoadingBar.h"
#include "tests/battle/LegionFixture.h"

namespace {

using kvtest::LegionTest;

// A soldier whose delegate logs what it hears, in order.
struct TraceDelegate : ISoldierEventDelegate {
    // Borrowed, not owned: the vector has to outlive the delegate. The tests pass the fixture's
    // own trace, so delegate calls and callback entries end up in one ordered list.
    std::vector<std::string>* trace;
    explicit TraceDelegate(std::vector<std::string>* t) : trace(t) {}
    void onDemise(CSoldier*) override { trace->push_back("demise"); }
    void onAttackDone(CSoldier*) override { trace->push_back("attack done"); }
};

TEST_F(LegionTest, SoldierAnimationPathsAndRestarts) {
    TraceDelegate delegate(&trace);
    // The fourth argument 20 comes out as rank 15 and in the folder name 115, while the 1 used for
    // the next soldier gives folder 11.
    CSoldier* s = CSoldier::createWithPos(kv::Vec2(42, 55), kRole, 1, 20, 0, false, &delegate);
    scene->addChild(s);
    EXPECT_EQ(s->GetRank(), 15);
    EXPECT_STREQ(s->GetAnimationKey(CSoldier::kAttack), "animation/ours/115/1/attack");
    EXPECT_EQ(s->getAnchorPoint(), kv::Vec2(0.5f, 0));
    EXPECT_EQ(s->GetCurrentActionID(), CSoldier::kStand);

    CSoldier* a = CSoldier::createWithPos(kv::Vec2(), kRole, 1, 1, 0, true, &delegate);
    scene->addChild(a);
    EXPECT_TRUE(a->isFlipX());
    EXPECT_EQ(a->getAnimationName(), "animation/ours/11/1/stand");
    a->DoAction(CSoldier::kAttack);
    run(0.25);
    // Holding a reference keeps the animation's address from being reused, so equal pointers below
    // really mean the same object.
    kv::RefPtr<PosAnimate> first = a->getAnimates().front();
    a->DoAction(CSoldier::kAttack);  // the same attack keeps running
    EXPECT_EQ(a->getAnimates().front().get(), first.get());
    // The clock stands at 0.65 s since the first DoAction, past the 0.6 s attack. Had the second
    // call restarted it, only 0.4 s would have played and nothing would be reported yet.
    run(0.4);  // six frames of 0.1 s: over, back to standing
    EXPECT_EQ(trace, std::vector<std::string>{"attack done"});
    EXPECT_EQ(a->GetCurrentActionID(), CSoldier::kStand);
    EXPECT_EQ(a->getAnimationName(), "animation/ours/11/1/stand");
    // Stand after an attack restarts the stand.
    a->DoAction(CSoldier::kAttack);
    // Kept alive for the same reason: a freed animation could hand its address to the new one and
    // make the inequality fail by chance.
    kv::RefPtr<PosAnimate> attack = a->getAnimates().front();
    a->DoAction(CSoldier::kStand);
    EXPECT_NE(a->getAnimates().front().get(), attack.get());
}

TEST_F(LegionTest, DyingSoldierReportsBeforeItsLegionHearsAndOutlivesItsRemoval) {
    TraceDelegate delegate(&trace);
    CSoldier* s = CSoldier::createWithPos(kv::Vec2(), kRole, 1, 1, 0, false, &delegate);
    // The test's own reference lets the shadow be examined after the dying soldier has taken it
    // out of the scene.
    kv::RefPtr<kv::Sprite> shadow = kv::Sprite::create();
    scene->addChild(shadow.get());
    s->setShadow(shadow.get());
    scene->addChild(s);  // the scene holds the only reference
    // The callback reads the soldier through a raw pointer after its parent has let go of it, so
    // the soldier must keep itself alive until the callback returns.
    s->SetExtActionCallBack([this, s] {
        // Still alive here, though it has left its parent.
        trace.push_back("completed, parent " + std::string(s->getParent() ? "set" : "none"));
    });
    s->DoAction(CSoldier::kDie);
    // Flash and fade take 0.5 + 0.3 = 0.8 s. The first check at 0.75 s must find silence, the
    // second at 0.85 s both reports.
    run(0.75);  // flash 5u, then fade 3u
    EXPECT_TRUE(trace.empty());
    run(0.1);
    // The delegate hears of the death before the completion callback runs; swapping the two would
    // change what a legion knows when the callback comes.
    EXPECT_EQ(trace, (std::vector<std::string>{"demise", "completed, parent none"}));
    EXPECT_EQ(shadow->getParent(), nullptr);
}

TEST_F(LegionTest, SquadLayoutAndDrawingOrder) {
    for (bool home : {true, false}) {
        SCOPED_TRACE(home);
        CLegion* l = makeLegion(home);
        ASSERT_EQ(l->getSoldiers().size(), 5u);
        EXPECT_EQ(l->isFlipped(), !home);
        std::vector<std::pair<int, kv::Vec2>> byZ;
        // Soldiers and shadows are children of the effect holder, not of the legion itself, so
        // their positions and z orders count within that holder.
        for (CSoldier* s : l->getSoldiers()) {
            EXPECT_EQ(s->getParent(), l->getEffectHolder());
            EXPECT_EQ(s->isFlipX(), !home);
            ASSERT_TRUE(s->getShadow());
            EXPECT_EQ(s->getShadow()->getPosition(), s->getPosition() + kv::Vec2(0, 6));
            EXPECT_EQ(s->getShadow()->getLocalZOrder(), -10);
            byZ.push_back({s->getLocalZOrder(), s->getPosition()});
        }
        std::sort(byZ.begin(), byZ.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        // z 10.. from the highest figure down; the list itself keeps its order.
        for (size_t i = 0; i < byZ.size(); ++i) EXPECT_EQ(byZ[i].first, int(10 + i));
        // Lower figures look nearer and so must be drawn later, over those behind them. Equal
        // heights are allowed here; their order is checked separately below.
        for (size_t i = 1; i < byZ.size(); ++i) EXPECT_GE(byZ[i - 1].second.y, byZ[i].second.y);
        // The third soldier-independent input is the flip flag: the first soldier must stand where
        // CalcPos puts index 0 for the mirrored or plain side.
        EXPECT_EQ(l->getSoldiers()[0]->getPosition(), CLegion::CalcPos(0, kRole, 1, 0, !home));
        // The holder's offset is the same for both sides, so mirroring comes from the soldier
        // positions alone.
        EXPECT_EQ(l->getEffectHolder()->getPosition(), kv::Vec2(-75, -20));
    }
    // Equal heights: left to right when flipped, right to left otherwise.
    TraceDelegate delegate(&trace);
    CSoldier* a = CSoldier::createWithPos(kv::Vec2(10, 50), kRole, 1, 1, 0, false, &delegate);
    CSoldier* b = CSoldier::createWithPos(kv::Vec2(20, 50), kRole, 1, 1, 0, false, &delegate);
    CSoldier* c = CSoldier::createWithPos(kv::Vec2(0, 60), kRole, 1, 1, 0, false, &delegate);
    EXPECT_TRUE(CSoldier::SoldierOrder(true)(a, b));
    EXPECT_FALSE(CSoldier::SoldierOrder(true)(b, a));
    EXPECT_TRUE(CSoldier::SoldierOrder(false)(b, a));
    // Height decides before x: the soldier at 60 comes ahead of those at 50, whichever way the
    // flag points.
    EXPECT_TRUE(CSoldier::SoldierOrder(false)(c, a));
    EXPECT_TRUE(CSoldier::SoldierOrder(true)(c, b));
    // This legion is built by hand to get the kind that has a single figure. SetData comes before
    // InitSoldiers, which builds the squad from that data.
    CLegion* god = CLegion::create(true);
    SBattleTeam team;
    god->SetData(1, 3, 0, team);
    god->InitSoldiers(1, false);
    EXPECT_EQ(god->getSoldiers().size(), 1u);
    EXPECT_EQ(god->getSoldiers()[0]->getPosition(), kv::Vec2(60, 100));
}

// The turn of an attacker that walks up, strikes and walks back, timed in units.
struct QueueCase {
    float unit;
};

// The whole turn takes 3 + 8 + 6 + 4 + 8 = 29 units. Running it at two unit lengths shows that the
// attack animation scales along with the explicit delays and moves.
TEST_F(LegionTest, QueueRunsInOrderAtEachSpeed) {
    for (float unit : {0.1f, 0.04f}) {
        SCOPED_TRACE(unit);
        // The unit is set before the legion exists, so its animations and the durations computed
        // below use the same speed.
        setUnit(unit);
        player.events.clear();
        CLegion* l = makeLegion();
        l->appendCmd(new LegionCommand(LegionCmdType::E_DELAY, "start-delay",
                                       kv::DelayTime::create(3 * unit)));
        l->appendCmd(new LegionCommand(LegionCmdType::E_MOVE, "moving",
                                       kv::MoveTo::create(8 * unit, kv::Vec2(500, 200))));
        l->appendCmd(new LegionCommand(LegionCmdType::E_SKILL, "skill0,0"));
        l->appendCmd(new LegionCommand(LegionCmdType::E_DELAY, "post-atk-delay",
                                       kv::DelayTime::create(4 * unit)));
        l->appendCmd(new LegionCommand(LegionCmdType::E_MOVE, "moving",
                                       kv::MoveTo::create(8 * unit, kv::Vec2(300, 200))));
        // Taken before startPump, since the first delay begins inside that call and all expected
        // times count from it.
        const double t0 = now;
        l->startPump(&player);
        EXPECT_EQ(player.events.front().what, "started");
        EXPECT_EQ(l->currentCmdType(), LegionCmdType::E_DELAY);
        // Watching starts once the first delay is already current, so five commands give only four
        // recorded starts.
        watchFrom(l);
        // Forty units leave room beyond the expected 29 for the frames lost between commands.
        run(40 * unit, l);
        // Each command starts where the one before ends (3, 8, attack of 6 frames, 4, 8 units),
        // at most a frame or two late.
        const std::vector<std::pair<double, int>> expected = {{3, LegionCmdType::E_MOVE},
                                                              {11, LegionCmdType::E_SKILL},
                                                              {17, LegionCmdType::E_DELAY},
                                                              {21, LegionCmdType::E_MOVE}};
        ASSERT_EQ(starts.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(starts[i].type, expected[i].second);
            const double late = starts[i].t - t0 - expected[i].first * unit;
            EXPECT_GE(late, -1e-5);
            // Each handover can wait for the next frame, so the allowance grows along the queue:
            // the last move, due at 21 units, may be up to five frames late.
            EXPECT_LE(late, kFrame * (i + 2) + 1e-6);
        }
        EXPECT_EQ(player.count("done"), 1);
        const double done = player.timeOf("done") - t0;
        EXPECT_GE(done, 29 * unit - 1e-6);
        EXPECT_LE(done, 29 * unit + 7 * kFrame);
        EXPECT_EQ(l->getPosition(), kv::Vec2(300, 200));
        // Health reached the team bar once (the skill) and power at the end.
        EXPECT_EQ(player.events.back().what, "done");
        // Power has to be reported before the turn is declared over, because the player may react
        // to the end at once.
        EXPECT_EQ(player.events[player.events.size() - 2].what, "power 0");
        // The legion leaves the scene so that the next round starts without it.
        l->removeFromParent();
    }
}

TEST_F(LegionTest, UnknownCommandWarnsKeepsItsDelayAndTheQueueGoesOn) {
    kv::LogCapture log;
    CLegion* l = makeLegion();
    // Type 12 has no handler, yet the action it carries must still hold the queue for its 0.5 s.
    l->appendCmd(new LegionCommand(12, "odd", kv::DelayTime::create(0.5)));
    l->appendCmd(new LegionCommand(LegionCmdType::E_REMOVE_DEBUFF, "remove debuf"));
    l->appendCmd(new LegionCommand(LegionCmdType::E_DELAY, "delay", kv::DelayTime::create(0.2)));
    const double t0 = now;
    l->startPump(&player);
    watchFrom(l);
    run(1.0, l);
    const auto lines = log.lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Warning: unknown cmd type for LegionCmd"),
              lines.end());
    // The odd command was already current when watching began, so the two starts are the debuff
    // removal, due after 0.5 s, and the delay that follows it.
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_GE(starts[0].t - t0, 0.5 - 1e-6);
    EXPECT_EQ(starts[1].type, LegionCmdType::E_DELAY);
    EXPECT_EQ(player.count("done"), 1);
    // The end cannot come before both waits have passed: 0.5 + 0.2 = 0.7 s.
    EXPECT_GE(player.timeOf("done") - t0, 0.7 - 1e-6);
    // A queue of commands that finish at once still finishes on later frames, never inside
    // startPump.
    player.events.clear();
    // The same legion takes a second queue after finishing its first; neither of these commands
    // carries an action to wait for.
    l->appendCmd(new LegionCommand(20, "odd"));
    l->appendCmd(new LegionCommand(LegionCmdType::E_ADD_BUFF, "other"));
    l->startPump(&player);
    EXPECT_EQ(player.count("done"), 0);
    run(0.1);
    EXPECT_EQ(player.count("done"), 1);
}

TEST_F(LegionTest, HitBackMovesThenReportsTheSquare) {
    CLegion* l = makeLegion(false);
    // The number after the colon is the target square: the 4 here comes back in the report
    // "position 0 4" once the move has ended.
    l->appendCmd(new LegionCommand(LegionCmdType::E_HITBACK, "hitback:4",
                                   kv::MoveTo::create(0.1, kv::Vec2(350, 180))));
    const double t0 = now;
    l->startPump(&player);
    run(0.3);
    EXPECT_EQ(l->getPosition(), kv::Vec2(350, 180));
    ASSERT_EQ(player.count("position 0 4"), 1);
    EXPECT_GE(player.timeOf("position 0 4") - t0, 0.1 - 1e-6);
    EXPECT_LE(player.timeOf("position 0 4"), player.timeOf("done"));
    // Both reports may fall in the same frame and carry equal times, so the order is proved by
    // their places in the log.
    const size_t position =
        size_t(std::find_if(player.events.begin(), player.events.end(),
                            [](const auto& e) { return e.what == "position 0 4"; }) -
               player.events.begin());
    EXPECT_EQ(player.events.back().what, "done");
    EXPECT_LT(position, player.events.size() - 1);
}

// The number in the command text picks the animation: 1 and 3 have their own, while the other
// numbers tried, a negative one included, use the plain attack.
TEST_F(LegionTest, SkillAnimationsByNumber) {
    struct Case {
        int skill;
        const char* path;
    };
    const Case cases[] = {{0, "attack"}, {1, "skill_a"}, {2, "attack"}, {3, "skill_b"},
                          {4, "attack"}, {6, "attack"},  {-1, "attack"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.skill);
        CLegion* l = makeLegion();
        l->appendCmd(
            new LegionCommand(LegionCmdType::E_SKILL, "skill" + std::to_string(c.skill) + ",0"));
        l->startPump(&player);
        for (CSoldier* s : l->getSoldiers()) {
            EXPECT_EQ(s->getAnimationName(), std::string("animation/ours/11/1/") + c.path);
        }
        // All five soldiers have to finish their animation before the skill command counts as
        // over.
        EXPECT_EQ(l->pendingSoldiers(), 5);
        l->removeFromParent();
    }
}

TEST_F(LegionTest, SkillEffectsAndSoundsOfTheTables) {
    // The skill places its effects as soon as the pump starts, so the targeted squares are filled
    // in first.
    player.defPos = {1, 4};
    player.atkStatus = {0, 3};
    CLegion* l = makeLegion(false);
    // Skill 1: two self effects, a foot, texts over both targets, hits by the position list.
    l->appendCmd(new LegionCommand(LegionCmdType::E_SKILL, "skill1,0"));
    l->startPump(&player);
    // These effects are children of the scene rather than of the legion. The list is taken once,
    // before time moves, and the cast skips legions and other nodes.
    std::vector<CSkillEffect*> effects;
    for (kv::Node* n : scene->getChildren()) {
        if (auto* e = dynamic_cast<CSkillEffect*>(n)) effects.push_back(e);
    }
    auto named = [&](const std::string& name) {
        std::vector<CSkillEffect*> out;
        for (CSkillEffect* e : effects)
            if (e->getEffectName() == name) out.push_back(e);
        return out;
    };
    const auto self = named("power_top");
    ASSERT_EQ(self.size(), 2u);
    // Right team: mirrored, fix_x negated, z = legion z + 10, hidden from fight-effect users.
    EXPECT_EQ(self[0]->getPosition(), kv::Vec2(300, 230));
    EXPECT_TRUE(self[0]->isFlipX());
    // The legion itself stands at z 100, which gives 110 for an effect in front of it.
    EXPECT_EQ(self[0]->getLocalZOrder(), 110);
    EXPECT_EQ(self[0]->getTag(), CLegion::kFieldEffectTag);
    ASSERT_EQ(named("foot_ring").size(), 1u);
    // A negative z puts the ring behind the legions and the other effects checked here.
    EXPECT_EQ(named("foot_ring")[0]->getLocalZOrder(), -1);
    // Field children are in z order: pick effects by where they stand.
    auto at = [](const std::vector<CSkillEffect*>& list, const kv::Vec2& p) -> CSkillEffect* {
        for (CSkillEffect* e : list)
            if (e->getPosition() == p) return e;
        return nullptr;
    };
    const auto texts = named("word");
    ASSERT_EQ(texts.size(), 2u);
    CSkillEffect* text = at(texts, player.GetTargetPosition(true, 0));
    ASSERT_TRUE(text);
    EXPECT_TRUE(at(texts, player.GetTargetPosition(true, 1)));
    EXPECT_EQ(text->getTag(), CLegion::kFieldAlwaysShowTag);
    EXPECT_EQ(text->getLocalZOrder(), CalcZOrderByPosIndex(1) + 10);
    const auto hits = named("hit_slash");
    ASSERT_EQ(hits.size(), 2u);
    // Hits are looked up by square number, 1 and 4, and sit 30 higher; the texts above go by place
    // in the target list, 0 and 1.
    CSkillEffect* hit1 = at(hits, player.GetPositionByPos(true, 1) + kv::Vec2(0, 30));
    CSkillEffect* hit4 = at(hits, player.GetPositionByPos(true, 4) + kv::Vec2(0, 30));
    ASSERT_TRUE(hit1 && hit4);
    // One below the text of the same square, so the words stay readable over the slash.
    EXPECT_EQ(hit1->getLocalZOrder(), CalcZOrderByPosIndex(1) + 9);
    // The second square's hit waits two units.
    EXPECT_NE(hit1->getAnimationPath(), "");
    EXPECT_EQ(hit4->getAnimationPath(), "");
    // The effect delay (3 units) holds the texts, which then rise by 120 over 0.6 s.
    const kv::Vec2 textStart = text->getPosition();
    // At 0.25 s the 0.3 s delay still holds the texts. The next wait brings the clock to 1.25 s,
    // past the end of the rise at 0.9 s and past the sound at 1 s.
    run(0.25);
    EXPECT_EQ(text->getPosition(), textStart);
    run(1.0);
    EXPECT_NEAR(text->getPositionY(), textStart.y + 120, 1e-3);
    // The self sound after int(12 units) = 1 s.
    auto played = [&](const std::string& file) {
        for (const auto& c : audio->calls())
            if (c.op == "playEffect" && c.file == file) return true;
        return false;
    };
    EXPECT_TRUE(played("Music/Snd/cry.ogg"));

    // Skill 0 with 1.5 s of hit delay: its sound comes after int(1.5) = 1 s.
    audio->clearCalls();
    player.defPos = {2};
    CLegion* h = makeLegion(true);
    h->appendCmd(new LegionCommand(LegionCmdType::E_SKILL, "skill0,0"));
    h->startPump(&player);
    run(0.9);
    EXPECT_FALSE(played("Music/Snd/slash.ogg"));
    // At 1.1 s the sound must be there although the full 1.5 s have not passed, which shows that
    // the delay is cut to whole seconds.
    run(0.2);
    EXPECT_TRUE(played("Music/Snd/slash.ogg"));
}

TEST_F(LegionTest, HurtAndHealChangeTheSquad) {
    struct Case {
        // Passed to makeLegion as the kind of squad: 0 gives five soldiers, 2 a single figure.
        int god;
        int soldiers;  // before
        int total, start, health, value;
        int after;  // soldiers once the command is over
        int dying;
    };
    // One soldier stands for a fifth of the total, and results are cut to whole soldiers. A loss
    // of 990 leaves 5 - 4.95 = 0.05, so 0 before the rule that keeps one; a heal of 40 gives 5 x
    // 0.04 + 0.5 + 3 = 3.7, so still 3.
    const Case cases[] = {
        {0, 5, 1000, 1000, 700, -300, 3, 2},  // alive = 5 - 300/200
        {0, 5, 1000, 1000, 10, -990, 1, 4},   // alive 0 but health left: one stays
        {0, 5, 1000, 1000, 0, -1000, 0, 5},
        {0, 5, 3, 3, 2, -1, 4, 1},          // a total below 5 divides by 1
        {2, 1, 1000, 1000, 1, -999, 1, 0},  // a god keeps its figure while health lasts
        {2, 1, 1000, 1000, 0, -1000, 0, 1},
        {0, 3, 1000, 600, 1000, 400, 5, 0},  // 5 x 0.4 + 0.5 + 3 = 5.5
        {0, 3, 1000, 600, 700, 40, 3, 0},    // a small heal adds nobody
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.health << " " << c.value << " god " << c.god);
        player.events.clear();
        CLegion* l = makeLegion(true, c.total, c.start, c.god);
        if (c.soldiers < int(l->getSoldiers().size())) {
            // Start from a reduced squad: the last ones already fell.
            std::vector<CSoldier*> all = l->getSoldiers();
            for (size_t i = size_t(c.soldiers); i < all.size(); ++i) {
                l->onDemise(all[i]);
                all[i]->removeShadow();
                // This comes last, since leaving the parent may free the soldier.
                all[i]->removeFromParent();
            }
        }
        ASSERT_EQ(int(l->getSoldiers().size()), c.soldiers);
        UnitStatus st;
        st[UnitStatus::kHealth] = c.health;
        st[UnitStatus::kFlyNumber] = c.value;
        st[UnitStatus::kBarDelta] = c.value;
        l->copyStatus(false, st, 1);
        l->appendCmd(new LegionCommand(LegionCmdType::E_HURT, "hurt"));
        l->startPump(&player);
        int dying = 0;
        // Dying soldiers stay in the list until their animation is over, so they can be counted
        // right after the pump starts; the remaining number is checked after the 0.8 s fall.
        for (CSoldier* s : l->getSoldiers()) dying += s->GetCurrentActionID() == CSoldier::kDie;
        EXPECT_EQ(dying, c.dying);
        // The player gets the new health when the hurt begins, not when the last soldier has
        // fallen.
        EXPECT_EQ(
            player.count("health " + std::to_string(c.health) + " " + std::to_string(c.value)), 1);
        run(1.0);
        EXPECT_EQ(int(l->getSoldiers().size()), c.after);
        // The legion counts as dead exactly when nobody is left, which covers the single figure as
        // well.
        EXPECT_EQ(l->GetIsDead(), c.after == 0);
        EXPECT_EQ(player.count("done"), 1);
        l->removeFromParent();
    }
}

TEST_F(LegionTest, DeathTakesEverySoldierAndFadesThePlate) {
    CLegion* l = makeLegion(false);
    UnitStatus st;
    st[UnitStatus::kFlags] = 1;
    l->copyStatus(false, st, 1);
    l->appendCmd(new LegionCommand(LegionCmdType::E_DIE, "die"));
    l->startPump(&player);
    EXPECT_EQ(l->pendingSoldiers(), 5);
    // The fall takes 0.8 s: at 0.7 s the command must still be running, at 1.0 s it must be over.
    run(0.7);
    EXPECT_EQ(player.count("done"), 0);
    run(0.3);
    EXPECT_TRUE(l->GetIsDead());
    EXPECT_TRUE(l->getSoldiers().empty());
    EXPECT_EQ(player.count("done"), 1);
    EXPECT_EQ(l->getEffectHolder()->getChildrenCount(), 0u);  // shadows gone too
}

TEST_F(LegionTest, AngerStaysFromFullPower) {
    // The two values lie on either side of the limit of 400, where anger begins to outlast the
    // turn.
    for (int power : {399, 400}) {
        SCOPED_TRACE(power);
        player.events.clear();
        CLegion* l = makeLegion();
        UnitStatus st;
        st[UnitStatus::kHealth] = 900;
        st[UnitStatus::kFlyNumber] = -100;
        st[UnitStatus::kPower] = power;
        l->copyStatus(false, st, 1);
        // The hit is what makes the anger command hold the queue; it has to be set before the pump
        // starts.
        l->setHitInfo(1, 0);
        l->appendCmd(new LegionCommand(LegionCmdType::E_ANGER, "anger"));
        l->appendCmd(new LegionCommand(LegionCmdType::E_HURT, "hurt"));
        const double t0 = now;
        l->startPump(&player);
        ASSERT_TRUE(l->getAngerTop());
        ASSERT_TRUE(l->getAngerBottom());
        // The two halves enclose the squad, one drawn over it and one behind it.
        EXPECT_EQ(l->getAngerTop()->getLocalZOrder(), 100);
        EXPECT_EQ(l->getAngerBottom()->getLocalZOrder(), -100);
        EXPECT_EQ(l->getAngerTop()->getPosition(), kv::Vec2(70, 100));
        watchFrom(l);
        run(1.5, l);
        // Hit this turn: anger holds the queue for three units.
        ASSERT_EQ(starts.size(), 1u);
        EXPECT_GE(starts[0].t - t0, 0.3 - 1e-6);
        EXPECT_LE(starts[0].t - t0, 0.3 + 2 * kFrame);
        // Both powers show the effect at first. By 1.5 s it is gone for 399 and still there for
        // 400.
        EXPECT_EQ(l->getAngerTop() != nullptr, power >= 400);
        EXPECT_EQ(player.count("done"), 1);
        l->removeFromParent();
    }
}

TEST_F(LegionTest, DebuffsOnAndOff) {
    CLegion* l = makeLegion();
    UnitStatus st;
    st[UnitStatus::kHealth] = 1000;
    st[UnitStatus::kFlags] = 2 | 4;  // stun shows an effect, silence goes to the field
    l->copyStatus(false, st, 1);
    l->appendCmd(new LegionCommand(LegionCmdType::E_HURT, "hurt"));
    l->startPump(&player);
    // The stun flag 2 is kept under tag offset 1, and that tag is how later turns find the effect
    // again.
    ASSERT_TRUE(l->getChildByTag(CLegion::kDebuffTagBase + 1));
    EXPECT_EQ(l->getChildByTag(CLegion::kDebuffTagBase + 1)->getLocalZOrder(), 1000);
    EXPECT_EQ(player.count("buff 4 1"), 1);
    // No removal may be reported while the silence has only just been set.
    EXPECT_EQ(player.count("buff -1 0"), 0);
    run(0.2);
    // The next turn: only stun is left, silence went.
    st[UnitStatus::kFlags] = 2;
    l->copyStatus(false, st, 1);
    l->appendCmd(new LegionCommand(LegionCmdType::E_HURT, "hurt"));
    l->appendCmd(new LegionCommand(LegionCmdType::E_REMOVE_DEBUFF, "remove debuf"));
    l->startPump(&player);
    // The lost silence is reported within startPump, before a single frame has run.
    EXPECT_EQ(player.count("buff -1 0"), 1);
    run(0.2);
    // The removal command only takes off effects whose flag is no longer set. Stun still has its
    // flag here; the same command removes it below, once the flags are 0.
    EXPECT_TRUE(l->getChildByTag(CLegion::kDebuffTagBase + 1));
    st[UnitStatus::kFlags] = 0;
    l->copyStatus(false, st, 1);
    l->appendCmd(new LegionCommand(LegionCmdType::E_REMOVE_DEBUFF, "remove debuf"));
    l->startPump(&player);
    run(0.1);
    EXPECT_FALSE(l->getChildByTag(CLegion::kDebuffTagBase + 1));
}

TEST_F(LegionTest, HealthBarThresholds) {
    struct Case {
        int total, health;
        const char* image;
        float percent;
    };
    // The picture changes at 60 and 30 percent, with the limit itself falling to the lower
    // picture: 61 shows the first, 60 the second, 30 the third. Percentages are cut, so 2 of 3
    // gives 66, and a total of 0 gives 0 instead of dividing.
    const Case cases[] = {
        {1000, 1000, "role_health_1", 100}, {1000, 610, "role_health_1", 61},
        {1000, 600, "role_health_2", 60},   {1000, 310, "role_health_2", 31},
        {1000, 300, "role_health_3", 30},   {1000, 0, "role_health_3", 0},
        {3, 2, "role_health_1", 66},        {0, 0, "role_health_1", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.health << "/" << c.total);
        CLegion* l = makeLegion(true, c.total, c.total);
        l->updateInitStatus(c.health, 200);
        l->updateLegionBar();
        run(0.5);
        ASSERT_TRUE(l->getHealthBar());
        // For an empty bar only the percentage is compared.
        if (c.percent > 0) {
            EXPECT_NE(l->getHealthBar()->getImagePath().find(c.image), std::string::npos);
        }
        EXPECT_FLOAT_EQ(l->getHealthBar()->getPercent(), c.percent);
        // A power of 200 is half of the 400 that fill the bar.
        EXPECT_FLOAT_EQ(l->getPowerBar()->getPercent(), 50);
        EXPECT_EQ(l->getHealthBar()->getName(), "legion_health_bar");
        EXPECT_EQ(l->getHealthBar()->getDirection(), kv::ui::LoadingBarDirection::Right);
        l->removeFromParent();
    }
}

TEST_F(LegionTest, ShieldOnceAndOff) {
    CLegion* l = makeLegion();
    // The name "rehurt" selects the shield. It is added twice in one queue to show that a second
    // one does not stack.
    l->appendCmd(new LegionCommand(LegionCmdType::E_ADD_BUFF, "rehurt"));
    l->appendCmd(new LegionCommand(LegionCmdType::E_ADD_BUFF, "rehurt"));
    l->startPump(&player);
    run(0.1);
    ASSERT_TRUE(l->getShield());
    // The getter returns one shield at most, so a duplicate would only show up by counting the
    // holder's children.
    int shields = 0;
    for (kv::Node* n : l->getEffectHolder()->getChildren()) {
        auto* e = dynamic_cast<CSkillEffect*>(n);
        shields += e && e->getEffectName() == "shield";
    }
    EXPECT_EQ(shields, 1);
    l->appendCmd(new LegionCommand(LegionCmdType::E_REMOVE_BUFF, "rehurt"));
    l->startPump(&player);
    run(0.1);
    EXPECT_FALSE(l->getShield());
    // Two queues were pumped and the log was not cleared in between, so each one reported its end
    // once.
    EXPECT_EQ(player.count("done"), 2);
}

TEST_F(LegionTest, SuckBloodNumberAndFailedBuff) {
    CLegion* l = makeLegion();
    UnitStatus st;
    st[UnitStatus::kHealth] = 1000;
    st[UnitStatus::kSuckBlood] = 50;
    // With true as first argument the status feeds the legion's own skill, which shows the 50
    // regained; the hurt tests pass false.
    l->copyStatus(true, st, 0);
    l->setHitInfo(1, 1);  // the buff activator "spin" of type 1, skill 1
    l->appendCmd(new LegionCommand(LegionCmdType::E_SKILL, "skill0,0"));
    l->appendCmd(new LegionCommand(LegionCmdType::E_HURT, "hurt"));
    l->startPump(&player);
    kv::Node* picture = l->GetLegionPicture();
    // Searches afresh on every call, because the number is removed later and an old pointer could
    // then be dangling.
    auto numberOf = [picture]() -> kv::LabelAtlas* {
        for (kv::Node* n : picture->getChildren())
            if (auto* a = dynamic_cast<kv::LabelAtlas*>(n)) return a;
        return nullptr;
    };
    kv::LabelAtlas* number = numberOf();
    ASSERT_TRUE(number);
    EXPECT_EQ(number->getLocalZOrder(), 1000);
    EXPECT_EQ(number->getString(), ":50");
    EXPECT_EQ(number->getOpacity(), 0);
    run(0.75);  // waited 0.5 s, faded in over 0.2 s
    EXPECT_EQ(number->getOpacity(), 255);
    // The attack's six units are over: the hurt (a zero heal) showed the buff and its failure.
    EXPECT_EQ(player.count("done"), 1);
    ElfSpine* spine = nullptr;
    kv::Label* failed = nullptr;
    for (kv::Node* n : l->getChildren()) {
        if (auto* e = dynamic_cast<ElfSpine*>(n)) spine = e;
        if (auto* t = dynamic_cast<kv::Label*>(n)) failed = t;
    }
    ASSERT_TRUE(spine && failed);
    EXPECT_EQ(spine->getEffectName(), "spin");
    EXPECT_FLOAT_EQ(spine->getScale(), 1.9f);
    EXPECT_EQ(spine->getPosition(), kv::Vec2(0, 40));
    // Effect and text are stacked above the squad in this order, so the failure text at 1002 is
    // drawn over the animation at 1001.
    EXPECT_EQ(spine->getLocalZOrder(), 1001);
    EXPECT_EQ(failed->getString(), "FAILED");
    EXPECT_EQ(failed->getLocalZOrder(), 1002);
    EXPECT_FALSE(failed->isVisible());
    // The clock reaches 1.75 s here, beyond the 1.4 s the number lives.
    run(1.0);
    EXPECT_FALSE(numberOf());  // the number went after 1.4 s
    run(1.0);
    // At 2.75 s the failure text has had its turn and is already fading, hence visible but no
    // longer fully opaque.
    EXPECT_TRUE(failed->isVisible());
    EXPECT_LT(failed->getOpacity(), 255);
}

TEST_F(LegionTest, NamePlateOfAMonster) {
    // Builds one tab-separated record of 22 fields: id and name at 0 and 1, fillers from 2 to 20
    // with NA at 18 and 20, and the colour word at 21. Two heading lines go before it.
    std::string row = "10001\tBandit Chief";
    for (int f = 2; f < 21; ++f) row += f == 18 || f == 20 ? "\tNA" : "\t1";
    folder.text("data/monsters.dat", "h\nh\n" + row + "\torange\n");
    // An instance left from earlier would still hold the fixture's tables, so it is dropped before
    // loading the new one.
    CGameDataMgr::purge();
    CGameDataMgr::GetInst()->LoadConfigData("data");
    for (bool home : {true, false}) {
        CLegion* l = makeLegion(home);
        CLegion::decorateLegionWithName(l, home, 10001);
        auto* plate = dynamic_cast<kv::ui::ImageView*>(
            l->GetLegionBG()->getChildByTag(CLegion::kNamePlateTag));
        ASSERT_TRUE(plate);
        // The plate stands on opposite sides for the two teams, at the same height.
        EXPECT_EQ(plate->getPosition(), kv::Vec2(home ? -65 : 65, 80));
        auto* text = dynamic_cast<kv::ui::Label*>(plate->getChildByTag(CLegion::kNameTextTag));
        ASSERT_TRUE(text);
        EXPECT_EQ(text->getStringValue(), "Bandit Chief");
        EXPECT_EQ(text->getFontName(), "DroidSansFallback.ttf");
        EXPECT_EQ(text->getFontSize(), 20);
        EXPECT_EQ(text->getColor(), kv::Color3B(225, 165, 0));  // orange, not sky blue
        // Death fades it out.
        l->setLegionNameVisibilityOff();
        run(0.7);
        EXPECT_EQ(plate->getOpacity(), 0);
    }
    // No record, no card: no plate.
    CLegion* nobody = makeLegion();
    CLegion::decorateLegionWithName(nobody, true, 10002);
    CLegion::decorateLegionWithName(nobody, true, 7);
    EXPECT_FALSE(nobody->GetLegionBG()->getChildByTag(CLegion::kNamePlateTag));
    // The game data is shared by the whole process; dropping it keeps this monster table out of
    // later tests.
    CGameDataMgr::purge();
}

TEST_F(LegionTest, FieldMayDropTheLegionWhenItsTurnEnds) {
    // The field removes the legion as soon as it reports; the scene held the only reference.
    struct Dropper : kvtest::FakePlayer {
        using FakePlayer::FakePlayer;
        // A plain pointer that keeps nothing alive; it has to be set before the pump starts, as
        // the callback uses it unchecked.
        CLegion* legion = nullptr;
        void onElementDone() override {
            FakePlayer::onElementDone();
            // This runs while the legion is still inside its own reporting code. The legion
            // therefore has to hold itself until that code returns, or it would go on in freed
            // memory.
            legion->removeFromParent();
        }
    } dropper(&now);
    CLegion* l = makeLegion();
    dropper.legion = l;
    UnitStatus st;
    l->copyStatus(false, st, 1);
    l->appendCmd(new LegionCommand(LegionCmdType::E_DIE, "die"));
    l->startPump(&dropper);
    // The fall ends after about 0.8 s, so the removal happens well within this wait and the frames
    // after it run without the legion.
    run(1.2);
    EXPECT_EQ(dropper.count("done"), 1);
}

}  // namespace
