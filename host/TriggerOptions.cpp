#include "host/TriggerOptions.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace kvhost {

const char* const kTriggerUsage =
    "  --screenshot-on TEXT SECONDS FILE  write the frame SECONDS of game time after the first\n"
    "                                log line holding TEXT (repeatable)\n"
    "  --tap-on TEXT SECONDS WIDGET  tap the widget of that name SECONDS after the first log\n"
    "                                line holding TEXT; headless only (repeatable)\n";

int parseTriggerOption(int argc, char** argv, int i, std::vector<LogTrigger>& out) {
    const char* arg = argv[i];
    LogTrigger trigger;
    if (!std::strcmp(arg, "--screenshot-on")) {
        trigger.kind = LogTrigger::kScreenshot;
    } else if (!std::strcmp(arg, "--tap-on")) {
        trigger.kind = LogTrigger::kTap;
    } else {
        return 0;
    }
    const char* text = i + 1 < argc ? argv[i + 1] : nullptr;
    const char* seconds = i + 2 < argc ? argv[i + 2] : nullptr;
    const char* target = i + 3 < argc ? argv[i + 3] : nullptr;
    char* end = nullptr;
    double delay = seconds ? std::strtod(seconds, &end) : -1;
    if (!text || !*text || !seconds || end == seconds || *end || !std::isfinite(delay) ||
        delay < 0 || !target || !*target) {
        std::fprintf(stderr, "kelvora-host: %s wants TEXT SECONDS (>= 0) %s\n", arg,
                     trigger.kind == LogTrigger::kTap ? "WIDGET" : "FILE");
        return -1;
    }
    trigger.text = text;
    trigger.delay = delay;
    trigger.target = target;
    out.push_back(trigger);
    return 4;
}

}  // namespace kvhost
