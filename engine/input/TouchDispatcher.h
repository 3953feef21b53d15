#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/input/Touch.h"

namespace kv {

// Targeted touch dispatch. Delegates are asked in priority order (lower value first; equal
// priorities in order of registration). A began that returns true claims the touch for that
// delegate; a swallowing delegate that claims a touch hides it from the delegates after it.
// Moves, ends and cancels go to the delegates that claimed the touch.
//
// Delegates that are Refs are retained while registered. Registering and removing from inside
// a call-back is safe: a removed delegate gets nothing more, an added one joins after the event.
//
// The host and tests inject events in design coordinates. While dispatch is disabled (the
// director's global switch) or suspended (scene transitions), events are dropped.
class TouchDispatcher {
public:
    static TouchDispatcher& instance();

    void addTargetedDelegate(TouchDelegate* delegate, int priority, bool swallowsTouches);
    void removeDelegate(TouchDelegate* delegate);
    void removeAllDelegates();
    bool hasDelegate(const TouchDelegate* delegate) const;
    void setPriority(TouchDelegate* delegate, int priority);

    void setDispatchEvents(bool enabled) { enabled_ = enabled; }
    bool isDispatchEvents() const { return enabled_; }
    // Nested suspensions (transitions); dispatch happens only when none is active.
    void suspend() { ++suspended_; }
    void unsuspend() {
        if (suspended_ > 0) --suspended_;
    }
    bool isDispatching() const { return enabled_ && suspended_ == 0; }

    void touchBegan(int id, float x, float y);
    void touchMoved(int id, float x, float y);
    void touchEnded(int id, float x, float y);
    void touchCancelled(int id, float x, float y);
    // Cancels every active touch (focus lost, keyboard shown).
    void cancelAllTouches();

    // Back to a fresh dispatcher (tests, director reset).
    void reset();

private:
    enum class Phase { Began, Moved, Ended, Cancelled };
    struct Handler {
        TouchDelegate* delegate;
        Ref* owner;  // retained, may be null
        int priority;
        bool swallows;
        uint64_t order;
        std::vector<int> claimed;
        bool dead = false;
    };

    TouchDispatcher() = default;
    void dispatch(Phase phase, int id, float x, float y);
    void insertHandler(Handler h);
    void purge();

    std::vector<Handler> handlers_;  // sorted by priority, then order
    std::vector<Handler> pending_;   // added during a dispatch
    std::map<int, RefPtr<Touch>> touches_;
    uint64_t nextOrder_ = 0;
    int dispatching_ = 0;
    bool enabled_ = true;
    int suspended_ = 0;
};

}  // namespace kv
