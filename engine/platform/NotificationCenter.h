#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kv {

// Named notifications inside the process: code posts a name with an object, observers that
// asked for that name are called at once, in the order they were added.
//
// Targets are identities only: they are NOT retained, so a retained target could never die
// while it observes. Every target must call `removeAllObservers(this)` before it is destroyed
// (usually in its destructor or on leaving the scene); `ObserverGuard` does that for a member.
// The posted object is not retained either; it only needs to live through the post.
//
// Posting is safe while observers add or remove observers (themselves or others) from their
// callbacks: an observer removed during a post is not called afterwards, one added during a
// post gets the next post. Main thread only.
class NotificationCenter {
public:
    using Callback = std::function<void(void* object)>;

    static NotificationCenter& instance();

    // Calls `callback` for each post of `name`; with a `sender`, only for posts whose object is
    // that sender. One observer per target and name: a second add is refused (returns false).
    bool addObserver(const void* target, const std::string& name, Callback callback,
                     const void* sender = nullptr);
    void removeObserver(const void* target, const std::string& name);
    // Removes every observer of `target`; returns how many there were.
    size_t removeAllObservers(const void* target);
    void postNotification(const std::string& name, void* object = nullptr);

    bool hasObserver(const void* target, const std::string& name) const;
    size_t observerCount() const { return observers_.size(); }

private:
    struct Observer {
        const void* target;
        std::string name;
        Callback callback;
        const void* sender;
        bool alive = true;
    };

    void detach(std::vector<std::shared_ptr<Observer>>::iterator it);

    std::vector<std::shared_ptr<Observer>> observers_;
};

// A member that removes every observer of its owner when the owner is destroyed.
class ObserverGuard {
public:
    explicit ObserverGuard(const void* owner) : owner_(owner) {}
    ~ObserverGuard() { NotificationCenter::instance().removeAllObservers(owner_); }
    ObserverGuard(const ObserverGuard&) = delete;
    ObserverGuard& operator=(const ObserverGuard&) = delete;

private:
    const void* owner_;
};

}  // namespace kv
