/*
 * Checks which frames an animation shows and when, using a node that records the number of each
 * frame it is handed. A test builds an animation of numbered frames, runs it on a node in the
 * fixture's scene, moves time on in fixed steps and compares the record with the expected list.
 * The record holds the calls rather than just the current frame, so a skipped or repeated frame
 * fails the comparison.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/actions/Actions.h"
#include "tests/engine/EngineFixture.h"

namespace {

using kvtest::EngineTest;
using namespace kv;

struct Frame : Ref {
    explicit Frame(int i) : index(i) {}
    int index;
};

// Stands in for a sprite: remembers every frame it was told to show.
class FrameNode : public Node {
public:
    void setDisplayFrameForAnimation(Ref* frame) override {
        current_ = frame;
        // Null is recorded as -1, which no real frame uses. The cast is unchecked, so whatever is
        // shown on this node must be a Frame.
        shown.push_back(frame ? static_cast<Frame*>(frame)->index : -1);
    }
    Ref* getDisplayFrameForAnimation() const override { return current_.get(); }
    std::vector<int> shown;

private:
    RefPtr<Ref> current_;
};

class AnimateTest : public EngineTest {
protected:
    Animation* animation(int count, float delay, unsigned loops = 1) {
        Animation* a = Animation::create();
        for (int i = 0; i < count; ++i) a->addFrame(makeAutoreleased<Frame>(i));
        a->setDelayPerUnit(delay);
        a->setLoops(loops);
        return a;
    }
    FrameNode* node() {
        auto* n = makeAutoreleased<FrameNode>();
        scene->addChild(n);
        return n;
    }
};

TEST_F(AnimateTest, ShowsEveryFrameInOrderEvenWithLongFrames) {
    FrameNode* n = node();
    auto* anim = Animate::create(animation(5, 0.1f));
    EXPECT_NEAR(anim->getDuration(), 0.5, 1e-6);
    n->runAction(anim);
    frames(1, 0.25);  // frames 0, 1, 2 start within the first 0.25 s
    EXPECT_EQ(n->shown, (std::vector<int>{0, 1, 2}));
    // This step ends exactly at 0.5 s. Frames 3 and 4, due at 0.3 and 0.4 s, are both caught up,
    // and the action is removed in the same step.
    frames(1, 0.25);
    EXPECT_EQ(n->shown, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(AnimateTest, RestoresTheOriginalFrameWhenAsked) {
    FrameNode* n = node();
    RefPtr<Frame> original(makeAutoreleased<Frame>(99));
    // This direct call is recorded too, which is why 99 also stands first in the expected list.
    n->setDisplayFrameForAnimation(original.get());
    Animation* a = animation(3, 0.1f);
    a->setRestoreOriginalFrame(true);
    n->runAction(Animate::create(a));
    frames(20);
    EXPECT_EQ(n->shown, (std::vector<int>{99, 0, 1, 2, 99}));
}

TEST_F(AnimateTest, LoopsRestartTheFramesAtEachThird) {
    FrameNode* n = node();
    n->runAction(Animate::create(animation(2, 0.1f, 3)));  // 0.6 s in all
    // One loop lasts 0.2 s, so at this point frame 0 of the second loop is already due: a frame
    // starting exactly at the end of a step is shown.
    frames(2, 0.1);
    EXPECT_EQ(n->shown, (std::vector<int>{0, 1, 0}));
    frames(4, 0.1);
    EXPECT_EQ(n->shown, (std::vector<int>{0, 1, 0, 1, 0, 1}));
}

TEST_F(AnimateTest, NewDelayPerUnitKeepsTheElapsedTime) {
    FrameNode* n = node();
    Animation* a = animation(10, 0.1f);
    auto* anim = Animate::create(a);
    // The empty callback makes the animation an inner action of a sequence, so the changed
    // duration has to work there as well.
    n->runAction(Sequence::create(anim, CallFunc::create([] {})));
    frames(3, 0.1);  // 0.3 s: frames 0..3 started (frame 3 at exactly 0.3 s)
    a->setDelayPerUnit(0.05f);
    anim->refreshTiming();
    EXPECT_NEAR(anim->getDuration(), 0.5, 1e-6);
    frames(1, 0.001);  // 0.301 s of 0.5 s: 60 %, frames up to 6
    EXPECT_EQ(n->shown.back(), 6);
    // 0.301 + 0.2 = 0.501 s, just past the new end, so the last frame is up and the whole sequence
    // has finished.
    frames(2, 0.1);
    EXPECT_EQ(n->shown.back(), 9);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(AnimateTest, ReverseShowsTheFramesBackwards) {
    FrameNode* n = node();
    n->runAction(Animate::create(animation(3, 0.1f))->reverse());
    frames(10, 0.1);
    EXPECT_EQ(n->shown, (std::vector<int>{2, 1, 0}));
}

}  // namespace
