#pragma once

#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace kvhost {

struct ScreenshotAt {
    double seconds = 0;
    std::string file;
};

// What the host shows and records: screenshots at given game times or periodically, and a
// desktop window.
struct DisplayOptions {
    std::vector<ScreenshotAt> screenshotsAt;  // --screenshot-at SECONDS:FILE (repeatable)
    double screenshotEvery = 0;               // --screenshot-every SECONDS DIR; 0 = none
    std::string screenshotDir;
    bool window = false;  // --window
};

// Adds --screenshot-at, --screenshot-every and --window to the host's command line.
void addDisplayOptions(CLI::App& app, DisplayOptions& out);

}  // namespace kvhost
