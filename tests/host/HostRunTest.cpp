// Runs the built host the way a developer or CI does.
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/support/TempDir.h"

namespace {

// status keeps -1 when the command could not be started or did not exit normally. No exit code
// equals that, so a check for 0, 1, 2 or 3 fails then.
struct HostRun {
    int status = -1;
    std::string output;
};

// Runs the host over the sample pack with `env` (assignments or "-u NAME") and `args`.
HostRun runHost(const std::string& env, const std::string& args, const kvtest::TempDir& dir) {
    // The text goes through the shell, so callers must quote arguments that hold spaces, and 2>&1
    // puts error output into the same pipe. An empty env leaves a plain "env", which just runs the
    // command.
    std::string cmd = "env " + env + " " KV_HOST_BINARY " --writable " + dir.file("w") +
                      " --content " KV_SOURCE_DIR "/content --content " KV_BUILD_DIR "/content " +
                      args + " 2>&1";
    HostRun r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
    // The pipe has been read to its end by now; waiting first could leave the host blocked on a
    // full pipe. pclose gives a wait status, from which the exit code has to be extracted.
    int status = pclose(p);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// Passes when the file decodes to an image of exactly this size; what it shows is not looked at. A
// failed ASSERT leaves only this helper, so the calling test goes on.
void expectPng(const std::string& path, int w, int h) {
    int pw = 0, ph = 0, n = 0;
    stbi_uc* px = stbi_load(path.c_str(), &pw, &ph, &n, 4);
    ASSERT_NE(px, nullptr) << path;
    EXPECT_EQ(pw, w);
    EXPECT_EQ(ph, h);
    stbi_image_free(px);
}

TEST(HostRunTest, TimedScreenshotsEndAHeadlessRun) {
    kvtest::TempDir dir;
    // Real time, no --frames: the run ends once the last timed shot is written.
    HostRun r = runHost("",
                        "--size 200x120 --screenshot-at 0.1:" + dir.file("a.png") +
                            " --screenshot-at 0.3:" + dir.file("shots/b.png"),
                        dir);
    EXPECT_EQ(r.status, 0) << r.output;
    expectPng(dir.file("a.png"), 200, 120);
    expectPng(dir.file("shots/b.png"), 200, 120);
    EXPECT_NE(r.output.find("host: screenshot"), std::string::npos);
}

// --until sees every line, the host's own included; what it waits for besides is the triggers
// that fired (their screenshots written), not those whose line never came. The lines of the
// run's end quote the text that never came without counting as it.
TEST(HostRunTest, UntilSeesTheHostsLinesAndWaitsForFiredTriggersOnly) {
    kvtest::TempDir dir;
    // Only the logo trigger can produce a screenshot here, so the line --until waits for has to
    // come from it.
    HostRun r =
        runHost("-u DISPLAY -u WAYLAND_DISPLAY",
                "--size 96x64 --until \"host: screenshot\" --timeout 30"
                " --screenshot-on \"logo scene: showing\" 0.5 " +
                    dir.file("logo.png") + " --tap-on \"a line that never comes\" 0 nothing",
                dir);
    EXPECT_EQ(r.status, 0) << r.output;
    expectPng(dir.file("logo.png"), 96, 64);
    EXPECT_NE(r.output.find("host: no log line held \"a line that never comes\""),
              std::string::npos)
        << r.output;

    HostRun never = runHost("-u DISPLAY -u WAYLAND_DISPLAY",
                            "--size 96x64 --until \"not in any line\" --timeout 1", dir);
    // Giving up has its own exit code, 3, apart from 2 for refused options and 1 for a battle file
    // without a battle.
    EXPECT_EQ(never.status, 3) << never.output;
    EXPECT_NE(never.output.find("host: gave up waiting for \"not in any line\""), std::string::npos)
        << never.output;
}

TEST(HostRunTest, PeriodicShotsAndShotsBeyondTheRun) {
    kvtest::TempDir dir;
    // Time is stepped: 40 frames of 0.025 s make 1.0 s, so the shots for 0.5 and 1.0 fall on
    // frames 20 and 40, and the one at 9 s is not reached. That shot is reported but does not fail
    // the run.
    HostRun r = runHost("",
                        "--size 64x48 --frames 40 --dt 0.025 --screenshot-every 0.5 " +
                            dir.file("every") + " --screenshot-at 9:" + dir.file("never.png"),
                        dir);
    EXPECT_EQ(r.status, 0) << r.output;
    expectPng(dir.file("every/shot-00000.500.png"), 64, 48);
    expectPng(dir.file("every/shot-00001.000.png"), 64, 48);
    EXPECT_FALSE(std::filesystem::exists(dir.file("never.png")));
    EXPECT_NE(r.output.find("the run ended before 9.000 s"), std::string::npos) << r.output;
}

TEST(HostRunTest, HelpListsEveryOptionAndABadValueEndsWithTheUsage) {
    kvtest::TempDir dir;
    HostRun help = runHost("", "--help", dir);
    EXPECT_EQ(help.status, 0) << help.output;
    for (const char* option :
         {"--size WxH", "--writable DIR", "--frames N", "--dt SECONDS", "--content DIR",
          "--devserver", "--until TEXT", "--timeout SECONDS", "--screenshot-at SECONDS:FILE",
          "--screenshot-every SECONDS DIR", "--window", "--screenshot-on TEXT SECONDS FILE",
          "--tap-on TEXT SECONDS WIDGET", "--type-on TEXT SECONDS WORDS", "--no-dev-errors",
          "--profiler", "--no-hot-reload", "--battle FILE", "--contact-sheet FILE", "--help",
          // What --until matches and what it waits for.
          "the host's own \"host: ...\" lines too", "then on until every trigger",
          "that fired is done"}) {
        // The strings are matched letter for letter, so rewording an option's help means changing
        // the list above too.
        EXPECT_NE(help.output.find(option), std::string::npos) << option;
    }
    HostRun bad = runHost("", "--frames abc", dir);
    EXPECT_EQ(bad.status, 2) << bad.output;
    EXPECT_NE(bad.output.find("--frames"), std::string::npos) << bad.output;
    EXPECT_NE(bad.output.find("Usage: kelvora-host"), std::string::npos) << bad.output;
    EXPECT_EQ(bad.output.find("host: view"), std::string::npos) << bad.output;  // never started
}

TEST(HostRunTest, WindowWithoutADisplayFallsBackToHeadless) {
    kvtest::TempDir dir;
    // SDL_VIDEODRIVER is removed as well, since a driver named there, such as dummy, could open a
    // window without a display.
    HostRun r = runHost("-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER",
                        "--window --frames 3 --size 64x48", dir);
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("--window: no display"), std::string::npos) << r.output;
}

TEST(HostRunTest, WindowOnTheDummyVideoDriver) {
#if !KV_HAVE_SDL2
    // GTEST_SKIP returns from the test, so without SDL2 the rest is compiled but not run.
    GTEST_SKIP() << "built without SDL2";
#endif
    kvtest::TempDir dir;
    HostRun r =
        runHost("SDL_VIDEODRIVER=dummy",
                "--window --frames 5 --size 64x48 --screenshot-at 0:" + dir.file("w.png"), dir);
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("host: window 64x48"), std::string::npos) << r.output;
    expectPng(dir.file("w.png"), 64, 48);
}

