/*
 * Compares software-rendered frames of two opposing squads with three golden images. The setup
 * fills the fixture's folder with copied soldier art and flat placeholder images, then builds the
 * scene, both legions and their bars. The test drives those same legions through an attack and
 * then a hurt, with a render after each stage. Scene and clock carry over from stage to stage, so
 * a changed wait or step alters every later golden too.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Classes/battle/Legion.h"
#include "engine/render/cpu/CpuRenderer.h"
#include "engine/scene/Layer.h"
#include "tests/battle/LegionFixture.h"
#include "tests/render/Golden.h"

namespace {

// Two squads of the sample blade soldiers facing each other on a plain field, drawn by the
// software renderer: standing, the left one attacking, the right one hurt.
class LegionRenderTest : public kvtest::LegionTest {
protected:
    static constexpr int kW = 320, kH = 200;

    void SetUp() override {
        LegionTest::SetUp();
        const std::filesystem::path art =
            std::filesystem::path(KV_SOURCE_DIR) / "content/animation/soldier_dao_1";
        for (const char* action : {"stand", "attack"}) {
            for (const char* ext : {".plist", ".png", "_pi.txt"}) {
                const std::string to = "animation/ours/11/1/" + std::string(action) + ext;
                std::filesystem::copy_file(art / (std::string(action) + ext),
                                           folder.path() + "/" + to,
                                           std::filesystem::copy_options::overwrite_existing);
            }
        }
        folder.image("animation/ours/shadow.png", 28, 8, 0x00000070u);
        folder.image("uires/ui_3rd/common/bar/role_anger_bg.png", 60, 8, 0x202020ffu);
        folder.image("uires/ui_3rd/common/bar/role_health_1.png", 58, 6, 0x30c040ffu);
        folder.image("uires/ui_3rd/common/bar/role_anger.png", 58, 6, 0xe0c020ffu);
        // The caches are emptied after the art is written, so that nothing loaded earlier is used
        // in place of these files.
        kv::FileSystem::instance().purgeCache();
        CAnimationMgr::purge();
        PosAniMgr::sharedMgr()->clear();

        auto& director = kv::Director::instance();
        director.reset();
        director.setFrameSize(kW, kH);
        director.setDesignResolutionSize(kW, kH, kv::ResolutionPolicy::EXACT_FIT);
        scene = kv::Scene::create();
        director.runWithScene(scene);
        scene->addChild(kv::LayerColor::create(kv::Color4B(92, 120, 70, 255)), -1);
        renderer = std::make_unique<kv::CpuRenderer>();
        left = makeLegion(true, 1000, 1000);
        left->setPosition(95, 10);
        right = makeLegion(false, 1000, 1000);
        right->setPosition(235, 10);
        // Health is out of the 1000 given to makeLegion and power fills its bar at 400: the left
        // squad shows full health and half power, the right one 70 percent health and full power.
        left->updateInitStatus(1000, 200);
        left->updateLegionBar();
        right->updateInitStatus(700, 400);
        right->updateLegionBar();
        run(0.5);
    }
    void TearDown() override {
        renderer.reset();
        LegionTest::TearDown();
    }
    std::vector<uint8_t> render() {
        renderer->renderRunningScene();
        return renderer->frameRGBA();
    }

    CLegion* left = nullptr;
    CLegion* right = nullptr;
    std::unique_ptr<kv::CpuRenderer> renderer;
};

TEST_F(LegionRenderTest, StandAttackAndHurt) {
    EXPECT_TRUE(kvtest::matchesGolden("legion_stand", render(), kW, kH));
    // Half-way through the attack (6 frames of 0.1 s).
    left->appendCmd(new LegionCommand(LegionCmdType::E_SKILL, "skill0,0"));
    left->startPump(&player);
    run(0.3);
    EXPECT_TRUE(kvtest::matchesGolden("legion_attack", render(), kW, kH));
    // Early in the hurt's flash (5 units), two soldiers falling.
    UnitStatus st;
    // Losing 300 of 1000 at 200 per soldier leaves 5 - 1.5 = 3.5, cut to three standing.
    st[UnitStatus::kHealth] = 700;
    st[UnitStatus::kFlyNumber] = -300;
    st[UnitStatus::kPower] = 400;
    right->copyStatus(false, st, 1);
    right->appendCmd(new LegionCommand(LegionCmdType::E_HURT, "hurt"));
    right->startPump(&player);
    // The left squad is now about 0.45 s into its 0.6 s attack, so this golden also depends on its
    // later attack frames.
    run(0.15);
    EXPECT_TRUE(kvtest::matchesGolden("legion_hurt", render(), kW, kH));
}

}  // namespace
