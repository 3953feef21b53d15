#pragma once

#include <string>
#include <vector>

#include "host/DisplayOptions.h"
#include "host/TriggerOptions.h"

namespace kvhost {

// What the desktop host was asked to do, read from its command line.
struct HostOptions {
    int width = 1136;
    int height = 640;
    std::string writableDir;  // empty: a folder under the user's data directory
    int frames = -1;          // < 0: run in real time until the game ends
    double dt = 1.0 / 60.0;
    std::vector<std::string> contentRoots;
    bool devServer = false;  // run the development server in-process and use it
    // Play fixed-delta frames, each followed by a 1 ms pause for the network threads, until a
    // log line holds this text (and the screenshots it started are written); give up after
    // `timeoutSeconds` of wall time. With a window the player plays until it is closed, and the
    // text only decides the exit status.
    std::string untilText;
    double timeoutSeconds = 30;
    bool timeoutGiven = false;
    // Development aids of the desktop host (never in the Android library): script errors as a
    // toast on screen, the profiler shown from the start (F3 at a window toggles it).
    bool devErrors = true;
    bool profiler = false;
    bool hotReload = true;  // reload changed Lua files and layouts of the content roots
    // Plays this battle report file (a path of the file search) at the fixed --dt and ends once
    // its result screen was up for a second; status 3 when it never gets there.
    std::string battleFile;
    // With --battle: one frame per turn, labelled with its round and turn, on this PNG.
    std::string contactSheet;
    DisplayOptions display;            // screenshots and the window
    std::vector<LogTrigger> triggers;  // --screenshot-on, --tap-on
};

// Returns false (with the error and the usage on stderr) for a command line it cannot use;
// --help prints the usage and exits.
bool parseHostOptions(int argc, char** argv, HostOptions& out);
std::string defaultWritableDir();

}  // namespace kvhost
