#include "engine/input/KeypadDispatcher.h"

#include <algorithm>

#include "engine/base/Ref.h"

namespace kv {

KeypadDispatcher& KeypadDispatcher::instance() {
    static KeypadDispatcher* dispatcher = new KeypadDispatcher();
    return *dispatcher;
}

void KeypadDispatcher::addDelegate(KeypadDelegate* delegate) {
    if (!delegate || hasDelegate(delegate)) return;
    Ref* owner = dynamic_cast<Ref*>(delegate);
    if (owner) owner->retain();
    entries_.push_back({delegate, owner});
}

void KeypadDispatcher::removeDelegate(KeypadDelegate* delegate) {
    bool found = false;
    for (Entry& e : entries_) {
        if (e.delegate == delegate && !e.dead) {
            e.dead = true;
            found = true;
        }
    }
    if (found && dispatching_ == 0) purge();
}

bool KeypadDispatcher::hasDelegate(const KeypadDelegate* delegate) const {
    for (const Entry& e : entries_)
        if (e.delegate == delegate && !e.dead) return true;
    return false;
}

void KeypadDispatcher::removeAllDelegates() {
    for (Entry& e : entries_) e.dead = true;
    if (dispatching_ == 0) purge();
}

bool KeypadDispatcher::dispatch(bool back) {
    bool any = false;
    ++dispatching_;
    // Delegates added during the dispatch are appended and wait for the next key.
    for (size_t i = 0, n = entries_.size(); i < n; ++i) {
        if (entries_[i].dead) continue;
        KeypadDelegate* d = entries_[i].delegate;
        RefPtr<Ref> keep(entries_[i].owner);
        any = true;
        if (back)
            d->keyBackClicked();
        else
            d->keyMenuClicked();
    }
    --dispatching_;
    if (dispatching_ == 0) purge();
    return any;
}

void KeypadDispatcher::purge() {
    std::vector<Ref*> released;
    for (Entry& e : entries_)
        if (e.dead && e.owner) released.push_back(e.owner);
    entries_.erase(
        std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.dead; }),
        entries_.end());
    for (Ref* r : released) r->release();
}

}  // namespace kv
