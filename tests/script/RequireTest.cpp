/*
 * Checks how the script host finds, decrypts and runs Lua files. Each test writes small modules
 * into temporary folders and loads them with require or executeScriptFile, then reads globals and
 * the log. The version folder is searched before the packaged one, and folders added to the host
 * come after both. Files that begin with the signature are decrypted with the host's key, and
 * other files are loaded as plain source.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/crypto/Xxtea.h"
#include "tests/script/ScriptFixture.h"
#include "tests/support/TempDir.h"

namespace {

using kvtest::ScriptTest;

// version_ and packaged_ are search folders from the start; extra_ counts only in tests that add
// it to the host.
class RequireTest : public ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        // The order sets the priority: a file in version_ hides one of the same name in packaged_.
        kv::FileSystem::instance().setSearchPaths({version_.path(), packaged_.path()});
    }

    // "XXTEA" followed by the encrypted source.
    static std::string sealed(const std::string& source, const std::string& key = "Qv7kTm") {
        auto enc =
            kv::Xxtea::encrypt(reinterpret_cast<const uint8_t*>(source.data()), source.size(), key);
        return "XXTEA" + std::string(enc.begin(), enc.end());
    }

    kvtest::TempDir version_, packaged_, extra_;
};

TEST_F(RequireTest, VersionFolderWinsForDottedAndSlashedNames) {
    packaged_.write("ceremony/launchers/startup.lua", "return 'packaged'");
    version_.write("ceremony/launchers/startup.lua", "return 'version'");
    packaged_.write("ceremony/only_packaged.lua", "return 'fallback'");
    // All three spellings must lead to the same file: dots stand for slashes and the extension may
    // be given.
    for (const char* name : {"ceremony.launchers.startup", "ceremony/launchers/startup",
                             "ceremony/launchers/startup.lua"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(host().executeString(std::string("got = require '") + name + "'"));
        EXPECT_EQ(global("got"), "version");
    }
    ASSERT_TRUE(host().executeString("got = require 'ceremony.only_packaged'"));
    EXPECT_EQ(global("got"), "fallback");
}

TEST_F(RequireTest, ModuleRunsOnceAndTheStatementAfterRunsEachTime) {
    // The module counts its own runs. Three requires give loads = 1, because require remembers the
    // module, while the statement after it brings calls to 3.
    packaged_.write("counter.lua", "loads = (loads or 0) + 1; return true");
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(host().executeString("require 'counter' ; calls = (calls or 0) + 1"));
    }
    EXPECT_EQ(global("loads"), "1");
    EXPECT_EQ(global("calls"), "3");
}

TEST_F(RequireTest, HostSearchPathsComeAfterTheFileSearch) {
    extra_.write("shared.lua", "return 'extra'");
    extra_.write("extra_only.lua", "return 'extra only'");
    packaged_.write("shared.lua", "return 'packaged'");
    // shared.lua exists in both folders and must come from packaged_; extra_only.lua is found only
    // once the file search has failed.
    host().addSearchPath(extra_.path());
    ASSERT_TRUE(host().executeString("a = require 'shared'; b = require 'extra_only'"));
    EXPECT_EQ(global("a"), "packaged");
    EXPECT_EQ(global("b"), "extra only");
}

TEST_F(RequireTest, MissingOrBrokenModulesRaiseInTheScript) {
    packaged_.write("broken.lua", "return (");
    // pcall shows that both failures are ordinary Lua errors a script can catch. The texts differ,
    // so a missing file can be told from one that does not parse.
    ASSERT_TRUE(host().executeString(R"(
        ok1, e1 = pcall(require, 'no.such.module')
        ok2, e2 = pcall(require, 'broken')
        ok1, ok2 = tostring(ok1), tostring(ok2)
    )"));
    EXPECT_EQ(global("ok1"), "false");
    EXPECT_NE(global("e1").find("no module 'no.such.module' in the file search paths"),
              std::string::npos);
    EXPECT_EQ(global("ok2"), "false");
    EXPECT_NE(global("e2").find("error loading module 'broken'"), std::string::npos);
}

// Lua keeps the last 60 characters of a chunk name: errors name a file by its path under the
// root that holds it (file search or module folder), and each error is one log entry, also with
// a handler like the sample pack's.
TEST_F(RequireTest, ErrorsNameFilesUnderTheirRootOnce) {
    packaged_.write("ceremony/panel/hero_list_panel.lua",
                    "local M = {}\nfunction M.open() error('no heroes') end\nreturn M");
    extra_.write("tools/helper.lua", "return function() local t = nil; return t.x end");
    version_.write("run/top.lua", "\n\nerror('at the top')");
    host().addSearchPath(extra_.path());
    // The handler adds a traceback of its own, which must not lead to a second log entry or a
    // repeated message.
    ASSERT_TRUE(host().executeString(
        "function __G__TRACKBACK__(msg) return debug.traceback(tostring(msg), 2) end"));
    // Cleared after the setup, so that the three failing runs account for every entry counted
    // below.
    log_.clear();
    EXPECT_FALSE(host().executeString("require('ceremony/panel/hero_list_panel').open()"));
    EXPECT_FALSE(host().executeString("require('tools.helper')()"));
    EXPECT_FALSE(host().executeScriptFile("run/top.lua"));
    const std::vector<std::string> starts = {
        "[LUA ERROR] ceremony/panel/hero_list_panel.lua:2: no heroes\nstack traceback:",
        "[LUA ERROR] tools/helper.lua:1: attempt to index local 't' (a nil value)",
        "[LUA ERROR] run/top.lua:3: at the top"};
    const std::vector<std::string> lines = log_.lines();
    // Each error, with its traceback, is one entry even though it contains line breaks. The check
    // is fatal because the loop indexes starts by entry number.
    ASSERT_EQ(lines.size(), starts.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        // rfind with position 0 can match only at the start, so this tests for a prefix.
        EXPECT_EQ(lines[i].rfind(starts[i], 0), 0u) << lines[i];
        EXPECT_EQ(lines[i].find(packaged_.path()), std::string::npos) << lines[i];
    }
    // A file under none of the roots keeps its full path. The leading @ tells Lua that the chunk
    // name is a file name.
    EXPECT_EQ(host().chunkNameFor("/elsewhere/x.lua"), "@/elsewhere/x.lua");
}

TEST_F(RequireTest, ExecuteScriptFileUsesTheSearch) {
    version_.write("run/me.lua", "ran = 'version'");
    packaged_.write("run/me.lua", "ran = 'packaged'");
    ASSERT_TRUE(host().executeScriptFile("run/me.lua"));
    EXPECT_EQ(global("ran"), "version");
    // A missing file gives false and a log line rather than an exception.
    EXPECT_FALSE(host().executeScriptFile("run/absent.lua"));
    EXPECT_TRUE(log_.contains("script file run/absent.lua not found"));
}

TEST_F(RequireTest, EncryptedModuleLoadsWithTheConfiguredKeyOnly) {
    // require passes the module name to the chunk as its argument, so '...' is 'secret' and the
    // result is 'openedsecret'.
    packaged_.write("secret.lua", sealed("return 'opened' .. (...)"));
    ASSERT_TRUE(host().executeString("got = require 'secret'"));
    EXPECT_EQ(global("got"), "openedsecret");

    // The module has already been loaded, and require would answer from memory without opening the
    // file. The reset makes the next require read and decrypt it again, now with the other key.
    host().reset();
    host().setXxteaKeyAndSign("not-the-key", "XXTEA");
    log_.clear();
    ASSERT_TRUE(host().executeString("ok, err = pcall(require, 'secret'); ok = tostring(ok)"));
    EXPECT_EQ(global("ok"), "false");
    EXPECT_TRUE(log_.contains("refused"));
    // The refusal must reveal neither the key nor any of the decrypted source.
    EXPECT_FALSE(log_.contains("not-the-key"));
    EXPECT_FALSE(log_.contains("opened"));
}

TEST_F(RequireTest, DamagedSignedFilesAreRefusedWithALogLine) {
    std::string good = sealed("return 1");
    std::string garbled = good;
    // XOR with a value other than 0 is sure to change the byte, and the middle of the file lies
    // behind the five signature bytes.
    garbled[good.size() / 2] ^= 0x5A;
    // XXTEA works on 32-bit words. Cutting 3 bytes breaks the word length, while cutting 4 keeps
    // it and leaves damage that only decryption can reveal. The last case decrypts correctly but
    // holds no Lua source.
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"truncated", good.substr(0, good.size() - 3)},
        {"truncated_to_word", good.substr(0, good.size() - 4)},
        {"signature_only", "XXTEA"},
        {"garbled", garbled},
        {"not_lua", sealed("\x01\x02 ((( not a chunk")},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        packaged_.write(std::string(c.name) + ".lua", c.bytes);
        // Cleared for each case, so that exactly one refusal is counted per require.
        log_.clear();
        ASSERT_TRUE(
            host().executeString(std::string("ok = tostring(pcall(require, '") + c.name + "'))"));
        EXPECT_EQ(global("ok"), "false");
        EXPECT_EQ(log_.count("refused"), 1u);
        // Direct runs refuse the same way and do not throw.
        EXPECT_FALSE(host().executeScriptFile(std::string(c.name) + ".lua"));
    }
}

TEST_F(RequireTest, PlainFilesLoadWhileAKeyIsSet) {
    // The file starts with a UTF-8 byte order mark, which must not stop the source from loading.
    packaged_.write("plain.lua", "\xEF\xBB\xBFreturn 'plain'");
    ASSERT_TRUE(host().executeString("got = require 'plain'"));
    EXPECT_EQ(global("got"), "plain");
}

#ifdef KV_SCRIPT_ENCRYPT_TOOL
// Binary mode keeps the bytes unchanged, which matters when sealed files are compared.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

TEST_F(RequireTest, SealingToolOutputLoadsWithTheDeploymentKey) {
    kvtest::TempDir out;
    const std::string tool = KV_SCRIPT_ENCRYPT_TOOL;
    const std::string fixtures = std::string(KV_FIXTURES) + "/scripts";
    // The tool is given a whole folder and writes the same tree under "sealed"; README.txt is not
    // carried over.
    ASSERT_EQ(std::system((tool + " " + fixtures + " " + out.path() + "sealed >/dev/null").c_str()),
              0);
    const std::string startup = out.path() + "sealed/ceremony/launchers/startup.lua";
    std::string bytes = readAll(startup);
    EXPECT_EQ(bytes.substr(0, 5), "XXTEA");
    EXPECT_FALSE(kv::FileSystem::fileExists(out.path() + "sealed/README.txt"));

    // Only the sealed folder is searched now, so the module cannot come from the plain fixtures.
    kv::FileSystem::instance().setSearchPaths({out.path() + "sealed"});
    ASSERT_TRUE(host().executeString("require 'ceremony/launchers/startup'"));
    EXPECT_EQ(global("started"), "sealed startup");

    // Sealing again leaves sealed files alone; another key comes from an override file.
    ASSERT_EQ(std::system((tool + " " + startup + " " + out.path() + "again.lua").c_str()), 0);
    EXPECT_EQ(readAll(out.path() + "again.lua"), bytes);
    out.write("deploy.ini", "script_key = other\n");
    // The same source sealed with the key from deploy.ini must give other bytes than before.
    ASSERT_EQ(std::system((tool + " --deploy " + out.path() + "deploy.ini " + fixtures +
                           "/ceremony/launchers/startup.lua " + out.path() + "other.lua")
                              .c_str()),
              0);
    EXPECT_NE(readAll(out.path() + "other.lua"), bytes);
}
#endif

}  // namespace
