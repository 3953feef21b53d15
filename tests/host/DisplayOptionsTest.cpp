/*
 * Checks how command lines become host options and how display options become screenshots, in
 * process, without starting a host. The parsing tests send lists of words through one helper to
 * the host's parser, then read the filled options or expect a refusal. The schedule tests fill
 * display options by hand and ask a schedule, at rising times, which files are due. Options and
 * schedules are made new for each case, so no test depends on another.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/HostOptions.h"
#include "host/ScreenshotSchedule.h"

namespace {

// The words come without a program name; one is put in front because argv[0] is not read as an
// option.
bool parse(std::vector<std::string> args, kvhost::HostOptions& out) {
    args.insert(args.begin(), "kelvora-host");
    std::vector<char*> argv;
    // Pointers are gathered only after the insert, which moves the strings and would leave earlier
    // pointers stale. The array has no closing null, so argc alone gives its length.
    for (auto& a : args) argv.push_back(a.data());
    return kvhost::parseHostOptions(int(argv.size()), argv.data(), out);
}

TEST(DisplayOptionsTest, ScreenshotAndWindowOptionsMixWithTheOthers) {
    kvhost::HostOptions o;
    ASSERT_TRUE(
        parse({"--screenshot-at", "1.5:out/a.png", "--frames", "10", "--screenshot-at", "0:b:c.png",
               "--window", "--screenshot-every", "0.25", "shots", "--size", "320x200"},
              o));
    ASSERT_EQ(o.display.screenshotsAt.size(), 2u);
    EXPECT_DOUBLE_EQ(o.display.screenshotsAt[0].seconds, 1.5);
    EXPECT_EQ(o.display.screenshotsAt[0].file, "out/a.png");
    EXPECT_EQ(o.display.screenshotsAt[1].file, "b:c.png");  // only the first colon splits
    EXPECT_TRUE(o.display.window);
    EXPECT_DOUBLE_EQ(o.display.screenshotEvery, 0.25);
    EXPECT_EQ(o.display.screenshotDir, "shots");
    EXPECT_EQ(o.frames, 10);
    EXPECT_EQ(o.width, 320);
}

TEST(DisplayOptionsTest, BadValuesAreRefused) {
    // The rows cover a missing value, no colon, a time that is negative or not a number, an empty
    // file name and letters after the number. C number parsing accepts "nan" and "inf", so they
    // need a check of their own. A period of 0 is refused too.
    const std::vector<std::vector<std::string>> bad = {
        {"--screenshot-at"},
        {"--screenshot-at", "1.5"},
        {"--screenshot-at", "x:a"},
        {"--screenshot-at", "-1:a.png"},
        {"--screenshot-at", "2:"},
        {"--screenshot-at", "nan:a.png"},
        {"--screenshot-at", "1s:a"},
        {"--screenshot-every", "0", "dir"},
        {"--screenshot-every", "1"},
        {"--screenshot-every", "inf", "dir"},
        {"--screenshot-every", "x", "dir"},
    };
    for (const auto& args : bad) {
        kvhost::HostOptions o;
        // The first row holds only the option, so a value is printed only when there is one.
        EXPECT_FALSE(parse(args, o)) << args[0] << " " << (args.size() > 1 ? args[1] : "");
    }
}

TEST(DisplayOptionsTest, LogTriggersAndAbsoluteRoots) {
    kvhost::HostOptions o;
    // The trigger options share one order: the text to look for, the delay in seconds, then the
    // target. --drag-on takes a fourth value, the place to drag to.
    ASSERT_TRUE(parse({"--screenshot-on",
                       "login: ready",
                       "0.5",
                       "out/login.png",
                       "--tap-on",
                       "notice shown",
                       "0",
                       "ok_btn",
                       "--drag-on",
                       "formation: shown",
                       "1",
                       "card_img",
                       "632,418",
                       "--type-on",
                       "chat: window open",
                       "0.6",
                       "two words",
                       "--content",
                       "content",
                       "--writable",
                       "w/"},
                      o));
    ASSERT_EQ(o.triggers.size(), 4u);
    // What target holds depends on the kind: a file for a screenshot, a widget for a tap or drag,
    // the words themselves for typing.
    EXPECT_EQ(o.triggers[3].kind, kvhost::LogTrigger::kType);
    EXPECT_EQ(o.triggers[3].target, "two words");
    EXPECT_EQ(o.triggers[0].kind, kvhost::LogTrigger::kScreenshot);
    EXPECT_EQ(o.triggers[0].text, "login: ready");
    EXPECT_DOUBLE_EQ(o.triggers[0].delay, 0.5);
    EXPECT_EQ(o.triggers[0].target, "out/login.png");
    EXPECT_EQ(o.triggers[1].kind, kvhost::LogTrigger::kTap);
    EXPECT_EQ(o.triggers[1].target, "ok_btn");
    EXPECT_EQ(o.triggers[2].kind, kvhost::LogTrigger::kDrag);
    EXPECT_EQ(o.triggers[2].target, "card_img");
    EXPECT_EQ(o.triggers[2].to, "632,418");
    // Relative roots are made absolute: readers resolve an already found path again.
    ASSERT_EQ(o.contentRoots.size(), 1u);
    EXPECT_EQ(o.contentRoots[0].front(), '/');
    // "/content" is 8 characters, so this compares the end of the path and leaves open which
    // directory stands in front.
    EXPECT_EQ(o.contentRoots[0].substr(o.contentRoots[0].size() - 8), "/content");
    EXPECT_EQ(o.writableDir.back(), '/');

    const std::vector<std::vector<std::string>> bad = {
        {"--tap-on", "text", "1"},
        {"--tap-on", "", "1", "btn"},
        {"--tap-on", "text", "-1", "btn"},
        {"--screenshot-on", "text", "soon", "a.png"},
        {"--screenshot-on", "text", "1", ""},
        {"--drag-on", "text", "1", "card_img"},
        {"--drag-on", "text", "x", "card_img", "1,2"},
        {"--drag-on", "text", "1", "", "1,2"},
    };
    for (const auto& args : bad) {
        kvhost::HostOptions none;
        EXPECT_FALSE(parse(args, none)) << args[0] << " " << args[1];
    }
}

TEST(HostOptionsTest, BadValuesAreErrorsWithTheUsage) {
    // Besides unreadable numbers, the rows cover a size with a zero side, a time step of 0, a
    // negative timeout and options without their value. "extra" is refused like "stray", because
    // --window takes no value and leaves it over.
    const std::vector<std::vector<std::string>> bad = {
        {"--frames", "abc"},   {"--frames", "1.5"},   {"--frames"},
        {"--size", "320"},     {"--size", "0x200"},   {"--size", "320x200px"},
        {"--dt", "0"},         {"--dt", "fast"},      {"--dt", "nan"},
        {"--timeout", "-1"},   {"--timeout", "soon"}, {"--content"},
        {"--until"},           {"--bogus"},           {"stray"},
        {"--window", "extra"},
    };
    for (const auto& args : bad) {
        std::string shown;
        for (const auto& a : args) shown += a + " ";
        kvhost::HostOptions o;
        // The capture wraps the parse alone and ends before the checks. GoogleTest allows one
        // stderr capture at a time, so each must be closed before the next row opens another.
        testing::internal::CaptureStderr();
        bool ok = parse(args, o);
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(ok) << shown;
        EXPECT_NE(err.find("kelvora-host: "), std::string::npos) << shown << err;
        EXPECT_NE(err.find("Usage: kelvora-host"), std::string::npos) << shown << err;
    }
}

TEST(HostOptionsTest, ValuesAsBeforeAndTheLastOfATwiceGivenOptionWins) {
    kvhost::HostOptions o;
    // The first --frames value, -1, is accepted and then replaced by 12. The word after --until is
    // taken as its value even though it starts with a dash.
    ASSERT_TRUE(parse({"--frames",    "-1",        "--frames", "12",        "--dt",
                       "0.5",         "--timeout", "2",        "--until",   "-city shown",
                       "--devserver", "--content", "a",        "--content", "b",
                       "--tap-on",    "x",         "1",        "w1",        "--screenshot-on",
                       "y",           "0",         "s.png",    "--tap-on",  "z",
                       "2",           "w2"},
                      o));
    EXPECT_EQ(o.frames, 12);
    EXPECT_DOUBLE_EQ(o.dt, 0.5);
    EXPECT_DOUBLE_EQ(o.timeoutSeconds, 2);
    EXPECT_EQ(o.untilText, "-city shown");
    EXPECT_TRUE(o.devServer);
    ASSERT_EQ(o.contentRoots.size(), 2u);
    EXPECT_EQ(o.contentRoots[0].back(), 'a');  // search order kept
    // Triggers keep their command-line order across both options.
    ASSERT_EQ(o.triggers.size(), 3u);
    EXPECT_EQ(o.triggers[0].target, "w1");
    EXPECT_EQ(o.triggers[1].target, "s.png");
    EXPECT_EQ(o.triggers[2].target, "w2");
    EXPECT_EQ(o.width, 1136);
    EXPECT_EQ(o.height, 640);
}

// The development aids are on by default in the desktop host (the profiler hidden); each has a
// switch.
TEST(HostOptionsTest, DevelopmentAidsAndTheirSwitches) {
    kvhost::HostOptions defaults;
    ASSERT_TRUE(parse({}, defaults));
    EXPECT_TRUE(defaults.devErrors);
    EXPECT_TRUE(defaults.hotReload);
    EXPECT_FALSE(defaults.profiler);
    kvhost::HostOptions o;
    ASSERT_TRUE(parse({"--no-dev-errors", "--profiler", "--no-hot-reload"}, o));
    EXPECT_FALSE(o.devErrors);
    EXPECT_FALSE(o.hotReload);
    EXPECT_TRUE(o.profiler);
}

TEST(ScreenshotScheduleTest, ShotsFallOnTheFirstFrameReachingTheirTime) {
    kvhost::DisplayOptions d;
    d.screenshotsAt = {{0.5, "half.png"}, {0.5, "again.png"}, {2.0, "late.png"}};
    kvhost::ScreenshotSchedule s(d);
    EXPECT_FALSE(s.empty());
    std::vector<std::pair<int, std::string>> taken;
    double t = 0;
    // 60 frames make about one second, so the two shots at 0.5 fall due and the one at 2.0 stays
    // pending.
    for (int frame = 1; frame <= 60; ++frame) {
        t += 1.0 / 60.0;  // sums of deltas: 30 frames make 0.5 only roughly
        for (auto& f : s.due(t)) taken.push_back({frame, f});
    }
    ASSERT_EQ(taken.size(), 2u);
    // Thirty steps of 1/60 may add up to slightly less than 0.5. A strict comparison would then
    // push both shots to frame 31, so the schedule has to allow for rounding.
    EXPECT_EQ(taken[0], std::make_pair(30, std::string("half.png")));
    EXPECT_EQ(taken[1], std::make_pair(30, std::string("again.png")));
    EXPECT_FALSE(s.finished());
    ASSERT_EQ(s.pending().size(), 1u);
    EXPECT_EQ(s.pending()[0].file, "late.png");
    // A jump far past the time still yields the shot, but once: the call at 6.0 gets nothing.
    EXPECT_EQ(s.due(5.0), std::vector<std::string>{"late.png"});
    EXPECT_TRUE(s.finished());
    EXPECT_TRUE(s.due(6.0).empty());
}

TEST(ScreenshotScheduleTest, PeriodicShotsTakeOnePerIntervalReached) {
    kvhost::DisplayOptions d;
    d.screenshotEvery = 0.5;
    d.screenshotDir = "shots";
    kvhost::ScreenshotSchedule s(d);
    // Time 0 gets no shot; the first one belongs to the end of the first interval, 0.5.
    EXPECT_TRUE(s.due(0.4).empty());
    EXPECT_EQ(s.due(0.5), std::vector<std::string>{"shots/shot-00000.500.png"});
    EXPECT_TRUE(s.due(0.6).empty());
    // A long frame passing two intervals takes one shot, for the last one reached.
    EXPECT_EQ(s.due(1.7), std::vector<std::string>{"shots/shot-00001.500.png"});
    // Intervals count from zero, not from the last shot: after the frame at 1.7 the next falls at
    // 2.0, not 2.2.
    EXPECT_EQ(s.due(2.0), std::vector<std::string>{"shots/shot-00002.000.png"});
    EXPECT_FALSE(s.finished());  // periodic shots never finish a run
    EXPECT_TRUE(kvhost::ScreenshotSchedule(kvhost::DisplayOptions()).empty());
}

}  // namespace
