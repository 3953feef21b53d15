#include "host/DisplayOptions.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace kvhost {

const char* const kDisplayUsage =
    "  --screenshot-at SECONDS:FILE  write the frame at that game time as PNG (repeatable);\n"
    "                                without --frames the run ends after the last one\n"
    "  --screenshot-every SECONDS DIR  write a frame every SECONDS of game time into DIR\n"
    "  --window      show the game in a desktop window (headless when there is no display)\n";

namespace {

bool parseSeconds(const char* text, double& out) {
    char* end = nullptr;
    double v = std::strtod(text, &end);
    if (end == text || *end || !std::isfinite(v) || v < 0) return false;
    out = v;
    return true;
}

}  // namespace

int parseDisplayOption(int argc, char** argv, int i, DisplayOptions& out) {
    const char* arg = argv[i];
    auto value = [&](int k) { return i + k < argc ? argv[i + k] : nullptr; };
    if (!std::strcmp(arg, "--window")) {
        out.window = true;
        return 1;
    }
    if (!std::strcmp(arg, "--screenshot-at")) {
        const char* v = value(1);
        const char* colon = v ? std::strchr(v, ':') : nullptr;
        ScreenshotAt shot;
        if (colon) {
            std::string seconds(v, colon);
            shot.file = colon + 1;
            if (parseSeconds(seconds.c_str(), shot.seconds) && !shot.file.empty()) {
                out.screenshotsAt.push_back(shot);
                return 2;
            }
        }
        std::fprintf(stderr, "kelvora-host: --screenshot-at wants SECONDS:FILE\n");
        return -1;
    }
    if (!std::strcmp(arg, "--screenshot-every")) {
        const char* seconds = value(1);
        const char* dir = value(2);
        double every = 0;
        if (!seconds || !dir || !*dir || !parseSeconds(seconds, every) || every <= 0) {
            std::fprintf(stderr, "kelvora-host: --screenshot-every wants SECONDS (> 0) DIR\n");
            return -1;
        }
        out.screenshotEvery = every;
        out.screenshotDir = dir;
        return 3;
    }
    return 0;
}

}  // namespace kvhost
