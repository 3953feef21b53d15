// The development server's command line, parsed in-process and through the built binary.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "devserver/DevServerOptions.h"

namespace {

// Takes the arguments by value so that the program name can go in front as argv[0] and the strings
// stay alive while the parser reads them. The insertion comes before the pointers are collected,
// because it may move the strings and leave earlier pointers dangling.
bool parse(std::vector<std::string> args, kvdev::DevServerOptions& out) {
    args.insert(args.begin(), "kelvora-devserver");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    return kvdev::parseDevServerOptions(int(argv.size()), argv.data(), out);
}

TEST(DevServerOptionsTest, EveryOptionTakesItsValue) {
    kvdev::DevServerOptions o;
    // Set before parsing, and with no --world among the arguments, so the check below shows that
    // an option not given keeps the value the struct already had.
    o.worldDir = "default-world";
    ASSERT_TRUE(parse({"--port", "8080", "--host", "0.0.0.0", "--allow-remote", "--deploy", "d.ini",
                       "--publish", "src", "--content", "out", "--content-version", "v9",
                       "--date-version", "20240101", "--port", "0"},
                      o));
    EXPECT_EQ(o.port, 0);  // the last one given
    EXPECT_EQ(o.host, "0.0.0.0");
    EXPECT_TRUE(o.allowRemote);
    EXPECT_EQ(o.worldDir, "default-world");
    EXPECT_EQ(o.deployFile, "d.ini");
    EXPECT_EQ(o.publishSource, "src");
    EXPECT_EQ(o.contentDir, "out");
    EXPECT_EQ(o.publish.version, "v9");
    EXPECT_EQ(o.publish.dateVersion, 20240101);
}

TEST(DevServerOptionsTest, BadValuesAreErrorsWithTheUsage) {
    // Each row is one whole command line that must fail by itself. The ports -1 and 65536 lie just
    // outside 0 to 65535, and 80x checks that digits followed by other characters are not cut down
    // to 80.
    const std::vector<std::vector<std::string>> bad = {
        {"--port", "abc"},
        {"--port", "-1"},
        {"--port", "65536"},
        {"--port", "80x"},
        {"--port"},
        {"--date-version", "0"},
        {"--date-version", "soon"},
        {"--world"},
        {"--content", "out"},  // without --publish
        {"--bogus"},
        {"stray"},
    };
    for (const auto& args : bad) {
        std::string shown;
        for (const auto& a : args) shown += a + " ";
        kvdev::DevServerOptions o;
        testing::internal::CaptureStderr();
        bool ok = parse(args, o);
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(ok) << shown;
        EXPECT_NE(err.find("kelvora-devserver: "), std::string::npos) << shown << err;
        EXPECT_NE(err.find("Usage: kelvora-devserver"), std::string::npos) << shown << err;
    }
}

TEST(DevServerOptionsTest, HelpFromTheBinaryListsEveryOption) {
    std::string out;
    // Stderr is merged so the help is found on either stream.
    FILE* p = popen(KV_DEVSERVER_BINARY " --help 2>&1", "r");
    ASSERT_NE(p, nullptr);
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    // pclose returns a wait status, not the exit code, so a normal exit has to be confirmed before
    // the code is compared with 0.
    int status = pclose(p);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
    for (const char* option : {"--port N", "--host ADDR", "--world DIR", "--deploy FILE",
                               "--allow-remote", "--publish SRC", "--content DIR",
                               "--content-version NAME", "--date-version N", "KV_REQUEST_SALT"}) {
        EXPECT_NE(out.find(option), std::string::npos) << option << "\n" << out;
    }
}

}  // namespace
