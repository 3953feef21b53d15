#pragma once

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace kv {

// One finger on the screen, in design coordinates (origin lower left, y up).
class Touch : public Ref {
public:
    explicit Touch(int id) : id_(id) {}

    int getId() const { return id_; }
    Vec2 getLocation() const { return location_; }
    Vec2 getPreviousLocation() const { return previous_; }
    Vec2 getStartLocation() const { return start_; }
    Vec2 getDelta() const { return location_ - previous_; }

    void setTouchInfo(Vec2 location, bool first) {
        previous_ = first ? location : location_;
        if (first) start_ = location;
        location_ = location;
    }

private:
    int id_;
    Vec2 location_, previous_, start_;
};

// A receiver of targeted touches (see TouchDispatcher). Returning true from onTouchBegan
// claims the touch: the receiver then gets its moves and its end or cancel.
class TouchDelegate {
public:
    virtual ~TouchDelegate() = default;
    virtual bool onTouchBegan(Touch* touch) {
        (void)touch;
        return false;
    }
    virtual void onTouchMoved(Touch* touch) { (void)touch; }
    virtual void onTouchEnded(Touch* touch) { (void)touch; }
    virtual void onTouchCancelled(Touch* touch) { (void)touch; }
};

}  // namespace kv
