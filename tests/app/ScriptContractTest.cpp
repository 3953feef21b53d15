// The script contract both ways: native code calls only the script functions and requires only
// the modules of the list (Classes/app/base/ScriptContract.cpp), with the listed signatures and
// results, and the sample pack has every one of them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <lua.hpp>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Classes/app/base/CoreLua.h"
#include "Classes/app/base/ScriptBridge.h"
#include "Classes/app/base/ScriptContract.h"
#include "Classes/app/bindings/GameBindings.h"
#include "engine/files/FileSystem.h"
#include "engine/log/LogCapture.h"
#include "engine/script/ScriptHost.h"

namespace {

namespace fs = std::filesystem;

struct SSource {
    std::string path;  // from the repository root
    std::string code;  // comments blanked out, string literals kept
};

// The text with its comments replaced by spaces (lines kept), so that a call quoted in a
// comment is not taken for one.
std::string withoutComments(const std::string& text) {
    // Blanking keeps the length, so a position in the result is the same position in the file and
    // lineOf gives the real line.
    std::string out = text;
    enum { CODE, LINE, BLOCK, STRING, CHAR } state = CODE;
    for (size_t i = 0; i < out.size(); ++i) {
        const char c = out[i];
        const char next = i + 1 < out.size() ? out[i + 1] : '\0';
        switch (state) {
            case CODE:
                if (c == '/' && next == '/')
                    state = LINE;
                else if (c == '/' && next == '*')
                    state = BLOCK;
                else if (c == '"')
                    state = STRING;
                else if (c == '\'')
                    state = CHAR;
                if (state == LINE || state == BLOCK) out[i] = ' ';
                break;
            case LINE:
                if (c == '\n')
                    state = CODE;
                else
                    out[i] = ' ';
                break;
            case BLOCK:
                // Both closing characters go at once and the index skips the second, so that the
                // slash is not read again as code.
                if (c == '*' && next == '/') {
                    out[i] = out[i + 1] = ' ';
                    ++i;
                    state = CODE;
                } else if (c != '\n') {
                    out[i] = ' ';
                }
                break;
            case STRING:
            case CHAR:
                // An escaped character is stepped over, so \" does not end the literal. Inside a
                // literal, the slashes of "a//b" stay text.
                if (c == '\\')
                    ++i;
                else if (c == (state == STRING ? '"' : '\''))
                    state = CODE;
                break;
        }
    }
    return out;
}

// Reads the .cpp and .h files under Classes in whatever order the directory walk gives; both
// contract scans start from this list.
std::vector<SSource> gameSources() {
    std::vector<SSource> out;
    const fs::path root = fs::path(KV_SOURCE_DIR) / "Classes";
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        out.push_back(
            {fs::relative(entry.path(), KV_SOURCE_DIR).string(), withoutComments(text.str())});
    }
    return out;
}

int lineOf(const std::string& code, size_t pos) {
    return 1 + static_cast<int>(std::count(code.begin(), code.begin() + pos, '\n'));
}

