#pragma once

#include "engine/input/DelegateList.h"

namespace kv {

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

    void addDelegate(KeypadDelegate* delegate) { delegates_.add(delegate); }
    void removeDelegate(KeypadDelegate* delegate) { delegates_.remove(delegate); }
    bool hasDelegate(const KeypadDelegate* delegate) const { return delegates_.contains(delegate); }
    void removeAllDelegates() { delegates_.clear(); }

    // False when nobody was listening.
    bool dispatchBack() { return dispatch(true); }
    bool dispatchMenu() { return dispatch(false); }

private:
    KeypadDispatcher() = default;
    bool dispatch(bool back);

    DelegateList<KeypadDelegate> delegates_;
};

}  // namespace kv