TEST(HostRunTest, LogTriggersShootAndTapAfterTheirLine) {
    kvtest::TempDir dir;
    // 60 frames of 0.05 s give 3 s, enough for the delays of 0.5, 0.6 and 1 s after the line.
    HostRun r =
        runHost("-u DISPLAY -u WAYLAND_DISPLAY",
                "--size 96x64 --frames 60 --dt 0.05 --screenshot-on \"logo scene: showing\" "
                "1 " +
                    dir.file("logo.png") + " --screenshot-on \"never said\" 0 " +
                    dir.file("never.png") + " --tap-on \"logo scene: showing\" 0.5 no_such_btn" +
                    " --type-on \"logo scene: showing\" 0.6 hello",
                dir);
    EXPECT_EQ(r.status, 0) << r.output;
    expectPng(dir.file("logo.png"), 96, 64);
    // One second after the logo scene began (it is logged before the first frame).
    EXPECT_NE(r.output.find("logo.png at 1.000 s"), std::string::npos) << r.output;
    EXPECT_FALSE(std::filesystem::exists(dir.file("never.png")));
    EXPECT_NE(r.output.find("no log line held \"never said\""), std::string::npos);
    // A tap that finds no widget, or typing with no text input to take it, is logged and the run
    // goes on to exit code 0.
    EXPECT_NE(r.output.find("no widget no_such_btn on the screen to tap"), std::string::npos);
    EXPECT_NE(r.output.find("no text input takes the keyboard"), std::string::npos);
}