// The arguments of the call whose "(" is at `open`, split at the top-level commas.
std::vector<std::string> argumentsAt(const std::string& code, size_t open) {
    // There is at least one entry, even for empty brackets, so callers test for size() > 1 before
    // reading the second argument. For example, (a, f(1, 2)) gives "a" and " f(1, 2)", with the
    // space kept.
    std::vector<std::string> args(1);
    int depth = 0;
    bool inString = false;
    for (size_t i = open + 1; i < code.size(); ++i) {
        const char c = code[i];
        // Within a string literal brackets and commas are plain text; an escape is copied as a
        // pair so that an escaped quote does not close it.
        if (inString) {
            args.back() += c;
            if (c == '\\')
                args.back() += code[++i];
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') inString = true;
        if (c == '(' || c == '{' || c == '[') ++depth;
        if (c == ')' || c == '}' || c == ']') {
            if (depth == 0) break;
            --depth;
        }
        if (c == ',' && depth == 0) {
            args.emplace_back();
            continue;
        }
        args.back() += c;
    }
    return args;
}

// Used for call arguments and for whole files alike. An empty literal gives an empty entry, so a
// signature of "" still counts as one literal.
std::vector<std::string> literalsIn(const std::string& text) {
    std::vector<std::string> out;
    static const std::regex literal(R"re("((?:[^"\\]|\\.)*)")re");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), literal);
         it != std::sregex_iterator(); ++it) {
        // The escapes the snippets use.
        std::string text;
        const std::string raw = (*it)[1];
        for (size_t i = 0; i < raw.size(); ++i) {
            if (raw[i] != '\\' || i + 1 == raw.size()) {
                text += raw[i];
                continue;
            }
            const char e = raw[++i];
            text += e == 't' ? '\t' : e == 'n' ? '\n' : e;
        }
        out.push_back(text);
    }
    return out;
}

// Text of nothing but blanks gives an empty string; there both positions are npos, so that case is
// kept away from substr.
std::string trimmed(const std::string& s) {
    const size_t a = s.find_first_not_of(" \t\n");
    const size_t b = s.find_last_not_of(" \t\n");
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

// Takes the word captured between execute and Func; what is none of the three, such as Void,
// counts as no result.
E_SCRIPT_RESULT resultOf(const std::string& kind) {
    if (kind == "String") return E_SCRIPT_RESULT_STRING;
    if (kind == "Number") return E_SCRIPT_RESULT_NUMBER;
    if (kind == "Integer") return E_SCRIPT_RESULT_INTEGER;
    return E_SCRIPT_RESULT_VOID;
}

// A call of `name` with `sig` and `result` from `where`: a problem text, or "" when the
// contract lists it so.
std::string checkCall(const std::string& where, const std::string& name, const std::string& sig,
                      E_SCRIPT_RESULT result) {
    const SScriptFunction* f = FindScriptFunction(name.c_str());
    // The name has to be found before its signature and result can be compared. Just the first
    // mismatch is reported, so a call gives at most one problem.
    if (!f) return where + ": " + name + " is not in the script contract";
    if (sig != f->sig) {
        return where + ": " + name + " called with \"" + sig + "\", listed with \"" + f->sig + "\"";
    }
    if (result != f->result) {
        return where + ": " + name + " read as " + ScriptResultName(result) + ", listed as " +
               ScriptResultName(f->result);
    }
    return std::string();
}

// Every typed call of the game's code, and the notifications that forward a name to one
// (CVXNotify's Call, CallUpdate and the counted-item tables).
std::vector<std::string> callProblems(const std::vector<SSource>& sources, size_t* calls) {
    // Makes three passes over a file: direct bridge calls, notifications, then counted-item
    // tables. The names checked are added to *calls, which the caller sets to zero first.
    std::vector<std::string> problems;
    static const std::regex bridge(R"(\bexecute(Void|String|Number|Integer)Func\s*\()");
    static const std::regex notify(R"(\b(Call|CallUpdate)\s*\(\s*(CVXNotify::)?POOL_)");
    static const std::regex counted(
        R"re(SCountedFunctions\s+\w+\s*=\s*\{[^,}]*,\s*"(\w+)"\s*,\s*"(\w+)"\s*,\s*"(\w+)"\s*\})re");
    auto add = [&problems](const std::string& p) {
        if (!p.empty()) problems.push_back(p);
    };
    for (const SSource& src : sources) {
        if (src.path.find("Classes/app/base/ScriptBridge.") == 0) continue;  // the bridge itself
        const std::string& code = src.code;
        for (auto it = std::sregex_iterator(code.begin(), code.end(), bridge);
             it != std::sregex_iterator(); ++it) {
            // The pattern ends with the bracket, so the last matched character is the "(" that
            // argumentsAt expects.
            const size_t open = it->position() + it->length() - 1;
            const std::string where = src.path + ":" + std::to_string(lineOf(code, open));
            const std::vector<std::string> args = argumentsAt(code, open);
            const std::vector<std::string> sigs =
                args.size() > 1 ? literalsIn(args[1]) : std::vector<std::string>();
            // The second argument has to hold exactly one literal, or there is no signature to
            // compare; an empty one counts.
            if (sigs.size() != 1) {
                add(where + ": the signature is no literal");
                continue;
            }
            // A conditional such as id ? "a" : "b" gives two names, and both are checked against
            // the same signature.
            std::vector<std::string> names = literalsIn(args[0]);
            if (names.empty()) {
                // A named constant of the same file.
                const std::regex constant(trimmed(args[0]) + R"re(\s*(\[\])?\s*=\s*"(\w+)")re");
                // For an argument kName this finds kName = "foo" or kName[] = "foo" and takes foo.
                std::smatch m;
                if (std::regex_search(code, m, constant)) names.push_back(m[2]);
            }
            // This file passes on names it was given; those are checked where the notification is
            // made, in the next pass.
            if (names.empty() && src.path == "Classes/player/VXNotify.cpp") continue;  // forwards
            if (names.empty())
                add(where + ": the function name is neither a literal nor a constant");
            for (const std::string& name : names) {
                ++*calls;
                add(checkCall(where, name, sigs[0], resultOf((*it)[1])));
            }
        }
        for (auto it = std::sregex_iterator(code.begin(), code.end(), notify);
             it != std::sregex_iterator(); ++it) {
            // The match runs on past the bracket to the pool name, so the bracket is searched for
            // from the start of the match.
            const size_t open = code.find('(', it->position());
            const std::string where = src.path + ":" + std::to_string(lineOf(code, open));
            const std::vector<std::string> args = argumentsAt(code, open);
            const std::vector<std::string> names =
                args.size() > 1 ? literalsIn(args[1]) : std::vector<std::string>();
            // The notifier's own source may pass a variable name; elsewhere a literal is required,
            // because nothing else can be looked up.
            if (names.empty()) {
                if (src.path != "Classes/player/VXNotify.cpp") {
                    add(where + ": the notified function is no literal");
                }
                continue;
            }
            ++*calls;
            // Call passes one integer, hence "d"; CallUpdate puts a string before it, hence "sd".
            add(checkCall(where, names[0], (*it)[1] == "Call" ? "d" : "sd", E_SCRIPT_RESULT_VOID));
        }
        for (auto it = std::sregex_iterator(code.begin(), code.end(), counted);
             it != std::sregex_iterator(); ++it) {
            const std::string where = src.path + ":" + std::to_string(lineOf(code, it->position()));
            *calls += 3;
            // The three names of a table follow a fixed pattern of signatures: "d", "sd", "d".
            add(checkCall(where, (*it)[1], "d", E_SCRIPT_RESULT_VOID));
            add(checkCall(where, (*it)[2], "sd", E_SCRIPT_RESULT_VOID));
            add(checkCall(where, (*it)[3], "d", E_SCRIPT_RESULT_VOID));
        }
    }
    return problems;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += l + "\n";
    return out;
}

TEST(ScriptContractTest, NativeCallsUseTheListedNamesSignaturesAndResults) {
    size_t calls = 0;
    const std::vector<std::string> problems = callProblems(gameSources(), &calls);
    EXPECT_TRUE(problems.empty()) << joined(problems);
    EXPECT_GT(calls, 40u);  // the scan found the calls

    // The scan itself: a call the list lacks, a wrong signature, a name it cannot read.
    const std::vector<SSource> probe = {{"probe.cpp", withoutComments(R"(
            void f(int id, const char* fn) {
                executeVoidFunc("loginMgr_onProgress", "d", 5);   // listed
                executeVoidFunc(id ? "showGiftFlag" : "notListedAPI", "");
                executeVoidFunc("loginMgr_onProgress", "s", "x");
                executeIntegerFunc("loginMgr_onProgress", "d", 1);
                executeStringFunc(fn, "");
                // executeVoidFunc("inAComment", "");
                CVXNotify::Call(CVXNotify::POOL_BAG, "createHorseItemAPI", id);
            })")}};
    calls = 0;
    const std::vector<std::string> found = callProblems(probe, &calls);
    // The five problems come in the order of the passes: four from bridge calls, then the
    // notification. The first call and showGiftFlag are correct, and the call in the comment is
    // blanked, so none of these adds an entry. The size is asserted because the entries are then
    // read by index.
    ASSERT_EQ(found.size(), 5u) << joined(found);
    EXPECT_NE(found[0].find("notListedAPI is not in the script contract"), std::string::npos);
    EXPECT_NE(found[1].find("loginMgr_onProgress called with \"s\", listed with \"d\""),
              std::string::npos);
    EXPECT_NE(found[2].find("loginMgr_onProgress read as integer"), std::string::npos);
    EXPECT_NE(found[3].find("neither a literal nor a constant"), std::string::npos);
    EXPECT_NE(found[4].find("createHorseItemAPI is not in the script contract"), std::string::npos);
}

// The snippets native code runs: what they require is a listed module, what they call a
// listed function.
TEST(ScriptContractTest, SnippetsRequireListedModulesAndCallListedFunctions) {
    std::set<std::string> modules;
    for (size_t i = 0; i < kScriptModulesSize; ++i) modules.insert(kScriptModules[i].name);
    static const std::regex require(R"(require\s*\(?\s*'([^']+)')");
    // Finds a bare name() and skips a.name() and a:name(), because the character before the name
    // may not be a dot, a colon or a word character.
    static const std::regex plainCall(R"((^|[^\w:.])(\w+)\(\))");
    std::vector<std::string> problems;
    size_t snippets = 0;
    for (const SSource& src : gameSources()) {
        for (const std::string& text : literalsIn(src.code)) {
            // A literal counts as script code when it contains require or consists of a single
            // name() with optional blanks around it.
            const bool isSnippet = text.find("require") != std::string::npos ||
                                   std::regex_match(text, std::regex(R"(\s*\w+\(\)\s*)"));
            if (!isSnippet) continue;
            ++snippets;
            for (auto it = std::sregex_iterator(text.begin(), text.end(), require);
                 it != std::sregex_iterator(); ++it) {
                if (!modules.count((*it)[1])) {
                    problems.push_back(src.path + ": module " + (*it)[1].str() +
                                       " is not in the script contract");
                }
            }
            for (auto it = std::sregex_iterator(text.begin(), text.end(), plainCall);
                 it != std::sregex_iterator(); ++it) {
                if (!FindScriptFunction((*it)[2].str().c_str())) {
                    problems.push_back(src.path + ": " + (*it)[2].str() +
                                       "() is not in the script contract");
                }
            }
        }
    }
    EXPECT_TRUE(problems.empty()) << joined(problems);
    EXPECT_GT(snippets, 8u);
}

// The sample pack started as the launch starts it, with every listed module required: each
// listed function is a global function.
TEST(ScriptContractTest, TheSamplePackHasEveryListedFunctionAndModule) {
    kv::FileSystem& files = kv::FileSystem::instance();
    // The file system and the script host are shared by the whole process, so the paths are saved
    // here and put back below. The cache is purged at both switches so that nothing found under
    // one set of paths is used under the other.
    const std::vector<std::string> saved = files.searchPaths();
    files.setSearchPaths({KV_SOURCE_DIR "/content"});
    files.purgeCache();
    kv::ScriptHost& host = kv::ScriptHost::instance();
    // The bindings go into the fresh state first, and the core scripts and modules are loaded on
    // top of them.
    host.reset();
    ASSERT_TRUE(openGameBindings());
    CoreLua::injectLuaCore();

    // Problems are collected instead of asserted, so one run names everything lacking and the
    // shared state is restored before the test fails on them.
    std::vector<std::string> problems;
    for (size_t i = 0; i < kScriptModulesSize; ++i) {
        const std::string module = kScriptModules[i].name;
        if (!files.exists(module + ".lua")) problems.push_back("no module " + module);
        // Running a module can define global functions, so this loop has to come before the lookup
        // of the listed functions further down.
        if (!host.executeString("require('" + module + "')")) {
            problems.push_back("module " + module + " fails to load");
        }
    }
    lua_State* L = host.state();
    // Server codes reach the player: the server's text, else the code's own or the general one.
    kv::LogCapture log;
    // A null text arrives in Lua as nil, which brings up the general message with the code 7 in
    // it; a given text is shown as it is.
    executeVoidFunc("ErrorMsgPromptAPI", "ds", 7, nullptr);
    executeVoidFunc("ErrorMsgPromptAPI", "ds", 9, "Not enough gold.");
    EXPECT_TRUE(log.contains("[Lua] server code 7: The server refused the request (code 7)."));
    EXPECT_TRUE(log.contains("[Lua] server code 9: Not enough gold."));
    for (size_t i = 0; i < kScriptContractSize; ++i) {
        lua_getglobal(L, kScriptContract[i].name);
        if (!lua_isfunction(L, -1)) {
            problems.push_back(std::string("no function ") + kScriptContract[i].name);
        }
        // lua_getglobal pushes one value in either case, nil for an unknown name, so one pop keeps
        // the stack level.
        lua_pop(L, 1);
    }
    host.reset();
    files.setSearchPaths(saved);
    files.purgeCache();
    EXPECT_TRUE(problems.empty()) << joined(problems);
}

}  // namespace
