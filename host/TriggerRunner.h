#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "engine/base/Types.h"
#include "host/TriggerOptions.h"

namespace kvhost {

class HostDisplay;

// Plays the log triggers and watches for the --until text in every log line, the host's own
// ("host: screenshot ...") included, until finish(). Log lines may come from any thread;
// what they start runs on the main thread after a frame: a screenshot is handed to the display
// for its time, a tap presses the widget at its centre and lets go a frame later, a drag
// presses the first widget, moves one step a frame to the target and lets go there, typing goes
// into the text input the keyboard is attached to. Taps, drags and typing stand in for the
// player and are skipped once taps are off (a window is open).
// Make it before the game starts, so that it sees the first lines.
class TriggerRunner {
public:
    // Moves of a drag, one per frame, before it lets go.
    static constexpr int kDragSteps = 12;

    TriggerRunner(std::vector<LogTrigger> triggers, std::string untilText);
    ~TriggerRunner();
    TriggerRunner(const TriggerRunner&) = delete;
    TriggerRunner& operator=(const TriggerRunner&) = delete;

    void setTaps(bool on) { taps_ = on; }
    // After each frame, with the director's total time.
    void afterFrame(double gameTime, HostDisplay& display);
    // A log line held the --until text (false when there is none).
    bool untilSeen() const;
    // Every trigger that fired has done its part (its screenshot is with the display).
    bool idle() const;
    // Stops watching: the lines of the run's end quote texts that never came.
    void finish();
    // Logs the triggers whose line never came.
    void reportUnfired() const;

private:
    struct Entry {
        LogTrigger trigger;
        bool fired = false;
        bool done = false;
        double due = 0;
    };
    void tap(const std::string& name);
    void startDrag(const LogTrigger& trigger);
    void stepDrag();
    bool busy() const { return releasePending_ || dragStep_ > 0; }
    void type(const std::string& text);

    std::vector<Entry> entries_;
    std::string until_;
    bool taps_ = true;
    int sink_ = 0;
    mutable std::mutex mutex_;
    bool finished_ = false;   // guarded by mutex_
    std::vector<char> seen_;  // per entry, then the --until text; guarded by mutex_
    bool releasePending_ = false;
    kv::Vec2 releaseAt_;
    int dragStep_ = 0;  // moves made; 0 while no drag runs
    kv::Vec2 dragFrom_, dragTo_;
};

}  // namespace kvhost
