/*
 * Builds the host's command line, parses it into HostOptions and settles the values that depend on
 * each other. Most options write into the result directly or through a small checking callback,
 * and the display and trigger options add their own to the same parser. Checks across options and
 * defaults that depend on another option wait until the parse is over, so the order on the command
 * line does not matter. Paths are made absolute last, after the default directory has been filled
 * in.
 */
#include "host/HostOptions.h"

#include <CLI/CLI.hpp>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>

namespace kvhost {

namespace {

// Resource roots and the writable directory become absolute: a path the file search resolved
// once is resolved again by some readers, which a relative root would miss.
std::string absolute(const std::string& path) {
    // If the current directory cannot be determined, the path is returned as given instead of
    // throwing.
    std::error_code ec;
    std::filesystem::path full = std::filesystem::absolute(path, ec);
    if (ec) return path;
    std::string text = full.lexically_normal().string();
    // Keeps a trailing slash the caller wrote: in /work, "res/" becomes "/work/res/" and
    // "./a/../res" becomes "/work/res".
    if (!path.empty() && path.back() == '/' && (text.empty() || text.back() != '/')) text += '/';
    return text;
}

bool parseSize(const std::string& text, int& w, int& h) {
    // %n stores how many characters were read and is not counted in sscanf's result, hence the 2.
    // "1136x640" uses all 8 of its characters; "1136x640px" also uses 8 but has 10, so it is
    // refused. w and h may already be overwritten on failure, so the caller must give up the
    // parse.
    int used = 0;
    return std::sscanf(text.c_str(), "%dx%d%n", &w, &h, &used) == 2 && used == int(text.size()) &&
           w > 0 && h > 0;
}

// Option lines show the value names as written ("TEXT SECONDS FILE"), without CLI11's counts.
class HelpFormatter : public CLI::Formatter {
public:
    std::string make_option_opts(const CLI::Option* opt) const override {
        return opt->get_type_name().empty() ? "" : " " + opt->get_type_name();
    }
};

// The defaults set on the first line apply only to options added after it, so that line has to
// stay ahead of the others, including the two calls at the end that add further options.
void addHostOptions(CLI::App& app, HostOptions& out) {
    // An option given twice keeps its last value, as before.
    app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    app.add_option_function<std::string>(
           "--size",
           [&out](const std::string& v) {
               if (!parseSize(v, out.width, out.height))
                   throw CLI::ValidationError("--size wants WxH");
           },
           "view size in pixels (default 1136x640)")
        ->type_name("WxH");
    app.add_option("--writable", out.writableDir,
                   "the writable directory (default: kelvora/ under the user's\n"
                   "data directory)")
        ->type_name("DIR");
    app.add_option("--frames", out.frames, "play N frames, then stop (default: run in real time)")
        ->type_name("N");
    app.add_option_function<double>(
           "--dt",
           [&out](double v) {
               // Written as a negation so that NaN, which fails every comparison, is refused along
               // with zero and negative values; isfinite then rules out infinity.
               if (!(v > 0) || !std::isfinite(v))
                   throw CLI::ValidationError("--dt must be positive");
               out.dt = v;
           },
           "game time of one frame with --frames or --until\n(default 1/60)")
        ->type_name("SECONDS");
    // The callback runs at each occurrence, so every root is appended in the order given, despite
    // the last-value rule set above.
    app.add_option_function<std::string>(
           "--content", [&out](const std::string& v) { out.contentRoots.push_back(v); },
           "a resource root; repeatable, roots in search order")
        ->type_name("DIR")
        ->trigger_on_parse();
    app.add_flag("--devserver", out.devServer,
                 "run the development game server in-process on a free loopback\n"
                 "port, with a development session, and send requests there");
    app.add_option("--until", out.untilText,
                   "play frames (with --dt) until a log line holds TEXT (plain text\n"
                   "anywhere in any line, the host's own \"host: ...\" lines too),\n"
                   "then on until every trigger that fired is done (its tap made,\n"
                   "its screenshot written; triggers whose line never came do not\n"
                   "count); status 3 when --timeout seconds (default 30) pass\n"
                   "first. At a window the player plays until it is closed and\n"
                   "TEXT only decides the status")
        ->type_name("TEXT");
    app.add_option_function<double>(
           "--timeout",
           [&out](double v) {
               if (!(v > 0) || !std::isfinite(v))
                   throw CLI::ValidationError("--timeout must be positive");
               out.timeoutSeconds = v;
               // Tells an explicit --timeout 30 from the untouched default, which parseHostOptions
               // may replace.
               out.timeoutGiven = true;
           },
           "wall-clock seconds --until (default 30) or --battle (default 300)\nwaits")
        ->type_name("SECONDS");
    app.add_flag_callback(
        "--no-dev-errors", [&out] { out.devErrors = false; },
        "script errors in the log only, not as a toast on the screen");
    app.add_flag("--profiler", out.profiler,
                 "show the profiler from the start (F3 at a window shows and\n"
                 "hides it)");
    app.add_flag_callback(
        "--no-hot-reload", [&out] { out.hotReload = false; },
        "do not reload the Lua files and layouts of the content roots\n"
        "when they change");
    app.add_option("--battle", out.battleFile,
                   "play the battle report FILE on the battle field at the fixed\n"
                   "--dt, headless or at a window, without the login, and end once\n"
                   "its result screen was up for a second (status 3 when it never\n"
                   "comes within --timeout seconds of wall time)")
        ->type_name("FILE");
    app.add_option("--contact-sheet", out.contactSheet,
                   "with --battle: write one frame of every turn, labelled with its\n"
                   "round and turn, and the result screen on one PNG")
        ->type_name("FILE");
    addDisplayOptions(app, out.display);
    addTriggerOptions(app, out.triggers);
}

}  // namespace

std::string defaultWritableDir() {
    // A variable that is set but empty is treated like a missing one. With XDG_DATA_HOME=/data the
    // result is "/data/kelvora/"; without either variable it falls back to /tmp.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::string(xdg) + "/kelvora/";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.local/share/kelvora/";
    return "/tmp/kelvora/";
}

bool parseHostOptions(int argc, char** argv, HostOptions& out) {
    CLI::App app(
        "The desktop host: plays the game over its resource roots, headless or in a "
        "window.",
        "kelvora-host");
    auto formatter = std::make_shared<HelpFormatter>();
    formatter->column_width(38);
    app.formatter(formatter);
    addHostOptions(app, out);
    // CallForHelp is itself a kind of ParseError, so it must be caught first, or --help would end
    // as a failure. Values refused by the option callbacks arrive in the second handler.
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::cout << app.help();
        // Help ends the whole process here, so callers see false only for a bad command line.
        std::exit(0);
    } catch (const CLI::ParseError& e) {
        std::cerr << "kelvora-host: " << e.what() << "\n" << app.help();
        return false;
    }
    if (!out.contactSheet.empty() && out.battleFile.empty()) {
        std::cerr << "kelvora-host: --contact-sheet needs --battle\n";
        return false;
    }
    // A battle gets 300 s unless the user chose a time, even when that time equals the usual
    // default.
    if (!out.battleFile.empty() && !out.timeoutGiven) out.timeoutSeconds = 300;
    if (out.writableDir.empty()) out.writableDir = defaultWritableDir();
    // The default directory goes through the same step, since XDG_DATA_HOME or HOME could hold a
    // relative path.
    out.writableDir = absolute(out.writableDir);
    for (std::string& root : out.contentRoots) root = absolute(root);
    return true;
}

}  // namespace kvhost
