#pragma once

#include <algorithm>
#include <vector>

#include "engine/base/Ref.h"

namespace kv {

// Delegates in order of registration, for dispatchers that call every one of them. Delegates
// that are Refs are retained while registered. Adding or removing during forEach is safe: a
// removed delegate gets nothing more, an added one waits for the next pass.
template <class D>
class DelegateList {
public:
    void add(D* delegate) {
        if (!delegate || contains(delegate)) return;
        Ref* owner = dynamic_cast<Ref*>(delegate);
        if (owner) owner->retain();
        entries_.push_back({delegate, owner});
    }

    void remove(const D* delegate) {
        bool found = false;
        for (Entry& e : entries_) {
            if (e.delegate == delegate && !e.dead) {
                e.dead = true;
                found = true;
            }
        }
        if (found && passes_ == 0) purge();
    }

    bool contains(const D* delegate) const {
        for (const Entry& e : entries_)
            if (e.delegate == delegate && !e.dead) return true;
        return false;
    }

    void clear() {
        for (Entry& e : entries_) e.dead = true;
        if (passes_ == 0) purge();
    }

    // Calls fn(delegate) for each live delegate; false when there was none.
    template <class Fn>
    bool forEach(Fn fn) {
        bool any = false;
        ++passes_;
        for (size_t i = 0, n = entries_.size(); i < n; ++i) {
            if (entries_[i].dead) continue;
            D* d = entries_[i].delegate;
            RefPtr<Ref> keep(entries_[i].owner);
            any = true;
            fn(d);
        }
        --passes_;
        if (passes_ == 0) purge();
        return any;
    }

private:
    struct Entry {
        D* delegate;
        Ref* owner;  // retained, may be null
        bool dead = false;
    };

    void purge() {
        std::vector<Ref*> released;
        for (Entry& e : entries_)
            if (e.dead && e.owner) released.push_back(e.owner);
        entries_.erase(
            std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.dead; }),
            entries_.end());
        for (Ref* r : released) r->release();
    }

    std::vector<Entry> entries_;
    int passes_ = 0;  // forEach calls under way
};

}  // namespace kv
