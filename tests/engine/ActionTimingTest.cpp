/*
 * Steps actions through a counted number of frames of fixed length and checks on which frame each
 * one changes its node, ends or passes time on. A test adds a node to the fixture's scene, starts
 * actions on it and calls frames(count, dt); without dt a frame is a sixtieth of a second, so 30
 * make half a second. Sequences and repeats hand the time an inner action leaves over to the next
 * one, and many of the expected values depend on that.
 */
#include <gtest/gtest.h>

#include "engine/actions/Actions.h"
#include "engine/scene/Node.h"
#include "tests/engine/EngineFixture.h"

namespace {

using kvtest::EngineTest;
using namespace kv;

class ActionTimingTest : public EngineTest {
protected:
    // The node goes into the scene at once, because actions on a node outside it do not advance.
    Node* addNode() {
        Node* n = Node::create();
        scene->addChild(n);
        return n;
    }
};

TEST_F(ActionTimingTest, DelayThenFadeInIsOpaqueExactlyAtOneSecond) {
    Node* n = addNode();
    n->setOpacity(0);
    n->runAction(Sequence::create(DelayTime::create(0.5), FadeIn::create(0.5)));
    // The 30 frames use up the delay exactly and leave nothing for the fade. With 1 and 28 more
    // the total is 59, one short of the end.
    frames(30);
    EXPECT_EQ(n->getOpacity(), 0) << "still transparent at 0.5 s";
    frames(1);
    EXPECT_GT(n->getOpacity(), 0);
    frames(28);
    EXPECT_LT(n->getOpacity(), 255) << "not opaque at 59 frames";
    frames(1);
    EXPECT_EQ(n->getOpacity(), 255) << "opaque at exactly 1.0 s";
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

// Boundaries under fixed deltas that do not divide the durations evenly in binary.
struct BoundaryCase {
    double dt;
    int frames;  // frames that add up to the sequence's length
    double first, second;
};

class SequenceBoundaryTest : public ActionTimingTest,
                             public ::testing::WithParamInterface<BoundaryCase> {};

TEST_P(SequenceBoundaryTest, EndsOnTheFrameThatReachesTheTotal) {
    const BoundaryCase& c = GetParam();
    Node* n = addNode();
    n->runAction(Sequence::create(MoveBy::create(c.first, Vec2(100, 0)),
                                  MoveBy::create(c.second, Vec2(0, 100))));
    // One frame short of the total the sequence must still run, and the next frame must end it:
    // neither early nor late.
    frames(c.frames - 1, c.dt);
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
    frames(1, c.dt);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
    EXPECT_FLOAT_EQ(n->getPositionX(), 100);
    EXPECT_FLOAT_EQ(n->getPositionY(), 100);
}

// In each row frames x dt equals first + second. Adding 0.1 ten times in double gives slightly
// less than 1, so an exact comparison with the total would end that row one frame late.
INSTANTIATE_TEST_SUITE_P(Deltas, SequenceBoundaryTest,
                         ::testing::Values(BoundaryCase{1.0 / 60, 60, 0.5, 0.5},
                                           BoundaryCase{0.1, 10, 0.3, 0.7},
                                           BoundaryCase{1.0 / 30, 9, 0.1, 0.2},
                                           BoundaryCase{0.05, 6, 0.15, 0.15}));

TEST_F(ActionTimingTest, LeftoverTimeOfAFinishedActionGoesToTheNext) {
    Node* n = addNode();
    // 0.25 s frames over a 0.1 s move: the second move gets the other 0.15 s at once.
    n->runAction(
        Sequence::create(MoveBy::create(0.1, Vec2(10, 0)), MoveBy::create(1.0, Vec2(0, 100))));
    frames(1, 0.25);
    EXPECT_FLOAT_EQ(n->getPositionX(), 10);
    // 0.15 s of a 1 s move over 100 units is 15.
    EXPECT_NEAR(n->getPositionY(), 15, 1e-3);
}

TEST_F(ActionTimingTest, RepeatForeverRotationDoesNotDrift) {
    Node* n = addNode();
    n->runAction(RepeatForever::create(RotateBy::create(1.0, 360)));
    // 150 frames are 2.5 s, or 900 degrees. The angle is not wrapped at 360, so any error per
    // round would add up over the 60 further rounds.
    frames(150);
    EXPECT_NEAR(n->getRotation(), 900, 1e-2);
    frames(60 * 60);  // another minute
    EXPECT_NEAR(n->getRotation(), 900 + 360 * 60, 0.1);
}

TEST_F(ActionTimingTest, RepeatRunsTheCountAndCarriesTime) {
    Node* n = addNode();
    int calls = 0;
    n->runAction(Repeat::create(
        Sequence::create(DelayTime::create(0.1), CallFunc::create([&] { ++calls; })), 3));
    // A round lasts two of these frames. Five frames finish two rounds and half of the third, the
    // sixth completes it, and ten more must not start a fourth.
    frames(5, 0.05);
    EXPECT_EQ(calls, 2);
    frames(1, 0.05);
    EXPECT_EQ(calls, 3);
    frames(10, 0.05);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTimingTest, ActionStartedDuringAFrameBeginsOnTheNextFrame) {
    Node* n = addNode();
    // Started by a timer at 0.5 s: 0.5 s later (30 frames) it must be done, not before.
    scene->scheduleOnce([n](float) { n->runAction(MoveBy::create(0.5, Vec2(60, 0))); }, 0.5f,
                        "start");
    frames(30);
    // The timer has fired and the action counts as running, but it has not moved the node in that
    // same frame.
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(n->getPositionX(), 0);
    frames(29);
    EXPECT_LT(n->getPositionX(), 60);
    frames(1);
    EXPECT_FLOAT_EQ(n->getPositionX(), 60);
}

TEST_F(ActionTimingTest, SpawnEndsWithItsLongestAction) {
    Node* n = addNode();
    n->setOpacity(0);
    n->runAction(Spawn::create(FadeIn::create(0.2), ScaleTo::create(0.4, 2.0f)));
    // 12 frames are 0.2 s: the fade is over while the scaling is halfway, so the spawn must keep
    // running.
    frames(12);
    EXPECT_EQ(n->getOpacity(), 255);
    EXPECT_LT(n->getScale(), 2.0f);
    frames(12);
    EXPECT_FLOAT_EQ(n->getScale(), 2.0f);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTimingTest, RetimingKeepsTheElapsedTime) {
    Node* n = addNode();
    auto* move = MoveBy::create(1.0, Vec2(100, 0));
    n->runAction(Sequence::create(move, CallFunc::create([] {})));
    frames(3, 0.1);  // 0.3 s of 1 s
    // The 0.3 s already run are kept as time and not as a share of the move, so the next frame
    // stands at 0.4 / 0.5, or 80 of 100 units. The sequence around the move has to take up the new
    // end too.
    move->setDuration(0.5);
    frames(1, 0.1);  // 0.4 s of 0.5 s
    EXPECT_NEAR(n->getPositionX(), 80, 1e-3);
    frames(1, 0.1);
    EXPECT_FLOAT_EQ(n->getPositionX(), 100);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTimingTest, ReversesUndoTheirAction) {
    Node* n = addNode();
    n->setPosition(10, 10);
    auto* there = MoveBy::create(0.2, Vec2(30, -20));
    auto* grow = ScaleBy::create(0.2, 2.0f);
    n->runAction(Sequence::create(Spawn::create(there, grow),
                                  Spawn::create(there->reverse(), grow->reverse())));
    // The two halves need 0.4 s, which is 24 frames; the rest is slack, since only the final state
    // matters.
    frames(30);
    EXPECT_FLOAT_EQ(n->getPositionX(), 10);
    EXPECT_FLOAT_EQ(n->getPositionY(), 10);
    EXPECT_FLOAT_EQ(n->getScale(), 1.0f);
}

// Each move may add only its own change. If one set the position from its own start, it would wipe
// out the other's part.
TEST_F(ActionTimingTest, ConcurrentMovesAddUp) {
    Node* n = addNode();
    n->runAction(MoveBy::create(0.5, Vec2(100, 0)));
    n->runAction(MoveBy::create(0.5, Vec2(0, 50)));
    frames(30);
    EXPECT_FLOAT_EQ(n->getPositionX(), 100);
    EXPECT_FLOAT_EQ(n->getPositionY(), 50);
}

TEST_F(ActionTimingTest, ActionsOfANodeOutsideTheSceneWaitForItToEnter) {
    // Holds the node while it has no parent to keep it alive.
    RefPtr<Node> n(Node::create());
    n->runAction(MoveTo::create(0.1, Vec2(10, 0)));
    // Ten frames would be enough to finish the 0.1 s move if time counted outside the scene. After
    // entering it still needs its full six.
    frames(10);
    EXPECT_EQ(n->getPositionX(), 0);
    scene->addChild(n.get());
    frames(6);
    EXPECT_FLOAT_EQ(n->getPositionX(), 10);
}

TEST_F(ActionTimingTest, RetimingANestedChildMovesTheEndOfEveryContainer) {
    Node* n = addNode();
    auto* move = MoveBy::create(0.2, Vec2(100, 0));
    int rounds = 0;
    // The repeat carries the time past its inner action's end into the next round: a stale
    // duration anywhere on the way up would start the second round early.
    n->runAction(RepeatForever::create(Sequence::create(
        Sequence::create(move, DelayTime::create(0.1)), CallFunc::create([&] { ++rounds; }))));
    frames(1, 0.1);
    move->setDuration(0.3);  // each round now lasts 0.4 s
    // The total is now 0.4 s, the end of the first round at its new length.
    frames(3, 0.1);
    EXPECT_EQ(rounds, 1);
    // With the old length of 0.3 s a second round would have ended by now.
    frames(3, 0.1);
    EXPECT_EQ(rounds, 1) << "0.7 s";
    frames(1, 0.1);
    EXPECT_EQ(rounds, 2) << "0.8 s";
}

TEST_F(ActionTimingTest, TargetsStepInTheOrderOfTheirFirstActionWhileOthersComeAndGo) {
    // A CallFunc takes no time, so repeated forever it writes its name once per frame, and `trace`
    // shows the order in which targets are stepped.
    auto tick = [this](Node* n, const char* name) {
        n->runAction(
            RepeatForever::create(CallFunc::create([this, name] { trace.push_back(name); })));
    };
    std::vector<Node*> brief;
    // These delays are shorter than a frame, so all 40 targets drop out during the first one, from
    // between the targets that stay. That is where a careless removal would change the order or
    // skip a target.
    auto briefTargets = [&] {
        for (int i = 0; i < 20; ++i) {
            brief.push_back(addNode());
            brief.back()->runAction(DelayTime::create(0.01));
        }
    };
    Node* a = addNode();
    Node* b = addNode();
    Node* c = addNode();
    tick(a, "a");
    briefTargets();
    tick(b, "b");
    briefTargets();
    tick(c, "c");
    frames(1);
    EXPECT_EQ(trace, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(Director::instance().getActionManager().getNumberOfRunningActions(), 3u);

    // The brief targets are gone now; those left keep their order, their pause and their
    // further actions.
    trace.clear();
    // A paused target is skipped but keeps its place: after resume, b runs between a and c again.
    b->pause();
    tick(brief[0], "x");  // a new first action: last in the frame
    // A further action of a target runs right after its earlier one, in that target's place and
    // not at the end of the frame.
    tick(a, "a2");
    frames(1);
    EXPECT_EQ(trace, (std::vector<std::string>{"a", "a2", "c", "x"}));
    trace.clear();
    b->resume();
    frames(1);
    EXPECT_EQ(trace, (std::vector<std::string>{"a", "a2", "b", "c", "x"}));
    a->stopAllActions();
    trace.clear();
    frames(1);
    EXPECT_EQ(trace, (std::vector<std::string>{"b", "c", "x"}));
    EXPECT_EQ(a->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(b->getNumberOfRunningActions(), 1u);
}

}  // namespace