TEST(HostRunTest, BadDisplayOptionStopsTheHost) {
    kvtest::TempDir dir;
    HostRun r = runHost("", "--screenshot-at soon", dir);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.output.find("--screenshot-at wants SECONDS:FILE"), std::string::npos);
}

}  // namespace

// Gives the decoded pixels, so files are compared by picture and not by their bytes. An unreadable
// file gives an empty string, and two of those would compare equal, so one file must be checked
// first.
std::string pixelsOf(const std::string& path) {
    int w = 0, h = 0, n = 0;
    stbi_uc* px = stbi_load(path.c_str(), &w, &h, &n, 4);
    std::string out;
    if (px) out.assign(reinterpret_cast<const char*>(px), size_t(w) * size_t(h) * 4);
    stbi_image_free(px);
    return out;
}

// A battle file alone: no login, fixed frames, the result screen, a sheet with a frame of each
// of the 8 turns and the result (4 to a row), the same pixels on every run; periodic shots too.
TEST(HostRunTest, BattleFilePlaysToItsResultWithAContactSheetOfItsTurns) {
    kvtest::TempDir dir;
    const std::string args = "--battle battle/short.json --contact-sheet ";
    HostRun r =
        runHost("-u DISPLAY -u WAYLAND_DISPLAY",
                args + dir.file("a.png") + " --screenshot-every 10 " + dir.file("every"), dir);
    EXPECT_EQ(r.status, 0) << r.output;
    for (const char* line : {"Play it !", "Playing round 2", "battle: victory screen shown",
                             "9 frames", "host: battle played to its result"})
        EXPECT_NE(r.output.find(line), std::string::npos) << line << "\n" << r.output;
    EXPECT_EQ(r.output.find("SDK login for the development account"), std::string::npos);
    // Nine frames at 4 to a row need 3 rows (4 + 4 + 1). Each column adds 332 pixels, each row
    // 220, and 12 are added once each way, which gives 1340x672.
    expectPng(dir.file("a.png"), 12 + 4 * 332, 12 + 3 * 220);
    // No --size is given, so the periodic shots have the default size, unlike the contact sheet.
    expectPng(dir.file("every/shot-00010.000.png"), 1136, 640);
    expectPng(dir.file("every/shot-00020.000.png"), 1136, 640);

    // The second run leaves out the periodic shots, so equal pixels also show that taking them
    // does not alter the sheet.
    HostRun again = runHost("-u DISPLAY -u WAYLAND_DISPLAY", args + dir.file("b.png"), dir);
    EXPECT_EQ(again.status, 0) << again.output;
    EXPECT_EQ(pixelsOf(dir.file("a.png")), pixelsOf(dir.file("b.png")));

    // The option itself is well formed here and only the file's content is unusable, hence 1;
    // --contact-sheet alone is a usage error, hence 2.
    HostRun none = runHost("-u DISPLAY -u WAYLAND_DISPLAY", "--battle data/global.dat", dir);
    EXPECT_EQ(none.status, 1) << none.output;
    EXPECT_NE(none.output.find("host: data/global.dat holds no battle"), std::string::npos)
        << none.output;
    HostRun lone = runHost("", "--contact-sheet " + dir.file("c.png"), dir);
    EXPECT_EQ(lone.status, 2) << lone.output;
    EXPECT_NE(lone.output.find("--contact-sheet needs --battle"), std::string::npos);
}
