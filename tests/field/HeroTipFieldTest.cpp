// The hero tip on the sample field: a press on a square opens it beside the square with the
// legion's report entry and live values; the field forwards that legion's changes to it.
#include <gtest/gtest.h>

#include <string>

#include "Classes/battle/HeroTip.h"
#include "Classes/battle/Legion.h"
#include "engine/ui/Label.h"
#include "tests/field/FieldFixture.h"

namespace {

class HeroTipFieldTest : public fieldtest::FieldTest {
protected:
    void SetUp() override {
        FieldTest::SetUp();
        ASSERT_TRUE(open(sample("short.json")));
        run(0.1);
        ASSERT_TRUE(field());
    }
    // The tips on the field's root (at most one is expected).
    int tipCount() const {
        int n = 0;
        for (kv::Node* child : field()->GetRawPanel()->getChildren())
            n += child->getTag() == HeroTip::kTag;
        return n;
    }
    HeroTip* tip() const {
        return dynamic_cast<HeroTip*>(field()->GetRawPanel()->getChildByTag(HeroTip::kTag));
    }
    static std::string text(HeroTip* tip, const char* name) {
        auto* label = dynamic_cast<kv::ui::Label*>(tip->findChildByName(name));
        return label ? label->getStringValue() : "(none)";
    }
    // The square's right edge (its anchor is in the middle) as the field's root sees it.
    kv::Vec2 squareEdge(bool left, int i) const {
        const std::string name =
            std::string(left ? "squares_left_" : "squares_right_") + std::to_string(i) + "_ico";
        kv::ui::Widget* sq = field()->GetRawPanel()->findChildByName(name);
        EXPECT_TRUE(sq);
        if (!sq) return kv::Vec2();
        const kv::Size s = sq->getSize();
        const kv::Vec2 a = sq->getAnchorPoint();
        return field()->GetRawPanel()->convertToNodeSpace(
            sq->getParent()->convertToWorldSpace(sq->getPosition() + kv::Vec2(a.x * s.width, 0)));
    }
};

TEST_F(HeroTipFieldTest, APressOpensOneTipBesideTheSquareWithTheLegionsValues) {
    field()->onSquarePressed(1, false);  // monster 10001: 300 of 300
    HeroTip* t = tip();
    ASSERT_TRUE(t);
    EXPECT_EQ(t->getLocalZOrder(), HeroTip::kZOrder);
    EXPECT_TRUE(t->match(false, 10001, 1));
    EXPECT_EQ(text(t, "role_name_tx"), "Yellow Turban Rebel");
    EXPECT_EQ(text(t, "lv_tx"), "3");
    EXPECT_EQ(text(t, "shibing_pt_tx"), "300/300");
    EXPECT_EQ(text(t, "shiqi_pt_tx"), "0/400");
    // Far from the left edge the tip ends where the square's right half does.
    const kv::Vec2 edge = squareEdge(false, 1);
    EXPECT_FLOAT_EQ(t->getPosition().x + t->getSize().width, edge.x);
    EXPECT_GE(t->getPosition().x, 5);

    // The field passes on that legion's changes only.
    field()->UpdateHealth(120, -180, false, 10001, 1);
    field()->UpdatePower(200, false, 10001, 1);
    field()->UpdateHealth(5, -895, true, 1, 1);
    field()->UpdatePower(400, false, 10002, 4);
    EXPECT_EQ(text(t, "shibing_pt_tx"), "120/300");
    EXPECT_EQ(text(t, "shiqi_pt_tx"), "200/400");

    // A new press replaces the tip; an empty square leaves none.
    field()->onSquarePressed(4, true);  // hero 3 on the left
    EXPECT_EQ(tipCount(), 1);
    ASSERT_TRUE(tip());
    EXPECT_TRUE(tip()->match(true, 3, 4));
    EXPECT_EQ(text(tip(), "shibing_pt_tx"), "900/900");
    field()->onSquarePressed(0, true);
    EXPECT_EQ(tipCount(), 0);
}

}  // namespace
