/*
 * Plays effects by name, at once or from a queue of due times. A positive delay goes through push,
 * which stamps the entry with a due time; the scheduler's per-frame call to check then takes out
 * what is due and hands it to play, as an undelayed sound is directly. Everything shares one
 * manager, whose clock can be replaced.
 */
#include "Classes/util/Snd.h"

#include <algorithm>

#include "Classes/util/SndName.h"
#include "engine/audio/Audio.h"
#include "engine/director/Director.h"
#include "engine/log/Log.h"

namespace Snd {

namespace {

// A day: longer delays from a table or a script are taken as a day.
constexpr double kMaxDelay = 86400.0;

}  // namespace

SndEffectMgr* SndEffectMgr::getInst() {
    static SndEffectMgr instance;
    return &instance;
}

SndEffectMgr::SndEffectMgr() : random_(std::random_device{}()) {}

void SndEffectMgr::setClock(std::function<Clock::time_point()> now) {
    now_ = std::move(now);
}

void SndEffectMgr::push(float delay, const std::string& name) {
    // Clamped before the conversion, so that a huge value cannot overflow the clock's integer
    // ticks: 100000 becomes 86400.
    const double seconds = std::min(static_cast<double>(delay), kMaxDelay);
    const auto offset =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    pending_.push_back({now() + offset, name});
}

void SndEffectMgr::check() {
    const Clock::time_point t = now();
    std::vector<Pending> due;
    // Waiting entries move to the front and due ones to the back, both in queue order. At time 3,
    // entries due at 5, 2 and 1 leave the first waiting and play the other two in that order, not
    // by due time.
    auto split = std::stable_partition(pending_.begin(), pending_.end(),
                                       [t](const Pending& p) { return p.due > t; });
    due.assign(std::make_move_iterator(split), std::make_move_iterator(pending_.end()));
    pending_.erase(split, pending_.end());
    for (const Pending& p : due) play(p.name);
}

void SndEffectMgr::activate() {
    kv::Scheduler& scheduler = kv::Director::instance().getScheduler();
    // Removing any earlier registration first lets activate be called repeatedly with still one
    // check per frame.
    scheduler.unscheduleUpdate(this);
    scheduler.scheduleUpdate(static_cast<void*>(this), 0, false, [this](float) { check(); });
    active_ = true;
}

void SndEffectMgr::deactivate() {
    kv::Director::instance().getScheduler().unscheduleUpdate(this);
    active_ = false;
    pending_.clear();
}

bool SndEffectMgr::play(const std::string& name) {
    const std::string file = effectFileFor(
        name, [this](int n) { return static_cast<int>(random_() % static_cast<unsigned>(n)) + 1; });
    if (file.empty()) {
        kv::log("Snd: cannot read the sound name \"%s\"", name.c_str());
        return false;
    }
    kv::Audio::engine().playEffect(file);
    return true;
}

void playSound(float delay, const char* name) {
    const std::string text = name ? name : "";
    if (delay > 0) {
        SndEffectMgr::getInst()->push(delay, text);
    } else {
        SndEffectMgr::getInst()->play(text);
    }
}

void activateSndEffect() {
    SndEffectMgr::getInst()->activate();
}

void deactivateSndEffect() {
    SndEffectMgr::getInst()->deactivate();
}

}  // namespace Snd
