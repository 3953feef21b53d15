/*
 * Turns a frame's end time into the files to write, from one-off shots marked as taken and a
 * counter of the next period, so that due() returns a shot only once.
 */
#include "host/ScreenshotSchedule.h"

#include <cmath>
#include <cstdio>

namespace kvhost {

namespace {
constexpr double kSlack = 1e-6;  // frame times are sums of deltas
}

ScreenshotSchedule::ScreenshotSchedule(const DisplayOptions& options)
    : every_(options.screenshotEvery), dir_(options.screenshotDir) {
    for (const ScreenshotAt& shot : options.screenshotsAt) at_.push_back({shot, false});
    if (!dir_.empty() && dir_.back() != '/') dir_ += '/';
}

std::vector<std::string> ScreenshotSchedule::due(double time) {
    std::vector<std::string> files;
    for (Timed& t : at_) {
        if (t.taken || time + kSlack < t.shot.seconds) continue;
        t.taken = true;
        files.push_back(t.shot.file);
    }
    if (every_ > 0 && time + kSlack >= double(nextPeriod_) * every_) {
        // With a 0.5 s interval, a frame ending at 1.7 gives floor(3.4) = 3: one file,
        // shot-00001.500.png, and 4 becomes the next period. Multiples passed over in between are
        // dropped.
        long long reached = static_cast<long long>(std::floor((time + kSlack) / every_));
        char name[64];
        std::snprintf(name, sizeof name, "shot-%09.3f.png", double(reached) * every_);
        files.push_back(dir_ + name);
        nextPeriod_ = reached + 1;
    }
    return files;
}

bool ScreenshotSchedule::finished() const {
    if (every_ > 0) return false;
    for (const Timed& t : at_)
        if (!t.taken) return false;
    return true;
}

std::vector<ScreenshotAt> ScreenshotSchedule::pending() const {
    std::vector<ScreenshotAt> out;
    for (const Timed& t : at_)
        if (!t.taken) out.push_back(t.shot);
    return out;
}

}  // namespace kvhost
