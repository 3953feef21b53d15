#pragma once

#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace kvhost {

// Something the host does `delay` seconds of game time after a log line first holds `text`:
// write the frame as PNG (`target` is the file), tap a widget (`target` is its name), drag
// from a widget (`target`) to another widget or to a point "X,Y" (`to`), or type into the text
// input the keyboard is attached to (`target` is the text).
struct LogTrigger {
    enum Kind { kScreenshot, kTap, kDrag, kType };
    Kind kind = kScreenshot;
    std::string text;
    double delay = 0;
    std::string target;
    std::string to;
};

// Adds --screenshot-on, --tap-on, --drag-on and --type-on to the host's command line.
void addTriggerOptions(CLI::App& app, std::vector<LogTrigger>& out);

}  // namespace kvhost
