// The battle read-outs: flying numbers from the sample pack's digit atlases, and the hero tip
// built from the sample layout and tables.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "Classes/app/Wiring.h"
#include "Classes/battle/DamgeFlyUtil.h"
#include "Classes/battle/HeroTip.h"
#include "Classes/battle/Legion.h"
#include "Classes/battle/SkillEffect.h"
#include "Classes/data/GameDataMgr.h"
#include "Classes/player/ItemFactories.h"
#include "Classes/player/VXObjectManager.h"
#include "Classes/ui/JsonLoader.h"
#include "engine/director/Director.h"
#include "engine/files/FileSystem.h"
#include "engine/label/LabelAtlas.h"
#include "engine/log/LogCapture.h"
#include "engine/render/cpu/CpuRenderer.h"
#include "engine/scene/Layer.h"
#include "engine/sprite/Sprite.h"
#include "engine/texture/TextureCache.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Label.h"
#include "engine/ui/LoadingBar.h"
#include "tests/battle/LegionFixture.h"
#include "tests/engine/EngineFixture.h"
#include "tests/render/Golden.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

// The sample pack as the only search path.
class HudTest : public kvtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        auto& fs = kv::FileSystem::instance();
        // The search paths belong to a shared file system, so the old ones are kept here and put
        // back in TearDown. Purging after each change keeps lookups made under one set of paths
        // from serving the other.
        saved_ = fs.searchPaths();
        fs.setSearchPaths({KV_SOURCE_DIR "/content"});
        fs.purgeCache();
    }
    void TearDown() override {
        EngineTest::TearDown();
        kv::FileSystem::instance().setSearchPaths(saved_);
        kv::FileSystem::instance().purgeCache();
    }
    // Rounds to the nearest whole frame: 0.2 s is 12 frames and 0.45 s is 27. Without the added
    // half, a quotient just below a whole number would lose a frame.
    static void run(double seconds) { frames(int(seconds / kFrame + 0.5), kFrame); }

    // Collects the log for as long as the fixture lives, so a test can look for a message after
    // the call that wrote it.
    kv::LogCapture log_;

private:
    std::vector<std::string> saved_;
};

