#pragma once

#include <string>
#include <vector>

namespace kvhost {

// Something the host does `delay` seconds of game time after a log line first holds `text`:
// write the frame as PNG (`target` is the file) or tap a widget (`target` is its name).
struct LogTrigger {
    enum Kind { kScreenshot, kTap };
    Kind kind = kScreenshot;
    std::string text;
    double delay = 0;
    std::string target;
};

// Reads the trigger option at argv[i] (--screenshot-on, --tap-on). Returns how many arguments it
// took, 0 when argv[i] is not one, -1 for a bad value (with a message on stderr).
int parseTriggerOption(int argc, char** argv, int i, std::vector<LogTrigger>& out);
extern const char* const kTriggerUsage;

}  // namespace kvhost
