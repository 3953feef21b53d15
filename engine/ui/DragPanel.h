#pragma once

#include "engine/ui/Panel.h"

namespace kv::ui {

// A panel whose content a drag moves: the base of scroll views and page views. Its own touches
// and those of its children (see ScrollShare) make one gesture, which becomes a drag once the
// finger has gone the drag threshold along the panel's direction; from then on a child's touch
// is taken over. Subclasses say how far the finger went and what a drag does.
class DragPanel : public Panel {
public:
    bool isDragging() const { return dragging_; }

    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;
    bool isScrollContainer() const override { return true; }
    bool interceptChildTouch(TouchPhase phase, Widget* sender, Touch* touch) override;

protected:
    // A finger went down: whatever moves the content on its own stops.
    virtual void gestureBegan() {}
    // False while there is nothing to drag; the finger's moves are then ignored.
    virtual bool canDrag() const { return true; }
    // How far `moved` (world space, from where the finger went down) goes along the drag.
    virtual float dragDistance(const Vec2& moved) const = 0;
    // The finger moved `delta` (node space) during a drag.
    virtual void dragged(const Vec2& delta) = 0;
    // The finger went up or the touch was cancelled; `wasDragging` when it had become a drag.
    virtual void gestureEnded(bool wasDragging) = 0;

private:
    void beginGesture(const Vec2& point);
    bool moveGesture(const Vec2& point, const Vec2& previous);
    void endGesture();

    bool gesture_ = false;
    bool dragging_ = false;
    Vec2 gestureStart_;
};

}  // namespace kv::ui