// Goes through kinds and values with a delay of 0 and looks at the parts straight after creation,
// before any frame has run. An empty string in a case stands for a part that must not exist.
TEST_F(HudTest, ReadOutPartsByKindAndValue) {
    struct Case {
        int kind, value;
        bool shown;
        const char* text;   // drawn in the atlas, "" for no number
        const char* atlas;  // "" for no number
        int cellWidth;
        const char* label;  // "" for no word
        float labelY;
    };
    // The sign of the value picks the atlas, and a zero value gives no number. Kinds 0 and 9 have
    // no word either, so with value 0 they give no read-out at all. INT_MIN is the edge case: its
    // magnitude, 2147483648, does not fit in an int, yet the digits must come out whole.
    const Case cases[] = {
        {2, 0, true, "", "", 0, "number/shanbi.png", 30},  // dodge: the word alone
        {0, 0, false, "", "", 0, "", 0},                   // nothing to show
        {9, 0, false, "", "", 0, "", 0},
        {1, -250, true, ":250", "number/damageNum.png", 36, "", 0},
        {1, 120, true, ":120", "number/healNum.png", 36, "", 0},
        {3, -900, true, ":900", "number/critNum.png", 49, "number/baoji.png", 60},
        {3, 0, true, "", "", 0, "number/baoji.png", 30},
        {4, -40, true, ":40", "number/damageNum.png", 36, "number/gedang.png", 60},
        {5, 75, true, ":75", "number/healNum.png", 36, "number/fanshang.png", 60},
        {6, 0, true, "", "", 0, "number/immune.png", 30},
        {0, INT_MIN, true, ":2147483648", "number/damageNum.png", 36, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " value " << c.value);
        CDamgeFlyUtil* fly = CDamgeFlyUtil::GenerateAction(c.kind, c.value, kv::Vec2(20, 20), 0);
        // Stops at the first mismatch, since the checks below need the object; an expected null
        // goes on to the next case.
        ASSERT_EQ(fly != nullptr, c.shown);
        if (!fly) continue;
        kv::Sprite* box = fly->getContainer();
        ASSERT_TRUE(box);
        // The number and the word do not hang from the read-out directly: its one child is the
        // container, which carries the offset and the scale.
        EXPECT_EQ(fly->getChildrenCount(), 1u);
        EXPECT_EQ(box->getPosition(), kv::Vec2(20, 20));
        // The container starts at scale 0, so nothing is seen until the pop.
        EXPECT_EQ(box->getScale(), 0.0f);
        kv::LabelAtlas* number = fly->getNumber();
        ASSERT_EQ(number != nullptr, *c.text != 0);
        if (number) {
            EXPECT_EQ(number->getString(), c.text);
            EXPECT_EQ(number->getTexture() ? number->getTexture()->filePath() : "",
                      std::string(KV_SOURCE_DIR "/content/") + c.atlas);
            EXPECT_EQ(number->getItemWidth(), c.cellWidth);
            EXPECT_EQ(number->getStartChar(), '0');
            EXPECT_EQ(number->getPosition(), kv::Vec2());
            EXPECT_EQ(number->getAnchorPoint(), kv::Vec2(0.5f, 0.5f));
            // Every character is a cell of the atlas: the sign is the one after "9".
            ASSERT_EQ(number->cells().size(), std::string(c.text).size());
            // The sign is cell 10 because ":" follows "9" and the atlas starts at "0": with cells
            // 36 wide, x = 360. For ":250" the next character is "2", so its cell starts at 2 * 36
            // = 72.
            EXPECT_EQ(number->cells()[0].region.origin.x, 10.0f * float(c.cellWidth));
            EXPECT_EQ(number->cells()[1].region.origin.x,
                      float(c.text[1] - '0') * float(c.cellWidth));
        }
        kv::Sprite* background = fly->getBackground();
        // The burst needs both a critical kind and a number to hang from: kind 3 with value 0
        // shows its word alone.
        ASSERT_EQ(background != nullptr, c.kind == CDamgeFlyUtil::kCritical && c.value != 0);
        if (background) {
            // As a child of the number, the burst moves with the digits; its order of -1 is below
            // theirs.
            EXPECT_EQ(background->getParent(), number);
            EXPECT_EQ(background->getLocalZOrder(), -1);
            EXPECT_EQ(background->getPosition(), kv::Vec2(80, 20));
            ASSERT_TRUE(background->getTexture());
        }
        kv::Sprite* label = fly->getLabel();
        ASSERT_EQ(label != nullptr, *c.label != 0);
        if (label) {
            ASSERT_TRUE(label->getTexture());
            EXPECT_EQ(label->getTexture()->filePath(),
                      std::string(KV_SOURCE_DIR "/content/") + c.label);
            // The word sits at 30 when it is alone and at 60 when there is a number below it.
            EXPECT_EQ(label->getPosition(), kv::Vec2(0, c.labelY));
        }
    }
}

// Follows one critical read-out through its life: waiting, popping, resting, rising while it
// fades, and gone. The times in the table count from creation, so they include the delay of 0.5 s.
TEST_F(HudTest, ReadOutPopsRisesFadesAndEmpties) {
    const float delay = 0.5f;
    // Holding a reference keeps the read-out alive for the checks made after its animation has
    // ended.
    kv::RefPtr<CDamgeFlyUtil> fly(CDamgeFlyUtil::GenerateAction(3, -900, kv::Vec2(100, 50), delay));
    scene->addChild(fly.get());
    kv::Sprite* box = fly->getContainer();
    // Plain pointers, taken while the parts exist. They are used up to 1.15 s and not after the
    // container has gone.
    kv::Node* parts[] = {fly->getNumber(), fly->getBackground(), fly->getLabel()};
    struct Step {
        double at;  // seconds since the start
        float scale;
        kv::Vec2 position;
        int opacity;  // of every part; -1 for "between"
    };
    // The scale of -1 marks the step where the value is moving, so a range is checked instead of a
    // number. At 0.75 s, a quarter of a second past the delay, the read-out has settled at scale 1
    // and has not yet left its place.
    const Step steps[] = {
        {0.45, 0.0f, {100, 50}, 255},  // still waiting
        {0.55, -1, {100, 50}, 255},    // popped, shrinking from 1.2
        {0.75, 1.0f, {100, 50}, 255},
        {1.15, 1.0f, {90, 85}, -1},  // half-way up, half faded
    };
    double now = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.at);
        // Steps the difference to the last check: 27, 6, 12 and 24 frames. Together that is 69
        // frames, or 1.15 s, so rounding leaves no drift between the steps.
        run(s.at - now);
        now = s.at;
        if (s.scale >= 0) {
            EXPECT_NEAR(box->getScale(), s.scale, 1e-4);
        } else {
            EXPECT_GT(box->getScale(), 1.0f);
            EXPECT_LT(box->getScale(), 1.2f);
        }
        // At the last step the container has gone 10 to the left and 35 up from (100, 50).
        EXPECT_NEAR(box->getPosition().x, s.position.x, 1.0);
        EXPECT_NEAR(box->getPosition().y, s.position.y, 3.5);
        for (kv::Node* part : parts) {
            if (s.opacity >= 0) {
                EXPECT_EQ(part->getOpacity(), s.opacity);
            } else {
                // Half of 255 is about 127; the range leaves room for the frame on which the check
                // falls. The parts are asked one by one, because the fade has to show on each of
                // them and not just on the container.
                EXPECT_GT(part->getOpacity(), 90);
                EXPECT_LT(part->getOpacity(), 165);
            }
        }
    }
    // Flown after delay + 0.9 s: the node is left empty where the caller put it.
    run(1.45 - now);
    // The animation removes the container and its parts but not the read-out itself, which stays a
    // child of the scene until its owner takes it away.
    EXPECT_EQ(fly->getChildrenCount(), 0u);
    EXPECT_FALSE(fly->getContainer());
    EXPECT_EQ(fly->getParent(), scene);
}

