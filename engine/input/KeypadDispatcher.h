#pragma once

#include <vector>

namespace kv {

class Ref;

// Receives the hardware back and menu keys.
class KeypadDelegate {
public:
    virtual ~KeypadDelegate() = default;
    virtual void keyBackClicked() {}
    virtual void keyMenuClicked() {}
};

// Hands the back and menu keys to every registered delegate in order of registration.
// Ref delegates are retained while registered; changes during a dispatch are safe.
class KeypadDispatcher {
public:
    static KeypadDispatcher& instance();

    void addDelegate(KeypadDelegate* delegate);
    void removeDelegate(KeypadDelegate* delegate);
    bool hasDelegate(const KeypadDelegate* delegate) const;
    void removeAllDelegates();

    // False when nobody was listening.
    bool dispatchBack() { return dispatch(true); }
    bool dispatchMenu() { return dispatch(false); }

private:
    struct Entry {
        KeypadDelegate* delegate;
        Ref* owner;
        bool dead = false;
    };
    KeypadDispatcher() = default;
    bool dispatch(bool back);
    void purge();

    std::vector<Entry> entries_;
    int dispatching_ = 0;
};

}  // namespace kv
