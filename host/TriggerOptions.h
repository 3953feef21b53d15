#pragma once

#include <string>
#include <vector>

namespace CLI {
class App;
}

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

// Adds --screenshot-on and --tap-on to the host's command line.
void addTriggerOptions(CLI::App& app, std::vector<LogTrigger>& out);

}  // namespace kvhost