// Compares the drawn pixels with a stored picture, which catches a wrong cell, order or offset
// that the checks on single parts could miss.
TEST_F(HudTest, ReadOutsDrawTheirDigitsFromTheAtlases) {
    constexpr int kW = 360, kH = 180;
    auto& director = kv::Director::instance();
    // The reset drops the set-up made by the fixture, so the frame size, the design size and the
    // scene are given again. Both sizes are equal, which makes one design unit one pixel.
    director.reset();
    director.setFrameSize(kW, kH);
    director.setDesignResolutionSize(kW, kH, kv::ResolutionPolicy::EXACT_FIT);
    // The fixture's scene pointer must follow the new running scene, as it is the one used below.
    scene = kv::Scene::create();
    director.runWithScene(scene);
    // An opaque ground at order -1 stays behind the read-outs, which are added with the default
    // order.
    scene->addChild(kv::LayerColor::create(kv::Color4B(70, 86, 60, 255)), -1);
    // A critical hit with its word and burst, a heal, a damage and a dodge, all popped.
    scene->addChild(CDamgeFlyUtil::GenerateAction(3, -900, kv::Vec2(112, 50), 0));
    scene->addChild(CDamgeFlyUtil::GenerateAction(1, 120, kv::Vec2(285, 95), 0));
    scene->addChild(CDamgeFlyUtil::GenerateAction(1, -35, kv::Vec2(290, 35), 0));
    scene->addChild(CDamgeFlyUtil::GenerateAction(2, 0, kv::Vec2(290, 130), 0));
    // Twelve frames are enough for the pop. The rise has not begun: the life test finds a read-out
    // still in its place 0.25 s after its delay.
    run(0.2);
    auto renderer = std::make_unique<kv::CpuRenderer>();
    renderer->renderRunningScene();
    // The picture is matched at the frame size set above, so changing kW or kH also needs a new
    // golden picture.
    EXPECT_TRUE(kvtest::matchesGolden("hud_numbers", renderer->frameRGBA(), kW, kH));
}

// Every legion hurt shows a read-out once the wiring is in: on the field beside the legion,
// always shown, above the legions.
class HudLegionTest : public kvtest::LegionTest {
protected:
    void TearDown() override {
        // The factory is held outside the fixture, so it is cleared here; otherwise legions of
        // later tests would go on making read-outs.
        SetLegionFlyNumberFactory(nullptr);
        LegionTest::TearDown();
    }
};

