// The main job (scripts/play, what scripts/run ends in) headless with this build's host: the
// whole chain to the main city, its log and the screenshots of the logo, the login panel and the
// city.
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>

#include "tests/support/TempDir.h"

namespace {

std::string run(const std::string& cmd, int& status) {
    std::string out;
    FILE* p = popen((cmd + " 2>&1").c_str(), "r");
    if (!p) return out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    int s = pclose(p);
    status = WIFEXITED(s) ? WEXITSTATUS(s) : -1;
    return out;
}

// Distinct colours of a screenshot of the full view (0 when it is not one).
size_t coloursOf(const std::string& path) {
    int w = 0, h = 0, n = 0;
    stbi_uc* px = stbi_load(path.c_str(), &w, &h, &n, 4);
    if (!px) return 0;
    std::set<uint32_t> colours;
    if (w == 1136 && h == 640) {
        for (int i = 0; i < w * h; ++i) {
            const stbi_uc* p = px + size_t(i) * 4;
            colours.insert(uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]);
        }
    }
    stbi_image_free(px);
    return colours.size();
}

TEST(MainJobTest, HeadlessRunReachesTheCityWithLogAndScreenshots) {
    kvtest::TempDir dir;
    const std::string out = dir.file("out");
    int status = -1;
    // The whole tour is some 5,300 frames: a sanitizer build on a busy machine needs more than a
    // minute of wall time for it, and the time limit is not what is under test here.
    const std::string output =
        run("env -u DISPLAY -u WAYLAND_DISPLAY KV_OUT=" + out +
                " KV_TIMEOUT=300 " KV_SOURCE_DIR "/scripts/play " KV_HOST_BINARY,
            status);
    ASSERT_EQ(status, 0) << output;
    // Its last line: headless the whole tour, with every screenshot and the sheet of them.
    const std::string last = output.substr(output.rfind("main job: "));
    EXPECT_EQ(last.rfind("main job: tour finished in the news, 14 screenshots (", 0), 0u) << output;
    EXPECT_NE(output.find(out + "/run.log"), std::string::npos) << output;
    EXPECT_TRUE(std::filesystem::file_size(out + "/run.log") > 0);
    // A real update before the login: downloaded with its progress in the log, then installed
    // (the new text of the changed copy shows on the login panel).
    std::ifstream in(out + "/run.log");
    const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(log.find("[Lua] login: update progress 100%"), std::string::npos);
    EXPECT_NE(log.find("[Lua] login: update: installed content v"), std::string::npos);
    EXPECT_NE(log.find("Success update to new version"), std::string::npos);
    // Drawn screens, not blank frames: the login panel and the city have far more colours than
    // a plain fill or a lone logo.
    const std::pair<const char*, size_t> shots[] = {{"logo", 20},    {"notice", 200},
                                                    {"update", 500}, {"login", 500},
                                                    {"city", 500},   {"heroes", 500}};
    for (const auto& [name, least] : shots) {
        const std::string file = out + "/shots/" + name + ".png";
        EXPECT_GT(coloursOf(file), least) << file;
    }
    // The contact sheet of the six: a grid of three columns, two rows of cells.
    int w = 0, h = 0, n = 0;
    ASSERT_TRUE(stbi_info((out + "/shots/tour.png").c_str(), &w, &h, &n));
    EXPECT_GT(w, 3 * 400);
    EXPECT_GT(h, 2 * 225);
}

