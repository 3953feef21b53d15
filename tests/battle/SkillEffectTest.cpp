/*
 * Plays skill, interface and spine effects in a running scene and checks, step by step, when each
 * one loads its frames, calls back and leaves its parent. SetUp writes small descriptors and
 * sheets whose frame counts and delays fix how long an animation lasts, and the tests advance the
 * scene to just before and just after those moments. Effects usually belong to the scene alone, so
 * a test that looks at one after it may have removed itself either holds a RefPtr or asks the
 * scene for its child count.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/battle/SkillEffect.h"
#include "engine/scene/Node.h"
#include "tests/battle/LegionFixture.h"

namespace {

using kvtest::LegionTest;

class EffectTest : public LegionTest {
protected:
    // Each descriptor gives the frame count, the seconds a frame and the play mode: "5,0.1,2" is
    // five frames of 0.1 s played once, so star lasts 0.5 s. The count has to match the sheet
    // written beside it.
    void SetUp() override {
        LegionTest::SetUp();
        folder.text("animation/effect/skills/power_top.txt", "4,0.1,1");  // repeating
        folder.sheet("animation/effect/skills/power_top", 4, 8, 8, "%d.png");
        folder.text("animation/effect/skills/hit.txt", "3,0.5,2");  // once
        folder.sheet("animation/effect/skills/hit", 3, 8, 8, "%d.png");
        folder.text("animation/effect/ui/star.txt", "5,0.1,2");
        folder.sheet("animation/effect/ui/star", 5, 8, 8, "%d.png");
        folder.text("animation/effect/spines/skills/spin/skill.txt", "4,0.2,2");
        folder.sheet("animation/effect/spines/skills/spin/skill", 4, 8, 8, "%d.png");
    }
};

// Counts its calls; a Ref so an effect can hold it.
class Listener : public kv::Ref {
public:
    void onEnd() {
        ++calls;
        // The tag is read during the call because an effect that destroys itself may be gone
        // afterwards.
        if (effect) tagAtCall = effect->getTag();
    }
    int calls = 0;
    // Starts at -1 so that a recorded tag of 0 can be told from no call at all.
    int tagAtCall = -1;
    // A plain pointer that keeps nothing alive; the test clears it at the end of each round.
    CUIEffect* effect = nullptr;
};

TEST_F(EffectTest, SkillEffectDelaysLoopsAndEnds) {
    CSkillEffect* anger = CSkillEffect::create();
    EXPECT_FLOAT_EQ(anger->getScale(), 1.2f);
    anger->show("power_top", false, 0.1f);
    scene->addChild(anger);
    EXPECT_EQ(anger->getAnimationPath(), "");
    // The delay is 0.1 s: at 0.05 s nothing is loaded yet, at 0.15 s the path is set.
    run(0.05);
    EXPECT_EQ(anger->getAnimationPath(), "");
    run(0.1);
    EXPECT_EQ(anger->getAnimationPath(), "animation/effect/skills/power_top");
    // One frame a unit, whatever the descriptor says: 0.04 s a frame.
    setUnit(0.04f);
    // Held by a RefPtr because the effect drops out of the scene when it ends and its parent is
    // still read after that.
    kv::RefPtr<CSkillEffect> hit = CSkillEffect::create();
    hit->show("hit", false, 0);
    scene->addChild(hit.get());
    ASSERT_TRUE(hit->getAnimate());
    EXPECT_FLOAT_EQ(hit->getAnimate()->getAnimation()->getDelayPerUnit(), 0.04f);
    // Three frames at 0.04 s take 0.12 s, so 0.2 s is enough. At the descriptor's 0.5 s a frame
    // the effect would still be playing.
    run(0.2);
    EXPECT_EQ(hit->getParent(), nullptr);  // removed itself
    run(5);
    EXPECT_EQ(anger->getParent(), scene);  // a repeating one stays
    // Missing files: nothing shows and nothing removes it.
    CSkillEffect* missing = CSkillEffect::create();
    missing->show("no_such", false, 0);
    scene->addChild(missing);
    run(2);
    EXPECT_EQ(missing->getParent(), scene);
    EXPECT_FALSE(missing->getAnimate());
}

TEST_F(EffectTest, UiEffectCallsBackOnceAndDestroysAsAsked) {
    for (bool autoDestroy : {true, false}) {
        SCOPED_TRACE(autoDestroy);
        kv::RefPtr<Listener> listener = kv::makeAutoreleased<Listener>();
        CUIEffect* e = CUIEffect::create();
        EXPECT_TRUE(e->isCascadeOpacityEnabled());
        // The tag is set to 55 only to show that it is already back to 0 when the callback runs.
        e->setTag(55);
        e->SetAutoDestroy(autoDestroy);
        e->hookCallback(listener.get(), &Listener::onEnd);
        listener->effect = e;
        scene->addChild(e);
        e->Show("", 0);  // no name: nothing
        EXPECT_EQ(e->getAnimationPath(), "");
        e->Show("star", 0.3f);
        // With a 0.3 s delay the frames are absent at 0.25 s and present at 0.35 s; star then ends
        // at about 0.8 s, inside the 0.95 s played in total.
        run(0.25);
        EXPECT_EQ(e->getAnimationPath(), "");
        run(0.1);
        EXPECT_EQ(e->getAnimationPath(), "animation/effect/ui/star");
        run(0.6);
        EXPECT_EQ(listener->calls, 1);
        EXPECT_EQ(listener->tagAtCall, 0);
        if (autoDestroy) {
            // Here the effect may already be freed, so only the scene is asked, not the pointer.
            EXPECT_EQ(scene->getChildrenCount(), 0u);
        } else {
            // Stays on its last frame.
            ASSERT_EQ(scene->getChildrenCount(), 1u);
            run(1);
            EXPECT_EQ(listener->calls, 1);
            e->removeFromParent();
        }
        listener->effect = nullptr;
    }
}

// The callback drops the effect from its parent, the last reference; the effect still removes
// itself afterwards without touching freed memory.
class Remover : public kv::Ref {
public:
    void onEnd() {
        // Clearing the pointer right after the removal keeps a second call from reaching a freed
        // effect; the call count would still show it.
        if (effect) effect->removeFromParent();
        effect = nullptr;
        ++calls;
    }
    CUIEffect* effect = nullptr;
    int calls = 0;
};

TEST_F(EffectTest, UiEffectRemovedByItsOwnCallback) {
    kv::RefPtr<Remover> remover = kv::makeAutoreleased<Remover>();
    CUIEffect* e = CUIEffect::create();
    e->hookCallback(remover.get(), &Remover::onEnd);
    remover->effect = e;
    scene->addChild(e);
    e->Show("star", 0);
    run(0.7);
    EXPECT_EQ(remover->calls, 1);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    // Leaving the scene released the target: only our reference is left.
    EXPECT_EQ(remover->refCount(), 1);
}

// The delay ends at 1.9 s and the effect goes at 3.9 s. The checks fall on both sides of each:
// 1.85 and 1.95 s, then 3.85 and 3.95 s. The four frames of 0.2 s last only 0.8 s, so the end of
// the animation is not what removes it.
TEST_F(EffectTest, SpineEffectLivesTwoSecondsAfterItsDelay) {
    ElfSpine* spine = ElfSpine::create("spin", 1.9f);
    scene->addChild(spine);
    run(1.85);
    EXPECT_EQ(spine->getSkeleton(), nullptr);
    run(0.1);
    ASSERT_TRUE(spine->getSkeleton());
    EXPECT_EQ(spine->getSkeleton()->getParent(), spine);
    auto* frames = dynamic_cast<CAnimationSpr*>(spine->getSkeleton());
    ASSERT_TRUE(frames);
    EXPECT_EQ(frames->getAnimationPath(), "animation/effect/spines/skills/spin/skill");
    run(1.9);
    EXPECT_EQ(spine->getParent(), scene);
    run(0.1);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

// A runtime that records what it is asked to load.
struct RecordingRuntime : IElfSpineRuntime {
    std::vector<std::string> calls;
    // Joins its arguments with spaces so that one string comparison covers them; std::to_string
    // writes a scale of 1 as "1.000000". The empty node it returns is enough to count as a
    // skeleton.
    kv::Node* createOnce(const std::string& folder, const std::string& skeleton,
                         const std::string& atlas, float scale,
                         const std::string& animation) override {
        calls.push_back(folder + " " + skeleton + " " + atlas + " " + std::to_string(scale) + " " +
                        animation);
        return kv::Node::create();
    }
};

TEST_F(EffectTest, SpineRuntimeCanBeReplaced) {
    RecordingRuntime runtime;
    SetElfSpineRuntime(&runtime);
    ElfSpine* spine = ElfSpine::create("spin", 0);
    scene->addChild(spine);
    // The default runtime is put back before the first ASSERT, which returns early on failure and
    // would leave the global setting pointing at a dead local. The call is already recorded by
    // now, so with no delay the load needs no frame.
    SetElfSpineRuntime(nullptr);
    ASSERT_EQ(runtime.calls.size(), 1u);
    EXPECT_EQ(runtime.calls[0],
              "animation/effect/spines/skills/spin animation/effect/spines/skills/spin/skill.json "
              "animation/effect/spines/skills/spin/skill.atlas 1.000000 animation");
    EXPECT_TRUE(spine->getSkeleton());
    // Missing frames with the stand-in: an empty sprite that still goes after 2 s.
    ElfSpine* none = ElfSpine::create("nothing", 0);
    scene->addChild(none);
    EXPECT_FALSE(none->getSkeleton());
    // Both effects started without a delay, so 2.1 s outlasts the two seconds of each and the
    // scene must be empty.
    run(2.1);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

}  // namespace
