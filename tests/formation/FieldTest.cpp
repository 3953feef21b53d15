// The formation field on its own: slot geometry, the room test, arranging, swapping and taking
// legions off, and touch dispatch around the taking-off.
#include <cmath>

#include "Classes/battle/BattleGrid.h"
#include "tests/formation/FormationFixture.h"

namespace {

using formationtest::FormationTest;

TEST(FormationGrid, SlotCentresAndZOrdersInBothWindows) {
    struct Slot {
        float x, y;  // in 960 x 640
        int z;
    };
    const Slot slots[kFormationSlots] = {
        {686.4f, 418.08f, 65}, {675.34f, 292.96f, 75}, {651.64f, 155.6f, 85},
        {544.2f, 418.08f, 64}, {517.34f, 292.96f, 74}, {493.64f, 155.6f, 83},
        {402.0f, 418.08f, 63}, {359.34f, 292.96f, 73}, {335.64f, 155.6f, 83},
    };
    for (int i = 0; i < kFormationSlots; ++i) {
        const kv::Vec2 small = calcLegionPosByIndex(i, kv::Size(960, 640));
        const kv::Vec2 wide = calcLegionPosByIndex(i, kv::Size(1136, 640));
        EXPECT_NEAR(small.x, slots[i].x, 1e-3) << i;
        EXPECT_NEAR(small.y, slots[i].y, 1e-3) << i;
        EXPECT_NEAR(wide.x, slots[i].x + 88, 1e-3) << i;  // centred: (1136 - 960) / 2
        EXPECT_NEAR(wide.y, slots[i].y, 1e-3) << i;
        EXPECT_EQ(calcZOrderByIndex(i), slots[i].z) << i;
    }
    for (int off : {-1, 9}) {
        EXPECT_EQ(calcLegionPosByIndex(off, kv::Size(960, 640)), kv::Vec2(0, 0)) << off;
        EXPECT_EQ(calcLegionPosByIndex(off, kv::Size(1136, 640)), kv::Vec2(0, 0)) << off;
        EXPECT_EQ(calcZOrderByIndex(off), -1) << off;
    }
}

TEST(FormationGrid, NearestSlotReachesExactly158AndTiesGoToTheLowerSlot) {
    for (const kv::Size window : {kv::Size(960, 640), kv::Size(1136, 640)}) {
        // Slot 6 sits on a whole x: a point 158 to its left is exactly 158 away.
        const kv::Vec2 six = calcLegionPosByIndex(6, window);
        EXPECT_EQ(calcNearestPosIndex(kv::Vec2(six.x - 158, six.y), window), 6);
        EXPECT_EQ(calcNearestPosIndex(kv::Vec2(six.x - 158.01f, six.y), window), -1);
        EXPECT_EQ(calcNearestPosIndex(six, window), 6);
        // Half-way between slots 3 and 6 (same row height).
        EXPECT_EQ(shiftLegionPosition(kv::Vec2(100, 50), window),
                  kv::Vec2(100 - (window.width - 960) / 2, 50));
    }
    // Half-way between slots 3 and 6 (one row height; both differences are exact floats).
    const kv::Size design(960, 640);
    const kv::Vec2 three = calcLegionPosByIndex(3, design);
    const kv::Vec2 six = calcLegionPosByIndex(6, design);
    const float x = (three.x + six.x) / 2;
    ASSERT_EQ(three.x - x, x - six.x);
    EXPECT_EQ(calcNearestPosIndex(kv::Vec2(x, six.y), design), 3);
    EXPECT_EQ(calcNearestPosIndex(kv::Vec2(x - 0.01f, six.y), design), 6);
}

// The layer's events, in order.
class Recorder : public LegionFieldEventDelegate {
public:
    void battlerCountChanged(int count) override {
        events.push_back("count " + std::to_string(count));
    }
    void legionOffShow(CLegion* legion) override {
        events.push_back("off " + std::to_string(legion->GetRoleId()));
    }
    void legionOnShow(CLegion* legion) override {
        events.push_back("on " + std::to_string(legion->GetRoleId()));
    }
    std::vector<std::string> take() { return std::exchange(events, {}); }
    std::vector<std::string> events;
};

class FieldTest : public FormationTest {
protected:
    void SetUp() override {
        FormationTest::SetUp();
        layer = LegionLayer::create();
        layer->setTouchEnabled(true);
        host->addChild(layer);
        layer->setEventDelegate(&recorder);
        layer->openLegionOnEvent();
        for (int id = 1; id <= 5; ++id) {
            CLegion* legion = CLegion::create(true);
            legion->updateRoleId(id);
            layer->addSub(legion);
            legions.push_back(legion);
        }
    }
    // Puts the legion where it stands at slot `i`'s centre and drops it in.
    bool drop(int id, int slot, kv::Vec2 nudge = kv::Vec2()) {
        CLegion* l = legions[size_t(id - 1)];
        l->setPosition(calcLegionPosByIndex(slot) + nudge);
        return layer->checkLegionIn(l, false, 0.15f);
    }
    LegionLayer* layer = nullptr;
    std::vector<CLegion*> legions;
    Recorder recorder;
};

TEST_F(FieldTest, AFullFieldReplacesAnOccupantButRefusesAnEmptySlot) {
    layer->setRoomMax(3);
    ASSERT_TRUE(drop(1, 0));
    ASSERT_TRUE(drop(2, 1));
    ASSERT_TRUE(drop(3, 2));
    EXPECT_EQ(recorder.take(),
              (std::vector<std::string>{"count 1", "on 1", "count 2", "on 2", "count 3", "on 3"}));
    // Onto slot 1 (held by hero 2): hero 4 takes it, hero 2 glides off.
    EXPECT_TRUE(drop(4, 1, kv::Vec2(20, -15)));
    EXPECT_EQ(slots(layer), (std::vector<int>{1, 4, 3, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(recorder.take(), (std::vector<std::string>{"count 3", "on 4"}));
    EXPECT_EQ(layer->getLeavingLegion(), legions[1]);
    frames(12);  // 0.2 s: past the 0.1 s glide
    EXPECT_EQ(recorder.take(), (std::vector<std::string>{"off 2"}));
    EXPECT_EQ(legions[1]->getPosition(), kv::Vec2(0, 0));

    // Onto an empty slot: refused with the prompt in the alarm colour.
    EXPECT_FALSE(drop(5, 4));
    EXPECT_EQ(slots(layer), (std::vector<int>{1, 4, 3, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(prompts(), (std::vector<std::string>{"The battle line is full.@230,45,40"}));
    frames(12);
    EXPECT_EQ(recorder.take(), (std::vector<std::string>{"off 5"}));
}

TEST_F(FieldTest, DraggingOntoAnotherLegionSwapsThemAndAFarDropTakesItOff) {
    layer->setRoomMax(4);
    ASSERT_TRUE(drop(1, 0));
    ASSERT_TRUE(drop(2, 4));
    frames(20);
    recorder.take();
    auto& touches = kv::TouchDispatcher::instance();
    const kv::Vec2 from = calcLegionPosByIndex(0);
    const kv::Vec2 to = calcLegionPosByIndex(4);
    touches.touchBegan(0, from.x, from.y);
    EXPECT_TRUE(layer->isDragging());
    EXPECT_EQ(legions[0]->getLocalZOrder(), LegionLayer::kDragZOrder);
    touches.touchMoved(0, (from.x + to.x) / 2, (from.y + to.y) / 2);
    touches.touchMoved(0, to.x + 5, to.y + 5);
    EXPECT_EQ(legions[0]->getPosition(), to + kv::Vec2(5, 5));
    touches.touchEnded(0, to.x + 5, to.y + 5);
    EXPECT_EQ(slots(layer), (std::vector<int>{2, 0, 0, 0, 1, 0, 0, 0, 0}));
    frames(3);  // the other legion is on its way to slot 0 (0.1 s)
    EXPECT_NE(legions[1]->getPosition(), calcLegionPosByIndex(0));
    frames(20);
    EXPECT_EQ(legions[1]->getPosition(), calcLegionPosByIndex(0));
    EXPECT_EQ(legions[0]->getPosition(), calcLegionPosByIndex(4));
    EXPECT_EQ(legions[1]->getLocalZOrder(), calcZOrderByIndex(0));
    EXPECT_EQ(legions[0]->getLocalZOrder(), calcZOrderByIndex(4));
    EXPECT_EQ(recorder.take(), (std::vector<std::string>{"count 2", "on 1"}));

    // Dragged far from every slot: off the field, back to its card.
    touches.touchBegan(0, to.x, to.y);
    touches.touchMoved(0, 40, 600);
    touches.touchEnded(0, 40, 600);
    EXPECT_EQ(slots(layer), (std::vector<int>{2, 0, 0, 0, 0, 0, 0, 0, 0}));
    frames(12);
    EXPECT_EQ(recorder.take(), (std::vector<std::string>{"count 1", "off 1"}));

    // Only the first finger drags.
    touches.touchBegan(3, from.x, from.y);
    EXPECT_FALSE(layer->isDragging());
    touches.touchEnded(3, from.x, from.y);
}

TEST_F(FieldTest, TouchDispatchIsOffWhileALegionGlidesOffAndBackOnAfterwards) {
    layer->setRoomMax(3);
    ASSERT_TRUE(drop(1, 0));
    layer->checkLegionOut(legions[0]);
    EXPECT_FALSE(kv::TouchDispatcher::instance().isDispatchEvents());
    EXPECT_EQ(legions[0]->getLocalZOrder(), LegionLayer::kLeavingZOrder);
    frames(12);
    EXPECT_TRUE(kv::TouchDispatcher::instance().isDispatchEvents());
    EXPECT_EQ(layer->getLeavingLegion(), nullptr);

    // A second taking-off finishes the first one at once.
    ASSERT_TRUE(drop(1, 0));
    ASSERT_TRUE(drop(2, 1));
    recorder.take();
    layer->checkLegionOut(legions[0]);
    layer->checkLegionOut(legions[1]);
    EXPECT_EQ(recorder.take(), (std::vector<std::string>{"count 1", "off 1", "count 0"}));
    EXPECT_EQ(legions[0]->getPosition(), kv::Vec2(0, 0));
    frames(12);
    EXPECT_EQ(recorder.take(), (std::vector<std::string>{"off 2"}));
    EXPECT_TRUE(kv::TouchDispatcher::instance().isDispatchEvents());
}

TEST_F(FieldTest, ALayerLeavingTheSceneDuringTheGlideGivesTouchesBack) {
    layer->setRoomMax(3);
    ASSERT_TRUE(drop(1, 0));
    recorder.take();
    layer->checkLegionOut(legions[0]);
    ASSERT_FALSE(kv::TouchDispatcher::instance().isDispatchEvents());
    layer->removeFromParent();  // the panel closes mid-glide: the glide's end never comes
    EXPECT_TRUE(kv::TouchDispatcher::instance().isDispatchEvents());
    EXPECT_EQ(layer->getLeavingLegion(), nullptr);
    EXPECT_EQ(recorder.take(), (std::vector<std::string>{"count 0", "off 1"}));
}

TEST_F(FieldTest, APresetLineUpIsQuietAndIgnoresTheRoomLimit) {
    LegionLayer* fresh = LegionLayer::create();
    host->addChild(fresh);
    Recorder quiet;
    fresh->setEventDelegate(&quiet);
    fresh->setRoomMax(1);
    CLegion* a = CLegion::create(true);
    a->updateRoleId(7);
    CLegion* b = CLegion::create(true);
    b->updateRoleId(8);
    fresh->addSub(a);
    fresh->addSub(b);
    EXPECT_TRUE(fresh->checkLegionInPreset(a, 2));
    EXPECT_TRUE(fresh->checkLegionInPreset(b, 5));
    EXPECT_FALSE(fresh->checkLegionInPreset(b, 9));
    EXPECT_EQ(quiet.take(), (std::vector<std::string>{"count 1", "count 2"}));
    EXPECT_EQ(slots(fresh), (std::vector<int>{0, 0, 7, 0, 0, 8, 0, 0, 0}));
    EXPECT_EQ(a->getPosition(), calcLegionPosByIndex(2));
    EXPECT_EQ(fresh->findFirstFree(), 0);
    // Two stand where one is allowed: no room even over an occupied slot.
    CLegion* c = CLegion::create(true);
    fresh->addSub(c);
    c->setPosition(calcLegionPosByIndex(2));
    EXPECT_FALSE(fresh->isRoomFreeFor(c));
    fresh->setRoomMax(2);
    EXPECT_TRUE(fresh->isRoomFreeFor(c));  // at the limit, over hero 7's slot
    c->setPosition(calcLegionPosByIndex(0));
    EXPECT_FALSE(fresh->isRoomFreeFor(c));  // at the limit, over a free slot
}

}  // namespace
