/*
 * Registers the four trigger options with CLI11 and turns each use into one LogTrigger appended to
 * the caller's vector. Registration only stores callbacks; the parse runs them later, so the
 * vector must outlive it. A malformed use throws CLI::ValidationError before it is appended. All
 * four options share the vector, so triggers of different kinds stand in it side by side.
 */
#include "host/TriggerOptions.h"

#include <CLI/CLI.hpp>
#include <cmath>
#include <cstdlib>

namespace kvhost {

namespace {

// Registers one option of three values; the caller fixes the kind, and target is only the word
// shown in the help and the error.
void addTrigger(CLI::App& app, const std::string& name, LogTrigger::Kind kind,
                const std::string& target, const std::string& help, std::vector<LogTrigger>& out) {
    // The callback runs after this function has returned, so it copies name, kind and target and
    // holds a reference only to out.
    app.add_option_function<std::vector<std::string>>(
           name,
           [&out, name, kind, target](const std::vector<std::string>& v) {
               LogTrigger trigger;
               trigger.kind = kind;
               // The empty string stands in when the count is wrong: strtod then converts nothing,
               // and the size test below stops before v is indexed.
               const char* seconds = v.size() == 3 ? v[1].c_str() : "";
               char* end = nullptr;
               double delay = std::strtod(seconds, &end);
               // An end still at the start means no number, as in "soon"; a leftover character
               // rejects "2s"; isfinite rejects "inf" and "nan", which strtod accepts.
               if (v.size() != 3 || v[0].empty() || end == seconds || *end ||
                   !std::isfinite(delay) || delay < 0 || v[2].empty())
                   throw CLI::ValidationError(name + " wants TEXT SECONDS (>= 0) " + target);
               trigger.text = v[0];
               trigger.delay = delay;
               trigger.target = v[2];
               out.push_back(trigger);
           },
           help)
        ->type_name("TEXT SECONDS " + target)
        ->expected(3)
        ->trigger_on_parse();  // triggers keep their command-line order across both options
}

void addDrag(CLI::App& app, std::vector<LogTrigger>& out) {
    const std::string name = "--drag-on";
    app.add_option_function<std::vector<std::string>>(
           name,
           [&out, name](const std::vector<std::string>& v) {
               const char* seconds = v.size() == 4 ? v[1].c_str() : "";
               char* end = nullptr;
               double delay = std::strtod(seconds, &end);
               // The same checks as in addTrigger, with a fourth value. Whether FROM and TO can be
               // found is settled only when the drag starts.
               if (v.size() != 4 || v[0].empty() || end == seconds || *end ||
                   !std::isfinite(delay) || delay < 0 || v[2].empty() || v[3].empty())
                   throw CLI::ValidationError(name + " wants TEXT SECONDS (>= 0) FROM TO");
               LogTrigger trigger;
               trigger.kind = LogTrigger::kDrag;
               trigger.text = v[0];
               trigger.delay = delay;
               trigger.target = v[2];
               trigger.to = v[3];
               out.push_back(trigger);
           },
           "press the widget FROM SECONDS after the first log line\n"
           "holding TEXT, move over a few frames to TO (a widget or\n"
           "X,Y in design units) and let go; headless only (repeatable)")
        ->type_name("TEXT SECONDS FROM TO")
        ->expected(4)
        ->trigger_on_parse();
}

}  // namespace

void addTriggerOptions(CLI::App& app, std::vector<LogTrigger>& out) {
    addTrigger(app, "--screenshot-on", LogTrigger::kScreenshot, "FILE",
               "write the frame SECONDS of game time after the first\n"
               "log line holding TEXT, the host's lines too (repeatable)",
               out);
    addTrigger(app, "--tap-on", LogTrigger::kTap, "WIDGET",
               "tap the widget of that name SECONDS after the first log\n"
               "line holding TEXT, the host's lines too; headless only\n"
               "(repeatable)",
               out);
    addDrag(app, out);
    addTrigger(app, "--type-on", LogTrigger::kType, "WORDS",
               "type WORDS into the text input the keyboard is attached\n"
               "to (tap it first) SECONDS after the first log line\n"
               "holding the trigger text; headless only (repeatable)",
               out);
}

}  // namespace kvhost