// An overlay is laid over the sample pack: its start-up script (the pack's with one more line)
// is the one that runs. --overlay folders come before KV_OVERLAY ones, and a relative folder is
// named from where the job was started.
TEST(MainJobTest, AnOverlayWinsOverTheSamplePack) {
    kvtest::TempDir dir;
    std::ifstream in(KV_SOURCE_DIR "/content/ceremony/launchers/startup.lua");
    std::stringstream startup;
    startup << in.rdbuf();
    ASSERT_FALSE(startup.str().empty());
    dir.write("mine/ceremony/launchers/startup.lua",
              startup.str() + "\nprint('overlay: my start-up script')\n");
    dir.write("other/ceremony/launchers/startup.lua",
              startup.str() + "\nprint('overlay: the other start-up script')\n");
    int status = -1;
    const std::string output =
        run("cd " + dir.path() + " && env -u DISPLAY -u WAYLAND_DISPLAY KV_OUT=" + dir.file("out") +
                " KV_OVERLAY=" + dir.file("other") + " KV_TIMEOUT=300 " +
                KV_SOURCE_DIR "/scripts/play " KV_HOST_BINARY " --overlay mine",
            status);
    ASSERT_EQ(status, 0) << output;
    EXPECT_NE(
        output.find("main job: overlays first in the search order: mine " + dir.file("other")),
        std::string::npos)
        << output;
    std::ifstream logFile(dir.file("out") + "/run.log");
    std::stringstream log;
    log << logFile.rdbuf();
    EXPECT_NE(log.str().find("overlay: my start-up script"), std::string::npos) << log.str();
    EXPECT_EQ(log.str().find("the other start-up script"), std::string::npos);
    EXPECT_NE(log.str().find("city: main city shown"), std::string::npos);

    // A folder that is not there stops the job before the host starts.
    const std::string missing = run(
        "env -u DISPLAY -u WAYLAND_DISPLAY KV_OUT=" + dir.file("out2") +
            " " KV_SOURCE_DIR "/scripts/play " KV_HOST_BINARY " --overlay " + dir.file("absent"),
        status);
    EXPECT_EQ(status, 2) << missing;
    EXPECT_NE(missing.find("the overlay " + dir.file("absent") + " is not a folder"),
              std::string::npos)
        << missing;
}

TEST(MainJobTest, AFailedStepIsNamed) {
    kvtest::TempDir dir;
    int status = -1;
    // So short a time-out that the chain cannot get past the logo.
    const std::string output =
        run("env -u DISPLAY -u WAYLAND_DISPLAY KV_OUT=" + dir.file("out") +
                " KV_TIMEOUT=0.01 " KV_SOURCE_DIR "/scripts/play " KV_HOST_BINARY,
            status);
    EXPECT_EQ(status, 3) << output;
    EXPECT_NE(output.find("main job: FAILED: the chain stopped at the "), std::string::npos)
        << output;
}

TEST(MainJobTest, TheLoginPanelStepsThroughTheServersAndRefusesAClosedOne) {
    kvtest::TempDir dir;
    int status = -1;
    // Next twice reaches the server in maintenance, whose enter is refused; back one and enter.
    const std::string output =
        run("env -u DISPLAY -u WAYLAND_DISPLAY " KV_HOST_BINARY " --writable " + dir.file("w") +
                " --content " KV_SOURCE_DIR
                "/content --devserver --until \"city: main city shown\""
                " --timeout 60 --tap-on \"login: notice shown\" 0.2 ok_btn"
                " --tap-on \"login: ready to enter\" 0.4 login_server_next_btn"
                " --tap-on \"login: ready to enter\" 0.6 login_server_next_btn"
                " --tap-on \"login: ready to enter\" 0.8 login_enter_btn"
                " --tap-on \"server 3 is closed\" 0.3 ok_btn"
                " --tap-on \"server 3 is closed\" 0.5 login_server_prev_btn"
                " --tap-on \"server 3 is closed\" 0.7 login_enter_btn",
            status);
    ASSERT_EQ(status, 0) << output;
    const char* order[] = {"login: server 2 \"Luoyang\" picked",
                           "login: server 3 \"Chang'an\" picked",
                           "login: server 3 is closed",
                           "login: server 2 \"Luoyang\" picked",
                           "login: entering the game as dev-player",
                           "city: main city shown"};
    size_t at = 0;
    for (const char* line : order) {
        at = output.find(line, at);
        ASSERT_NE(at, std::string::npos) << "missing or out of order: " << line << "\n" << output;
    }
    // The game login went through the server picked last.
    EXPECT_NE(output.find("on Luoyang)"), std::string::npos) << output;
}

}  // namespace