TEST_F(HudLegionTest, LegionsShowTheirHurtAsReadOuts) {
    // Has to be in before the legion is hurt, as it connects the legion to the read-out.
    installBattleHudServices();
    CLegion* l = makeLegion(true, 1000, 1000);
    UnitStatus st;
    // The status describes one blow on a legion of 1000: 300 lost, 700 left. The number shown
    // comes from the fly number entry, not from a difference of healths.
    st[UnitStatus::kHealth] = 700;
    st[UnitStatus::kFlyNumber] = -300;
    st[UnitStatus::kBarDelta] = -300;
    st[UnitStatus::kHitKind] = CDamgeFlyUtil::kCritical;
    l->copyStatus(false, st, 1);
    l->appendCmd(new LegionCommand(LegionCmdType::E_HURT, "hurt"));
    // Starting the pump handles the hurt command at once: the read-out is looked for without
    // running a frame.
    l->startPump(&player);
    CDamgeFlyUtil* fly = nullptr;
    // The read-out is a sibling of the legion on the scene and not its child, so the search goes
    // through the scene.
    for (kv::Node* child : scene->getChildren())
        if (auto* f = dynamic_cast<CDamgeFlyUtil*>(child)) fly = f;
    ASSERT_TRUE(fly);
    // The legion stands at (300, 200), so the read-out is 30 to its right. Its container adds
    // another (20, 20) inside.
    EXPECT_EQ(fly->getPosition(), kv::Vec2(330, 200));
    EXPECT_EQ(fly->getTag(), CLegion::kFieldAlwaysShowTag);
    // makeLegion adds the legion at order 100, well below this.
    EXPECT_EQ(fly->getLocalZOrder(), 1000);
    ASSERT_TRUE(fly->getContainer());
    EXPECT_EQ(fly->getContainer()->getPosition(), kv::Vec2(20, 20));
    ASSERT_TRUE(fly->getNumber());
    EXPECT_EQ(fly->getNumber()->getString(), ":300");
    EXPECT_TRUE(fly->getLabel());
}

// The tip with the sample tables and layout; hero 1 is the player's card, 10001 a monster.
class HeroTipTest : public HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        // Tables and layouts may still be held from an earlier test. Both are dropped after the
        // search paths have been changed, so that they are read from the sample pack.
        CGameDataMgr::purge();
        JsonLoader::sharedLoader()->clean();
        // The factories come first, because the manager needs them to create the objects below.
        RegisterItemFactories(*CVXObjectManager::GetInst());
        // The player's cards are only looked up while the player's own object exists.
        ASSERT_TRUE(CVXObjectManager::GetInst()->CreateVXObject(0, OBJECT_TYPE_SELF));
        ASSERT_TRUE(CVXObjectManager::GetInst()->CreateVXObject(1, OBJECT_TYPE_ROLE_CARD));
    }
    void TearDown() override {
        // Takes things down in the reverse order of SetUp: the objects go before the tables, and
        // the search paths are restored last.
        CVXObjectManager::GetInst()->ClearAllObject();
        JsonLoader::sharedLoader()->clean();
        CGameDataMgr::purge();
        HudTest::TearDown();
    }
    template <class T>
    static T* part(HeroTip* tip, const char* name) {
        // Gives null when no child has the name and also when the child is another kind of widget,
        // so a lookup checks the type of the part as well.
        return dynamic_cast<T*>(tip->findChildByName(name));
    }
};

