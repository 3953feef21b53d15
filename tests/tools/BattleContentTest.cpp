// The battle's sample content is the generator's output (kv_make_battle_content), and every
// sample report passes the battle report checker against the sample tables.
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/TempDir.h"

#if defined(KV_BATTLE_CONTENT) && defined(KV_BATTLECHECK)
namespace {

// Runs `command` in a shell and returns its output with the error stream folded in, for use in
// failure messages. `*status` is the exit code, or -1 when the child did not exit normally. If the
// pipe can't be opened it is left alone, so callers start it at -1.
std::string run(const std::string& command, int* status) {
    std::string out;
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (!p) return out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    // Waits for the child, so it comes after reading to the end: a child blocked on a full pipe
    // would not exit.
    int rc = pclose(p);
    *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    return out;
}

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    // `in` turns false when the file can't be opened. An empty file leaves it good and gives an
    // empty string, so the two stay apart.
    return in ? s.str() : std::string("<missing>");
}

std::string pixels(const std::string& path, int* w, int* h) {
    int n = 0;
    // Asking for 4 channels fixes the layout whatever the file holds: 16 x 16 pixels give 1024
    // bytes. A failed load gives null and so an empty string.
    stbi_uc* px = stbi_load(path.c_str(), w, h, &n, 4);
    std::string out;
    if (px) out.assign(reinterpret_cast<const char*>(px), size_t(*w) * size_t(*h) * 4);
    stbi_image_free(px);
    return out;
}

TEST(BattleContentTest, TheCommittedFilesAreTheGeneratorsOutput) {
    kvtest::TempDir dir;
    int status = -1;
    const std::string listing = run(std::string(KV_BATTLE_CONTENT " ") + dir.path(), &status);
    ASSERT_EQ(status, 0) << listing;
    std::istringstream lines(listing);
    std::string rel;
    int files = 0;
    // The generator prints one relative path a line, which names the same file under the temporary
    // folder and the source tree.
    while (std::getline(lines, rel)) {
        ++files;
        const std::string made = dir.file(rel), committed = KV_SOURCE_DIR "/" + rel;
        // The length test keeps size() - 4 from wrapping round on a short name. Pictures are
        // compared by pixels, since equal pictures can be compressed to different bytes.
        if (rel.size() > 4 && rel.compare(rel.size() - 4, 4, ".png") == 0) {
            int mw = 0, mh = 0, cw = 0, ch = 0;
            std::string a = pixels(made, &mw, &mh), b = pixels(committed, &cw, &ch);
            ASSERT_FALSE(b.empty()) << rel << " is missing";
            // Settled before the loop, which indexes both strings by the size of `a`.
            ASSERT_EQ(mw, cw) << rel;
            ASSERT_EQ(mh, ch) << rel;
            size_t off = 0;
            // Counts the channels more than one step apart: 200 against 201 passes, 200 against
            // 202 counts. Without the uint8_t casts a signed char would put 127 and 128 255 apart.
            for (size_t i = 0; i < a.size(); ++i)
                off += std::abs(int(uint8_t(a[i])) - int(uint8_t(b[i]))) > 1;
            EXPECT_EQ(off, 0u) << rel << " differs from the generator's output";
        } else {
            EXPECT_EQ(slurp(made), slurp(committed))
                << rel << " differs from the generator's output";
        }
    }
    // An empty or short listing would otherwise pass with little or nothing compared.
    EXPECT_GT(files, 200);
}

TEST(BattleContentTest, SampleReportsPassTheChecker) {
    // Four reports in two folders make eight runs; the trace tells which one failed.
    for (const char* name : {"short", "rounds30", "dialogue", "boss"}) {
        for (const char* folder : {"content/battle/", "devserver/world/battles/"}) {
            SCOPED_TRACE(std::string(folder) + name);
            int status = -1;
            const std::string out = run(std::string(KV_BATTLECHECK " --content " KV_SOURCE_DIR
                                                                   "/content " KV_SOURCE_DIR "/") +
                                            folder + name + ".json",
                                        &status);
            EXPECT_EQ(status, 0) << out;
            EXPECT_NE(out.find("0 problems"), std::string::npos) << out;
        }
    }
    int status = -1;
    const std::string out =
        run(std::string(KV_BATTLECHECK " --content " KV_SOURCE_DIR "/content " KV_SOURCE_DIR
                                       "/content/battle/rounds30.json"),
            &status);
    EXPECT_NE(out.find("30 rounds"), std::string::npos) << out;
    EXPECT_NE(out.find("first team \"Liu Bei\": 6 legions"), std::string::npos) << out;
}

TEST(BattleContentTest, TheCheckerNamesEveryProblem) {
    int status = -1;
    const std::string out =
        run(std::string(KV_BATTLECHECK " --content " KV_SOURCE_DIR "/content " KV_FIXTURES
                                       "/bad_report.json"),
            &status);
    EXPECT_EQ(status, 1) << out;
    // One run has to report the whole list, so the checker must go on after its first problem.
    for (const char* want : {
             "unknown key \"colour\" in the report",
             "unknown key \"weapon\" in atk_team square 4",
             "atk_team square \"9\" is outside 0..8",
             "round \"0\" is outside 1..2",
             "round 1 turn 1 target 11 is off the grid",
             "round 1 turn 1 def_status square \"12\" is outside 0..8",
             "round 1 turn 1 talk line \"2\" is outside 1..1",
             "unknown key \"mood\" in round 1 turn 1 talk line 2",
             "round 1 turn 1 has skill 9",
             "soldier type 1 rank 7 has no row in data/fightactive.dat",
             "soldier type 1 skill 9 has no row in data/fightEffect.dat",
             "round 1 turn 2 acts from square 6 where its team has no legion",
         })
        EXPECT_NE(out.find(want), std::string::npos) << want << "\n" << out;
    // The exit code separates a report with problems (1) from one that isn't there (2).
    int missing = -1;
    run(std::string(KV_BATTLECHECK " " KV_FIXTURES "/no_such_report.json"), &missing);
    EXPECT_EQ(missing, 2);
}

}  // namespace
#endif
