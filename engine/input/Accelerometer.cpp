#include "engine/input/Accelerometer.h"

#include <algorithm>

#include "engine/base/Ref.h"

namespace kv {

AccelerometerDispatcher& AccelerometerDispatcher::instance() {
    static AccelerometerDispatcher* dispatcher = new AccelerometerDispatcher();
    return *dispatcher;
}

void AccelerometerDispatcher::addDelegate(AccelerometerDelegate* delegate) {
    if (!delegate || hasDelegate(delegate)) return;
    Ref* owner = dynamic_cast<Ref*>(delegate);
    if (owner) owner->retain();
    entries_.push_back({delegate, owner});
}

void AccelerometerDispatcher::removeDelegate(AccelerometerDelegate* delegate) {
    bool found = false;
    for (Entry& e : entries_) {
        if (e.delegate == delegate && !e.dead) {
            e.dead = true;
            found = true;
        }
    }
    if (found && dispatching_ == 0) purge();
}

bool AccelerometerDispatcher::hasDelegate(const AccelerometerDelegate* delegate) const {
    for (const Entry& e : entries_)
        if (e.delegate == delegate && !e.dead) return true;
    return false;
}

void AccelerometerDispatcher::removeAllDelegates() {
    for (Entry& e : entries_) e.dead = true;
    if (dispatching_ == 0) purge();
}

void AccelerometerDispatcher::accelerate(const Acceleration& value) {
    ++dispatching_;
    for (size_t i = 0, n = entries_.size(); i < n; ++i) {
        if (entries_[i].dead) continue;
        AccelerometerDelegate* d = entries_[i].delegate;
        RefPtr<Ref> keep(entries_[i].owner);
        d->didAccelerate(value);
    }
    --dispatching_;
    if (dispatching_ == 0) purge();
}

void AccelerometerDispatcher::purge() {
    std::vector<Ref*> released;
    for (Entry& e : entries_)
        if (e.dead && e.owner) released.push_back(e.owner);
    entries_.erase(
        std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.dead; }),
        entries_.end());
    for (Ref* r : released) r->release();
}

}  // namespace kv
