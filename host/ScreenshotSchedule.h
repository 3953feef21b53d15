#pragma once

#include <string>
#include <vector>

#include "host/DisplayOptions.h"

namespace kvhost {

// Which screenshots a frame owes. Game time is the director's total time at the end of the
// frame. A shot at T is taken by the first frame ending at or after T; periodic shots fall at
// every multiple of the interval (a frame that passes several takes one), named
// DIR/shot-<seconds>.png.
class ScreenshotSchedule {
public:
    explicit ScreenshotSchedule(const DisplayOptions& options);

    bool empty() const { return at_.empty() && every_ <= 0; }
    // One more timed shot (a log trigger's).
    void add(const ScreenshotAt& shot) { at_.push_back({shot, false}); }
    // The files to write for a frame ending at `time`.
    std::vector<std::string> due(double time);
    // Every timed shot is taken and none is periodic: a headless run may end.
    bool finished() const;
    // Timed shots not taken yet.
    std::vector<ScreenshotAt> pending() const;

private:
    struct Timed {
        ScreenshotAt shot;
        bool taken = false;
    };
    std::vector<Timed> at_;
    double every_ = 0;
    std::string dir_;
    long long nextPeriod_ = 1;
};

}  // namespace kvhost