TEST_F(HeroTipTest, FixedPartsOfAHeroAndOfAMonster) {
    struct Case {
        // The level handed to createTip, which is not always the one shown: the monster is given
        // 12 and shows the 3 of its own data.
        int roleId, soldierType, skill, level;
        const char* icon;
        const char* photo;
        const char* name;
        kv::Color3B color;
        const char* skillName;
        const char* levelText;
    };
    const Case cases[] = {
        // The card's icon, frame and quality colour (orange), the skill of the legion's type.
        {1, 1, 2, 12, "uires/ui_3rd/icon/guanyu_icon.png",
         "uires/ui_3rd/common/bg/frame_purple.png", "Guan Yu", kv::Color3B(225, 165, 0),
         "Thunder Cleave", "12"},
        // A monster: its picture as an icon, the layout's frame, white, its own level.
        {10001, 1, 2, 12, "uires/ui_3rd/icon/huangjin_icon.png",
         "uires/ui_3rd/common/image/icon_frame.png", "Yellow Turban Rebel",
         kv::Color3B(255, 255, 255), "Sweeping Blade", "3"},
        // Neither: the layout as it is.
        {777, 2, 1, 5, "uires/ui_3rd/common/image/icon_frame.png",
         "uires/ui_3rd/common/image/icon_frame.png", "", kv::Color3B(255, 255, 255), "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.roleId);
        // The side, the role and the last argument, the position, are what match() later compares.
        kv::RefPtr<HeroTip> tip(
            HeroTip::createTip(true, c.roleId, c.soldierType, 3, c.skill, 1000, c.level, 4));
        ASSERT_TRUE(tip);
        EXPECT_EQ(part<kv::ui::ImageView>(tip.get(), "role_ico")->getImagePath(), c.icon);
        auto* photo = part<kv::ui::ImageView>(tip.get(), "role_photo_ico");
        EXPECT_EQ(photo->getImagePath(), c.photo);
        EXPECT_EQ(photo->getAnchorPoint(), kv::Vec2(0, 0));
        auto* name = part<kv::ui::Label>(tip.get(), "role_name_tx");
        EXPECT_EQ(name->getStringValue(), c.name);
        EXPECT_EQ(name->getColor(), c.color);
        EXPECT_EQ(part<kv::ui::Label>(tip.get(), "skill_name_tx")->getStringValue(), c.skillName);
        EXPECT_EQ(part<kv::ui::Label>(tip.get(), "lv_tx")->getStringValue(), c.levelText);
        auto* type = part<kv::ui::ImageView>(tip.get(), "soldiers_type_ico");
        // The soldier type alone picks this icon, so it is set even for role 777, which has
        // neither a card nor a monster entry.
        EXPECT_EQ(type->getImagePath(), c.soldierType == 1 ? "uires/ui_3rd/common/image/dao.png"
                                                           : "uires/ui_3rd/common/image/qiang.png");
        EXPECT_EQ(type->getAnchorPoint(), kv::Vec2(0.5f, 0.5f));
        // The portrait light waits hidden in the middle of the photo.
        CUIEffect* light = tip->getYellowLight();
        ASSERT_TRUE(light);
        EXPECT_EQ(light->getParent(), photo);
        EXPECT_FALSE(light->isVisible());
        EXPECT_EQ(light->getLocalZOrder(), 100);
        EXPECT_FLOAT_EQ(light->getScale(), 0.8f);
        // Half the content size is the middle of the photo because the light is its child and so
        // is placed in the photo's own coordinates.
        EXPECT_EQ(light->getPosition(),
                  kv::Vec2(photo->getContentSize().width / 2, photo->getContentSize().height / 2));
    }
}

// One call agrees in side, role and position; the other three each change one of them, so no
// single part can be left out of the comparison.
TEST_F(HeroTipTest, MatchesOnlyItsOwnLegion) {
    kv::RefPtr<HeroTip> tip(HeroTip::createTip(false, 10001, 1, 1, 1, 500, 1, 7));
    ASSERT_TRUE(tip);
    EXPECT_TRUE(tip->match(false, 10001, 7));
    EXPECT_FALSE(tip->match(true, 10001, 7));
    EXPECT_FALSE(tip->match(false, 10002, 7));
    EXPECT_FALSE(tip->match(false, 10001, 6));
}

// The texts show the values as given, while the bars are held between 0 and 100.
TEST_F(HeroTipTest, HealthAndPowerTextsAndBars) {
    struct Case {
        int maxHealth, health, power;
        const char* healthText;
        float healthPercent;
        const char* powerText;
        float powerPercent;
    };
    // Power is measured against a fixed 400, so 100 gives 25 percent. Health of 1200 out of 1000
    // would be 120 percent and stops at 100.
    const Case cases[] = {
        {1000, 500, 100, "500/1000", 50, "100/400", 25},
        {1000, 1200, 450, "1200/1000", 100, "450/400", 100},  // above the maximum: a full bar
        {1000, -20, -5, "-20/1000", 0, "-5/400", 0},
        {0, 0, 400, "0/1", 0, "400/400", 100},  // no total in the report: divides by 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.health << "/" << c.maxHealth << " " << c.power);
        kv::RefPtr<HeroTip> tip(HeroTip::createTip(true, 1, 1, 1, 1, c.maxHealth, 1, 0));
        ASSERT_TRUE(tip);
        // Without animation the bars are set at once; no frame runs before they are read.
        tip->updateHealth(c.health, false);
        tip->updatePower(c.power, false);
        EXPECT_EQ(part<kv::ui::Label>(tip.get(), "shibing_pt_tx")->getStringValue(), c.healthText);
        EXPECT_FLOAT_EQ(part<kv::ui::LoadingBar>(tip.get(), "shibing_exp_bar")->getPercent(),
                        c.healthPercent);
        EXPECT_EQ(part<kv::ui::Label>(tip.get(), "shiqi_pt_tx")->getStringValue(), c.powerText);
        EXPECT_FLOAT_EQ(part<kv::ui::LoadingBar>(tip.get(), "shiqi_exp_bar")->getPercent(),
                        c.powerPercent);
    }
    // Animated, the bars run there in 0.3 s.
    kv::RefPtr<HeroTip> tip(HeroTip::createTip(true, 1, 1, 1, 1, 1000, 1, 0));
    // The tip joins the scene so that the frames stepped by run() reach its bars.
    scene->addChild(tip.get());
    // Sets known starting points of 100 and 0 percent, so one bar has to fall to 25 and the other
    // to rise to 50.
    tip->updateHealth(1000, false);
    tip->updatePower(0, false);
    tip->updateHealth(250, true);
    tip->updatePower(200, true);
    auto* health = part<kv::ui::LoadingBar>(tip.get(), "shibing_exp_bar");
    auto* power = part<kv::ui::LoadingBar>(tip.get(), "shiqi_exp_bar");
    // The text changes straight away, before the bar has moved.
    EXPECT_EQ(part<kv::ui::Label>(tip.get(), "shibing_pt_tx")->getStringValue(), "250/1000");
    // Nine frames, half of the 0.3 s; both bars must be strictly between start and end.
    run(0.15);
    EXPECT_GT(health->getPercent(), 25);
    EXPECT_LT(health->getPercent(), 100);
    EXPECT_GT(power->getPercent(), 0);
    EXPECT_LT(power->getPercent(), 50);
    // Brings the total to 0.35 s, past the end, where the bars must rest exactly on their targets.
    run(0.2);
    EXPECT_FLOAT_EQ(health->getPercent(), 25);
    EXPECT_FLOAT_EQ(power->getPercent(), 50);
}

// In the cases u is the square's x plus anchor times width, and v is u less the tip's width. While
// v is below 5 it is pushed right by 10, at most five times; if it is still below 5 the tip goes
// to u. For x = 280: v = -20, then -10, 0 and 10. For x = 200 with anchor 0.5: u = 250, v = -50,
// and five pushes give 0, so x = 250.
TEST_F(HeroTipTest, PlacedBesideItsSquareAndPushedOffTheLeftEdge) {
    struct Case {
        float squareX, anchorX, squareWidth, tipWidth;
        float x;
    };
    const Case cases[] = {
        {500, 0, 100, 300, 200},     // room enough: the tip ends at the square
        {255, 0, 100, 300, 5},       // v = -45: five pushes, 50 in all
        {200, 0.5f, 100, 300, 250},  // u = 250, v = -50: five pushes reach only 0
        {280, 0, 100, 300, 10},      // v = -20: three pushes
        {304, 0, 100, 300, 14},      // v = 4: one push
        {305, 0, 100, 300, 5},       // v = 5: none
        {100, 0, 100, 300, 100},     // v = -200: still off after 50, so at the square itself
        {200, 0.5f, 100, 200, 50},   // a narrower tip fits
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.squareX << " " << c.tipWidth);
        const kv::Vec2 at =
            HeroTip::placeBeside(kv::Vec2(c.squareX, 80), kv::Vec2(c.anchorX, 0.5f),
                                 kv::Size(c.squareWidth, 90), kv::Size(c.tipWidth, 150));
        EXPECT_FLOAT_EQ(at.x, c.x);
        // The same in every case: the square's y of 80 plus half the tip's height of 150.
        EXPECT_FLOAT_EQ(at.y, 155);
    }
    // The sample tip's own size.
    kv::RefPtr<HeroTip> tip(HeroTip::createTip(true, 1, 1, 1, 1, 1000, 1, 0));
    ASSERT_TRUE(tip);
    // The size used in most of the cases above, so they hold for the real layout.
    EXPECT_EQ(tip->getSize(), kv::Size(300, 150));
}

// Creation must fail as a whole, with a null and a log line naming the cause, when a widget is
// absent and when the file cannot be read.
TEST_F(HeroTipTest, AnIncompleteOrMissingLayoutGivesNoTip) {
    // The fixture layout has the icon and the name only.
    kv::FileSystem::instance().setSearchPaths({KV_FIXTURES});
    kv::FileSystem::instance().purgeCache();
    EXPECT_FALSE(HeroTip::createTip(true, 1, 1, 1, 1, 1000, 1, 0));
    EXPECT_TRUE(log_.contains("has no widget shibing_pt_tx"));
    kv::FileSystem::instance().setSearchPaths({KV_FIXTURES "/data"});
    kv::FileSystem::instance().purgeCache();
    // The first half has already loaded a layout, so the loader is emptied too; a kept copy would
    // hide that the file is absent.
    JsonLoader::sharedLoader()->clean();
    EXPECT_FALSE(HeroTip::createTip(true, 1, 1, 1, 1, 1000, 1, 0));
    EXPECT_TRUE(log_.contains("panel/battle_tips_panel.json cannot be read"));
}

}  // namespace
