// kv_script_api ROOT [--check FILE]: the script API reference (docs/script-api.md) made from the
// game's binding packages (Classes/app/bindings/Game.pkg and every $pfile it names) and the
// script contract (Classes/app/base/ScriptContract.cpp). Without --check it prints the reference;
// with it, status 1 when FILE differs from what it would print.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "Classes/app/base/ScriptContract.h"

namespace {

namespace fs = std::filesystem;

// One callable, with its types already in script form. parseOperation fills it; parsePackage also
// sets isStatic for the functions of a namespace.
struct SOperation {
    std::string name;
    std::string args;    // "name: type, ..."
    std::string result;  // "" for none
    bool isStatic = false;
};

// A class or namespace of the packages. `module` marks a namespace, `base` is the script name of
// the parent or "" for none, and `note` is the comment found just above the declaration.
struct SClass {
    std::string name;
    std::string base;
    std::string note;
    bool module = false;
    std::vector<SOperation> ops;
};

struct SEnum {
    std::string name;
    std::vector<std::pair<std::string, long long>> members;
};

// Everything gathered from the package tree. Nested packages append to the same lists, so the
// order here is the order of reading and also the order in the printed reference.
struct SSurface {
    std::vector<SClass> classes;
    std::vector<SOperation> functions;
    std::vector<SEnum> enums;
    std::vector<std::string> packages;
};

std::string trim(const std::string& s) {
    const size_t a = s.find_first_not_of(" \t\r\n");
    const size_t b = s.find_last_not_of(" \t\r\n");
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

// A file that can't be opened gives empty text, not an error. Under --check a missing FILE
// therefore counts as out of date.
std::string readFile(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A C++ type as scripts see it.
std::string scriptType(std::string type) {
    // const and & go first, so that `const std::string&` and `const char*` meet the plain
    // comparisons below. The string test has to come before the trailing star is dropped, or
    // `char*` would end up as a class name.
    type = trim(std::regex_replace(type, std::regex(R"(\bconst\b|&)"), ""));
    if (type == "std::string" || type == "char*" || type == "char *") return "string";
    if (type == "int" || type == "float" || type == "double" || type == "size_t" ||
        type == "unsigned") {
        return "number";
    }
    if (type == "bool") return "boolean";
    if (type == "lua_Function") return "function";
    if (type == "lua_Object") return "value";
    if (type == "void") return "";
    // What is left is taken for a class and loses one star and its C++ scoping: `kv::ui::Widget*`
    // becomes `kv.ui.Widget`.
    if (!type.empty() && type.back() == '*') type = trim(type.substr(0, type.size() - 1));
    if (type.rfind("kv::", 0) == 0) type = "kv." + type.substr(4);
    return std::regex_replace(type, std::regex("::"), ".");
}

// "const std::string& name, int n" -> "name: string, n: number" (the state argument dropped).
std::string scriptArgs(const std::string& params) {
    std::vector<std::string> out;
    std::stringstream in(params);
    std::string param;
    while (std::getline(in, param, ',')) {
        param = trim(param);
        // The default is cut off before matching, because the pattern below wants the name at the
        // end, and is put back afterwards: `int n = 5` gives `n: number = 5`.
        const size_t eq = param.find('=');
        std::string def;
        if (eq != std::string::npos) {
            def = trim(param.substr(eq + 1));
            param = trim(param.substr(0, eq));
        }
        if (param.empty() || param == "void" || param.find("lua_State") != std::string::npos) {
            continue;
        }
        std::smatch m;
        // The greedy first group makes the last word the name and all before it the type. A lone
        // type such as `int` has no separator, doesn't match and is left out.
        if (!std::regex_match(param, m, std::regex(R"((.*[\s*&])(\w+))"))) continue;
        std::string text = m[2].str() + ": " + scriptType(m[1]);
        if (!def.empty()) text += " = " + def;
        out.push_back(text);
    }
    std::string joined;
    for (const std::string& a : out) joined += (joined.empty() ? "" : ", ") + a;
    return joined;
}

// One declaration of a package ("static int f(int a);", "tolua_outside T g @ name(...);").
bool parseOperation(const std::string& decl, SOperation& op) {
    std::string d = trim(decl);
    if (d.empty() || d.back() != ';') return false;
    d = trim(d.substr(0, d.size() - 1));
    op.isStatic = d.rfind("static ", 0) == 0;
    if (op.isStatic) d = trim(d.substr(7));
    if (d.rfind("tolua_outside ", 0) == 0) d = trim(d.substr(14));
    std::smatch m;
    // The lazy first group takes the result type, then comes the C++ name and, after an optional
    // @, the script name. `void f @ g(int a)` is listed as `g` because the name after @ wins. A
    // constructor has nothing before its name and so gets an empty result.
    if (!std::regex_match(d, m, std::regex(R"((.*?)\b(\w+)\s*(?:@\s*(\w+)\s*)?\((.*)\))"))) {
        return false;
    }
    op.name = m[3].matched ? m[3].str() : m[2].str();
    op.result = scriptType(m[1]);
    op.args = scriptArgs(m[4]);
    return true;
}

std::string withoutComments(const std::string& line) {
    const size_t at = line.find("//");
    return at == std::string::npos ? line : line.substr(0, at);
}

// Reads a package line by line and appends to `out`, calling itself for each $pfile. A line is
// handled by where it stands: in an enum (`en` set), in a class (`cls` set) or at top level. Both
// pointers lead into vectors of `out`, which a nested call can grow, so a $pfile line must stand
// outside any open class or enum.
void parsePackage(const fs::path& path, SSurface& out, const fs::path& root) {
    out.packages.push_back(fs::relative(path, root).string());
    std::stringstream in(readFile(path));
    std::string line;
    std::string note;  // the comment lines just above a declaration
    SClass* cls = nullptr;
    SEnum* en = nullptr;
    long long next = 0;
    std::string pending;  // a declaration spread over lines
    while (std::getline(in, line)) {
        const std::string t = trim(line);
        // Has to come before the test that skips all other $ lines. The name is resolved against
        // the folder of the package that holds it, not against `root`.
        if (t.rfind("$pfile", 0) == 0) {
            std::smatch m;
            if (std::regex_search(t, m, std::regex("\"([^\"]+)\""))) {
                parsePackage(fs::weakly_canonical(path.parent_path() / m[1].str()), out, root);
            }
            continue;
        }
        if (t.rfind("$", 0) == 0) continue;
        // Whole-line comments are joined with spaces into `note`, and must be caught before
        // withoutComments() would turn them into empty lines.
        if (t.rfind("//", 0) == 0) {
            note += (note.empty() ? "" : " ") + trim(t.substr(2));
            continue;
        }
        const std::string code = trim(withoutComments(t));
        if (code.empty()) {
            // A blank line at top level cuts a comment off from what follows, so only text
            // directly above a class becomes its note.
            if (!cls && !en) note.clear();
            continue;
        }
        std::smatch m;
        // Text after the brace on this line is ignored; members are read from the lines that
        // follow, one to a line.
        if (!cls && !en && std::regex_match(code, m, std::regex(R"(enum\s+(\w+)\s*\{.*)"))) {
            out.enums.push_back({m[1], {}});
            en = &out.enums.back();
            next = 0;
            note.clear();
            continue;
        }
        if (en) {
            // Runs just once: it gives a copy that can be changed and lets `break` leave at the
            // closing brace.
            for (std::string item : {code}) {
                if (item.rfind("}", 0) == 0) {
                    en = nullptr;
                    break;
                }
                item = trim(std::regex_replace(item, std::regex(","), ""));
                std::smatch e;
                if (std::regex_match(item, e, std::regex(R"((\w+)\s*=\s*(-?\d+))"))) {
                    // Numbering goes on from an explicit value as in C++: after `A = 5`, a plain
                    // `B` gets 6. Without one the first member is 0.
                    next = std::stoll(e[2]);
                    en->members.push_back({e[1], next++});
                } else if (std::regex_match(item, e, std::regex(R"((\w+))"))) {
                    en->members.push_back({e[1], next++});
                }
            }
            continue;
        }
        // A forward declaration such as `class X;` doesn't match because of its semicolon. It
        // falls through to parseOperation, which refuses it.
        if (!cls &&
            std::regex_match(
                code, m,
                std::regex(
                    R"((class|struct|namespace)\s+(\w+)\s*(?::\s*public\s+([\w:]+))?\s*\{?)"))) {
            // The base goes through scriptType so that it is spelled like an argument of that
            // class: `kv::Node` becomes `kv.Node`.
            out.classes.push_back({m[2],
                                   m[3].matched ? scriptType(m[3].str() + "*") : "",
                                   note,
                                   m[1] == "namespace",
                                   {}});
            cls = &out.classes.back();
            note.clear();
            continue;
        }
        if (cls && code.rfind("}", 0) == 0) {
            // The open class is the last element, so pop_back removes the right one. A namespace
            // is kept even when empty.
            if (cls->ops.empty() && !cls->module) out.classes.pop_back();  // a type only stored
            cls = nullptr;
            note.clear();
            continue;
        }
        // Lines are joined until one ends in a semicolon, so `int f(int a,` and `int b);` are
        // parsed as one declaration.
        pending += (pending.empty() ? "" : " ") + code;
        if (pending.back() != ';') continue;
        SOperation op;
        if (parseOperation(pending, op)) {
            if (cls) {
                // Functions of a namespace are called on its table, so they count as static
                // without the keyword.
                op.isStatic = op.isStatic || cls->module;
                cls->ops.push_back(op);
            } else {
                out.functions.push_back(op);
            }
        }
        // Cleared even when parsing failed, so that a refused declaration doesn't run into the
        // next one.
        pending.clear();
        if (!cls) note.clear();
    }
}

// Turns a contract signature, one letter per argument, into a list: "is" gives "integer, string"
// and an empty one gives "none". Letters outside the table are skipped.
std::string signatureText(const char* sig) {
    static const std::map<char, const char*> kinds = {{'b', "boolean"}, {'c', "kv.Node"},
                                                      {'d', "integer"}, {'i', "integer"},
                                                      {'s', "string"},  {'x', "kv.ui.Widget"}};
    std::string out;
    for (const char* p = sig; *p; ++p) {
        auto it = kinds.find(*p);
        if (it == kinds.end()) continue;
        out += (out.empty() ? "" : ", ") + std::string(it->second);
    }
    return out.empty() ? "none" : out;
}

// Parses the whole package tree first, then writes the Markdown in one pass. --check compares this
// text exactly, so a change to any literal here, even a space, makes the committed reference stale
// until it is made again.
std::string reference(const fs::path& root) {
    SSurface s;
    parsePackage(root / "Classes/app/bindings/Game.pkg", s, root);
    std::ostringstream md;
    md << "# Script API\n\n"
       << "What the game's native core offers the scripts and what it expects from them. Made by "
          "`kv_script_api` from the binding packages and `Classes/app/base/ScriptContract.cpp`; do "
          "not edit it by hand (`build/test/tools/kv_script_api . > docs/script-api.md`; a "
          "test fails while it is stale). The engine's own classes are in the table `kv`.\n\n"
       << "Static operations are called on the class table (`PlayerCore.getGoldValue()` or "
          "`PlayerCore:getGoldValue()`), member operations on an object "
          "(`hero:GetRoleName()`). Wrong argument types raise \"error in function '<name>'.\" "
          "with the argument's number and types; a call on an object that is gone raises "
          "\"invalid 'self' in function '<name>'\". JSON goes as text.\n\n"
       << "Packages: ";
    for (size_t i = 0; i < s.packages.size(); ++i) {
        md << (i ? ", " : "") << "`" << s.packages[i] << "`";
    }
    md << ".\n\n## Classes\n\n";
    for (const SClass& c : s.classes) {
        md << "### " << c.name << "\n\n";
        if (c.module) md << "A table of functions.";
        if (!c.base.empty()) md << "Derived from `" << c.base << "`.";
        // The note continues the sentence about the module or base on the same line; without a
        // note the paragraph is closed here, since a Markdown table needs a blank line before it.
        if (c.module || !c.base.empty()) md << (c.note.empty() ? "\n\n" : " ");
        if (!c.note.empty()) md << c.note << "\n\n";
        md << "| Operation | Arguments | Result |\n|---|---|---|\n";
        for (const SOperation& op : c.ops) {
            md << "| " << (op.isStatic ? "static " : "") << "`" << op.name << "` | " << op.args
               << " | " << (op.result.empty() ? "" : op.result) << " |\n";
        }
        md << "\n";
    }
    md << "## Global functions\n\n| Function | Arguments | Result |\n|---|---|---|\n";
    for (const SOperation& op : s.functions) {
        md << "| `" << op.name << "` | " << op.args << " | " << op.result << " |\n";
    }
    md << "\n## Constants (global numbers)\n\n";
    for (const SEnum& e : s.enums) {
        md << "### " << e.name << "\n\n| Name | Value |\n|---|---|\n";
        for (const auto& [name, value] : e.members)
            md << "| `" << name << "` | " << value << " |\n";
        md << "\n";
    }
    md << "## Script functions native code calls\n\n"
       << "Global functions the scripts must define. Native code passes the arguments listed "
          "and reads the result named (a missing function is logged and gives 0 or \"\").\n\n"
       << "| Function | Arguments | Result | When |\n|---|---|---|---|\n";
    // The contract comes from the compiled-in table, not from a file below ROOT, so this tool must
    // be rebuilt before a change there shows up.
    for (size_t i = 0; i < kScriptContractSize; ++i) {
        const SScriptFunction& f = kScriptContract[i];
        md << "| `" << f.name << "` | " << signatureText(f.sig) << " | "
           << (f.result == E_SCRIPT_RESULT_VOID ? "" : ScriptResultName(f.result)) << " | "
           << f.purpose << " |\n";
    }
    md << "\n## Script modules native code requires\n\n| Module | What for |\n|---|---|\n";
    for (size_t i = 0; i < kScriptModulesSize; ++i) {
        md << "| `" << kScriptModules[i].name << "` | " << kScriptModules[i].purpose << " |\n";
    }
    return md.str();
}

}  // namespace

int main(int argc, char** argv) {
    // Status 2 means a wrong call or a wrong ROOT, which keeps it apart from the 1 that --check
    // returns for a stale file.
    if (argc != 2 && !(argc == 4 && std::string(argv[2]) == "--check")) {
        std::fprintf(stderr, "usage: kv_script_api ROOT [--check FILE]\n");
        return 2;
    }
    const fs::path root = argv[1];
    // Tested here because readFile would give empty text for a missing package, and the result
    // would be a reference without classes.
    if (!fs::exists(root / "Classes/app/bindings/Game.pkg")) {
        std::fprintf(stderr, "kv_script_api: no Classes/app/bindings/Game.pkg below %s\n", argv[1]);
        return 2;
    }
    const std::string text = reference(root);
    if (argc == 2) {
        // Written as raw bytes, so a percent sign in a note is not taken for a format.
        std::fwrite(text.data(), 1, text.size(), stdout);
        return 0;
    }
    if (readFile(argv[3]) != text) {
        std::fprintf(stderr,
                     "kv_script_api: %s is not current; make it again with\n"
                     "  kv_script_api %s > %s\n",
                     argv[3], argv[1], argv[3]);
        return 1;
    }
    return 0;
}
