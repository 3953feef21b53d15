// The host's development overlays: the script error toast and the profiler, against reference
// pictures (tests/host/fixtures; KV_UPDATE_GOLDEN=1 rewrites them, look at each before
// committing), and how the toast reads an error.
#include <gtest/gtest.h>

#include "engine/scene/Layer.h"
#include "host/DevErrorToast.h"
#include "host/ProfilerOverlay.h"
#include "tests/render/Golden.h"
#include "tests/render/RenderFixture.h"

namespace {

using kvhost::placeOfScriptError;
using kvtest::RenderTest;

TEST(ScriptErrorPlaceTest, MessageFileAndLineFromTheReportedText) {
    struct Case {
        const char* text;
        const char* message;
        const char* file;
        int line;
    };
    const Case cases[] = {
        {"ceremony/panel/hero_list_panel.lua:12: attempt to call a nil value\nstack "
         "traceback:\n\tceremony/panel/hero_list_panel.lua:12: in function 'open'",
         "attempt to call a nil value", "ceremony/panel/hero_list_panel.lua", 12},
        {"[string \"error('boom')\"]:1: boom", "boom", "[string \"error('boom')\"]", 1},
        // error() with a table or at level 0: the first script line of the traceback.
        {"(error object is a table value)\nstack traceback:\n\t[C]: in function 'error'\n\t"
         "ceremony/a.lua:7: in function <ceremony/a.lua:5>",
         "(error object is a table value)", "ceremony/a.lua", 7},
        {"no place at all", "no place at all", "", 0},
        {"a message: with colons: 3 of them", "a message: with colons: 3 of them", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        kvhost::ScriptErrorPlace p = placeOfScriptError(c.text);
        EXPECT_EQ(p.message, c.message);
        EXPECT_EQ(p.file, c.file);
        EXPECT_EQ(p.line, c.line);
    }
}

// A long message wraps to the window; the toast stays its time, then fades and hides.
TEST_F(RenderTest, ScriptErrorToast) {
    start(480, 200);
    scene->addChild(kv::LayerColor::create(kv::Color4B(236, 232, 220, 255)), -1);
    auto* toast = kvhost::DevErrorToast::create();
    scene->addChild(toast);
    toast->show(
        "ceremony/panel/hero_list_panel.lua:42: attempt to index field 'heroes' (a nil "
        "value) while filling the list of heroes from the answer of the server\nstack "
        "traceback:\n\t[C]: in function 'error'",
        kv::Vec2(0, 0), kv::Size(480, 200));
    EXPECT_EQ(toast->placeText(), "ceremony/panel/hero_list_panel.lua:42");
    EXPECT_LE(toast->getContentSize().width, 480 - 2 * 16 + 0.5f);
    EXPECT_GT(toast->getContentSize().height, 60);  // wrapped onto more lines
    EXPECT_TRUE(kvtest::matchesGolden("error_toast", render(), 480, 200));

    toast->advance(kvhost::DevErrorToast::kShownSeconds - kvhost::DevErrorToast::kFadeSeconds / 2);
    EXPECT_TRUE(toast->showing());
    EXPECT_LT(toast->getOpacity(), 200);
    toast->advance(kvhost::DevErrorToast::kFadeSeconds);
    EXPECT_FALSE(toast->showing());
}

TEST_F(RenderTest, ProfilerOverlay) {
    start(480, 240);
    scene->addChild(kv::LayerColor::create(kv::Color4B(70, 110, 80, 255)), -1);
    auto* profiler = kvhost::ProfilerOverlay::create();
    scene->addChild(profiler);
    // Five seconds of frames: mostly at 60 a second, a slow stretch, two long ones.
    for (size_t i = 0; i < kvhost::ProfilerOverlay::kHistory; ++i) {
        kvhost::FrameFigures f;
        f.frameSeconds = i % 97 == 50 ? 0.045 : (i > 180 && i < 220) ? 0.024 : 0.0166;
        f.scriptSeconds = 0.0012;
        f.updateSeconds = 0.0021;
        f.renderSeconds = 0.0093;
        f.nodes = 245;
        f.draws = 131;
        f.luaKilobytes = 1834;
        f.requests = 1;
        profiler->addFrame(f);
    }
    profiler->place(kv::Vec2(0, 0), kv::Size(480, 240));
    EXPECT_NE(profiler->text().find("scripts 1.20 ms  update 2.10 ms  render 9.30 ms"),
              std::string::npos)
        << profiler->text();
    EXPECT_NE(profiler->text().find("nodes 245  draws 131"), std::string::npos);
    EXPECT_NE(profiler->text().find("Lua 1834 KB  requests in flight 1"), std::string::npos);
    EXPECT_TRUE(kvtest::matchesGolden("profiler", render(), 480, 240));
}

}  // namespace
