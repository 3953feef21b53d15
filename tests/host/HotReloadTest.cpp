// Hot reload in the desktop host: a script changed on disk while the host runs is loaded again
// and its new code runs without a restart; a change that does not load leaves the screen as it is.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/TempDir.h"

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// As an editor saves: a new file renamed over the old one.
void save(const kvtest::TempDir& dir, const std::string& rel, const std::string& text) {
    const std::string temp = dir.write(rel + ".tmp", text);
    std::filesystem::rename(temp, dir.file(rel));
}

TEST(HotReloadTest, AChangedScriptRunsItsNewCodeWithoutARestart) {
    kvtest::TempDir dir;
    const std::string original = readFile(KV_SOURCE_DIR "/content/ceremony/login/login_panel.lua");
    const std::string marker = "function LoginPanel.show(on)\n";
    ASSERT_NE(original.find(marker), std::string::npos);
    dir.write("overlay/ceremony/login/login_panel.lua", original);

    // The host waits at the login panel (nothing taps enter) for a line only the new code logs.
    const std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY " KV_HOST_BINARY " --writable " +
                            dir.file("w") + " --content " + dir.file("overlay") +
                            " --content " KV_SOURCE_DIR
                            "/content --devserver --until "
                            "\"login: the edited panel shows\" --timeout 60 2>&1";
    FILE* host = popen(cmd.c_str(), "r");
    ASSERT_NE(host, nullptr);
    std::string output;
    char line[4096];
    int step = 0;
    while (fgets(line, sizeof line, host)) {
        output += line;
        const std::string text = line;
        if (step == 0 && text.find("login: ready to enter") != std::string::npos) {
            // First a version that does not compile: reported, and the screen stays.
            save(dir, "overlay/ceremony/login/login_panel.lua", original + "\nthis is not lua\n");
            step = 1;
        } else if (step == 1 && text.find("hot reload: ceremony/login/login_panel.lua did not "
                                          "reload") != std::string::npos) {
            std::string edited = original;
            edited.insert(edited.find(marker) + marker.size(),
                          "    print('login: the edited panel shows')\n");
            save(dir, "overlay/ceremony/login/login_panel.lua", edited);
            step = 2;
        }
    }
    const int status = pclose(host);
    ASSERT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0) << output;
    ASSERT_EQ(step, 2) << output;
    const char* order[] = {
        "login: ready to enter",
        "[LUA ERROR] error loading module 'ceremony/login/login_panel'",
        "hot reload: ceremony/login/login_panel.lua did not reload (the error is above); the "
        "screen stays",
        "hot reload: reloaded the module ceremony/login/login_panel "
        "(ceremony/login/login_panel.lua)",
        "hot reload: one-key reset (redo_startup) to build the screens again",
        "startup: redo",
        // login_mgr holds the module table it required at the start: it calls the new show.
        "login: the edited panel shows",
    };
    size_t at = 0;
    for (const char* expected : order) {
        at = output.find(expected, at);
        ASSERT_NE(at, std::string::npos) << "missing or out of order: " << expected << "\n"
                                         << output;
    }
    // The failed load reset nothing: one reset, after the good version.
    size_t resets = 0;
    for (size_t p = output.find("one-key reset (redo_startup)"); p != std::string::npos;
         p = output.find("one-key reset (redo_startup)", p + 1))
        ++resets;
    EXPECT_EQ(resets, 1u) << output;
}

}  // namespace
