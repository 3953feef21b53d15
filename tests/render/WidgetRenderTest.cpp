// Widgets draw through the engine's drawable nodes: a nine-slice text button, a disabled button,
// a loading bar, a gradient panel and a scroll view that clips its content.
#include <gtest/gtest.h>

#include "engine/files/FileSystem.h"
#include "engine/texture/Png.h"
#include "engine/ui/Button.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Panel.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/TextButton.h"
#include "tests/render/Golden.h"
#include "tests/render/RenderFixture.h"
#include "tests/support/TempDir.h"

namespace {

using kv::Color4B;

// Each test writes the pictures it needs into dir_ and draws them through widgets that look them
// up by bare file name. A test calls start() itself, with the frame size it wants.
class WidgetRenderTest : public kvtest::RenderTest {
protected:
    void SetUp() override {
        // The paths are copied before dir_ is added, so TearDown puts back a list that does not
        // name this test's folder.
        saved_ = kv::FileSystem::instance().searchPaths();
        kv::FileSystem::instance().addSearchPath(dir_.path(), true);
    }
    void TearDown() override {
        // The file system is a singleton that outlives the test, while dir_ goes away with the
        // fixture. Its paths are restored and its cache emptied, so that a later test is not
        // served a picture from here.
        kvtest::RenderTest::TearDown();
        kv::FileSystem::instance().setSearchPaths(saved_);
        kv::FileSystem::instance().purgeCache();
    }
    // Writes a w x h image made by fn(x, y) as name.
    template <class Fn>
    void image(const std::string& name, int w, int h, Fn fn) {
        // Pixels go in row by row from y = 0, four bytes each in the order r, g, b, a, so px ends
        // with w * h * 4 bytes.
        std::vector<uint8_t> px;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                Color4B c = fn(x, y);
                px.insert(px.end(), {c.r, c.g, c.b, c.a});
            }
        // A failed ASSERT here leaves only image(), not the test that called it.
        ASSERT_TRUE(kv::writePng(dir_.file(name), px.data(), w, h));
    }

    kvtest::TempDir dir_;
    std::vector<std::string> saved_;
};

TEST_F(WidgetRenderTest, WidgetKindsDrawTheirPictures) {
    // A rounded-looking frame: dark border, light face; a stripe for bars.
    auto frame = [](Color4B face) {
        // face is captured by value because the returned lambda outlives the call that received
        // it.
        return [face](int x, int y) {
            // On a 16 x 16 image this leaves a 10 x 10 face, x and y from 3 to 12, inside a border
            // of 3 pixels.
            bool border = x < 3 || x >= 13 || y < 3 || y >= 13;
            return border ? Color4B(30, 30, 40, 255) : face;
        };
    };
    image("button.png", 16, 16, frame(Color4B(90, 170, 240, 255)));
    image("button_off.png", 16, 16, frame(Color4B(140, 140, 140, 255)));
    // Red climbs from 60 at x = 0 to 60 + 39 * 4 = 216 at x = 39, so the picture shows which
    // columns were drawn.
    image("bar.png", 40, 6, [](int x, int) { return Color4B(60 + x * 4, 220, 80, 255); });
    image("dot.png", 8, 8, [](int x, int y) {
        return (x + y) % 4 < 2 ? Color4B(250, 240, 90, 255) : Color4B(200, 60, 60, 255);
    });

    start(120, 80);
    auto* root = kv::ui::Panel::create();
    root->setSize(kv::Size(120, 80));
    root->setBackGroundColorType(kv::ui::PanelColorType::Gradient);
    root->setBackGroundColor(kv::Color3B(40, 50, 90), kv::Color3B(10, 10, 20));
    scene->addChild(root);

    auto* button = kv::ui::TextButton::create();
    button->loadTextures("button.png", "", "button_off.png");
    button->setScale9Enabled(true);
    // These insets are the face of the frame picture: 3 + 10 = 13 is where the far border starts.
    // The 3-pixel border can then keep its width while the button grows to 56 x 22.
    button->setCapInsets(kv::Rect(3, 3, 10, 10));
    button->setSize(kv::Size(56, 22));
    button->setTitleText("OK");
    button->setTitleFontSize(14);
    button->setPosition(kv::Vec2(32, 64));
    root->addChild(button);

    auto* off = kv::ui::Button::create("button.png", "", "button_off.png");
    off->setBright(false);
    off->setPosition(kv::Vec2(84, 64));
    root->addChild(off);

    auto* bar = kv::ui::LoadingBar::create();
    bar->loadTexture("bar.png");
    bar->setPercent(60);
    bar->setPosition(kv::Vec2(30, 40));
    root->addChild(bar);

    auto* scroll = kv::ui::ScrollView::create();
    scroll->setSize(kv::Size(50, 26));
    // The content is 60 high in a view of 26, so part of it has to be clipped.
    scroll->setInnerContainerSize(kv::Size(50, 60));
    scroll->setBackGroundColorType(kv::ui::PanelColorType::Solid);
    scroll->setBackGroundColor(kv::Color3B(20, 20, 20));
    scroll->setPosition(kv::Vec2(60, 6));
    for (int i = 0; i < 6; ++i) {
        auto* dot = kv::ui::Button::create("dot.png");
        dot->setScale(1.5f);
        // The columns are at x = 8, 24 and 40. Dots 0 to 2 sit at y = 32 and dots 3 to 5 at y =
        // 54, each 8 * 1.5 = 12 pixels wide.
        dot->setPosition(kv::Vec2(8 + (i % 3) * 16, 6 + (i / 3) * 22 + 26));
        scroll->addChild(dot);
    }
    root->addChild(scroll);

    // The size given here must be the one passed to start().
    EXPECT_TRUE(kvtest::matchesGolden("widgets", render(), 120, 80, {24, 0.01}));
}

// A half-transparent gradient panel blends once: white at opacity 128 over a black clear
// colour gives about 128, not 128 * 128 / 255.
TEST_F(WidgetRenderTest, GradientPanelOpacityAppliesOnce) {
    start(16, 16);
    auto* panel = kv::ui::Panel::create();
    panel->setSize(kv::Size(16, 16));
    panel->setBackGroundColorType(kv::ui::PanelColorType::Gradient);
    // Both ends are white, so the place of the sampled pixel along the gradient does not matter.
    panel->setBackGroundColor(kv::Color3B(255, 255, 255), kv::Color3B(255, 255, 255));
    panel->setBackGroundColorOpacity(128);
    scene->addChild(panel);
    render();
    // Opacity applied twice would give about 64, far outside the tolerance of 2.
    EXPECT_NEAR(pixel(8, 8).r, 128, 2);
}

}  // namespace
