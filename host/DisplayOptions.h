#pragma once

#include <string>
#include <vector>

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

// Reads the display option at argv[i]. Returns how many arguments it took, 0 when argv[i] is not
// a display option, -1 for a bad value (with a message on stderr).
int parseDisplayOption(int argc, char** argv, int i, DisplayOptions& out);
extern const char* const kDisplayUsage;

}  // namespace kvhost
