#pragma once

#include <chrono>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace kv::ui {
class Button;
}

// Effects by file name, at once or after a delay (the battle's timed attack and hit sounds).
// Names are resolved as SndName.h describes. Main thread only.
namespace Snd {

// The queue of delayed effects. Its check runs on every frame while it is active; effects
// queued while it is not wait for activation.
class SndEffectMgr {
public:
    using Clock = std::chrono::steady_clock;
    static SndEffectMgr* getInst();

    // Queues `name` to play `delay` seconds from now.
    void push(float delay, const std::string& name);
    // Plays the queued effects that are due, in the order they were queued.
    void check();
    void activate();
    // Stops the checks and drops every queued effect.
    void deactivate();
    bool isActive() const { return active_; }
    size_t pendingCount() const { return pending_.size(); }

    // Plays `name` now; false when nothing could be played (an unreadable variant name).
    bool play(const std::string& name);

    // Where "now" comes from (a monotonic clock; tests step their own).
    void setClock(std::function<Clock::time_point()> now);

private:
    SndEffectMgr();
    Clock::time_point now() const { return now_ ? now_() : Clock::now(); }

    struct Pending {
        Clock::time_point due;
        std::string name;
    };
    std::vector<Pending> pending_;
    bool active_ = false;
    std::function<Clock::time_point()> now_;
    std::minstd_rand random_;
};

// Gives the button a sound id that the sound manager plays when the button is pressed.
void addSoundIdToButton(kv::ui::Button* button, int id);
// With a positive delay (seconds) the effect is queued, otherwise it plays at once.
void playSound(float delay, const char* name);
void activateSndEffect();
void deactivateSndEffect();

}  // namespace Snd
