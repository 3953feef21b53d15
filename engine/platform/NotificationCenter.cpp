#include "engine/platform/NotificationCenter.h"

#include <algorithm>

namespace kv {

NotificationCenter& NotificationCenter::instance() {
    static NotificationCenter center;
    return center;
}

bool NotificationCenter::addObserver(const void* target, const std::string& name, Callback callback,
                                     const void* sender) {
    if (!callback || hasObserver(target, name)) return false;
    observers_.push_back(
        std::make_shared<Observer>(Observer{target, name, std::move(callback), sender}));
    return true;
}

void NotificationCenter::detach(std::vector<std::shared_ptr<Observer>>::iterator it) {
    // A post in progress may still hold the observer; the flag tells it not to call.
    (*it)->alive = false;
    observers_.erase(it);
}

void NotificationCenter::removeObserver(const void* target, const std::string& name) {
    auto it = std::find_if(observers_.begin(), observers_.end(),
                           [&](const auto& o) { return o->target == target && o->name == name; });
    if (it != observers_.end()) detach(it);
}

size_t NotificationCenter::removeAllObservers(const void* target) {
    size_t removed = 0;
    for (auto it = observers_.begin(); it != observers_.end();) {
        if ((*it)->target == target) {
            (*it)->alive = false;
            it = observers_.erase(it);
            ++removed;
        } else {
            ++it;
        }
    }
    return removed;
}

void NotificationCenter::postNotification(const std::string& name, void* object) {
    // Snapshot first: callbacks may change the list, and the shared pointers keep a callback
    // alive while it runs even if it removes itself.
    std::vector<std::shared_ptr<Observer>> matching;
    for (auto& o : observers_) {
        if (o->name == name && (!o->sender || o->sender == object)) matching.push_back(o);
    }
    for (auto& o : matching) {
        if (o->alive) o->callback(object);
    }
}

bool NotificationCenter::hasObserver(const void* target, const std::string& name) const {
    return std::any_of(observers_.begin(), observers_.end(),
                       [&](const auto& o) { return o->target == target && o->name == name; });
}

}  // namespace kv
