/*
 * Turns touches into drag gestures, whether they land on the panel itself or reach it from a child
 * through interceptChildTouch(). Both routes feed beginGesture(), moveGesture() and endGesture(),
 * which call the hooks gestureBegan(), dragged() and gestureEnded() in that order. A touch becomes
 * a drag only after travelling UILayer::kDragThreshold from its start, and stays one until it
 * ends.
 */
#include "engine/ui/DragPanel.h"

#include "engine/input/Touch.h"
#include "engine/ui/UILayer.h"

namespace kv::ui {

void DragPanel::beginGesture(const Vec2& point) {
    gesture_ = true;
    dragging_ = false;
    gestureStart_ = point;
    gestureBegan();
}

// Returns true only when the move was used as a drag.
bool DragPanel::moveGesture(const Vec2& point, const Vec2& previous) {
    if (!gesture_ || !canDrag()) return false;
    if (!dragging_) {
        // Measured from the start of the gesture, so slow small moves add up. If the threshold
        // were 10 and the distance read 6 and then 12, the first move would be ignored and the
        // second would start the drag.
        if (dragDistance(point - gestureStart_) < UILayer::kDragThreshold) return false;
        dragging_ = true;
    }
    // Both points are converted before subtracting, which gives the step in the panel's own
    // coordinates even if it is scaled. Only the latest step is passed on, so the distance used up
    // by the threshold isn't made good with a jump.
    dragged(convertToNodeSpace(point) - convertToNodeSpace(previous));
    return true;
}

// The flags are cleared before the hook runs, so the hook learns from its argument whether there
// was a drag and may begin a new gesture.
void DragPanel::endGesture() {
    bool wasDragging = dragging_;
    gesture_ = false;
    dragging_ = false;
    gestureEnded(wasDragging);
}

bool DragPanel::onTouchBegan(Touch* touch) {
    Panel::onTouchBegan(touch);
    beginGesture(touch->getLocation());
    return true;
}

void DragPanel::onTouchMoved(Touch* touch) {
    Panel::onTouchMoved(touch);
    moveGesture(touch->getLocation(), touch->getPreviousLocation());
}

void DragPanel::onTouchEnded(Touch* touch) {
    Panel::onTouchEnded(touch);
    endGesture();
}

// A cancelled touch ends the gesture just like a release, so gestureEnded() can't tell them apart.
void DragPanel::onTouchCancelled(Touch* touch) {
    Panel::onTouchCancelled(touch);
    endGesture();
}

// Only a move can return true, and only once it counts as a drag. Began and the end phases update
// the gesture but return false.
bool DragPanel::interceptChildTouch(TouchPhase phase, Widget* sender, Touch* touch) {
    (void)sender;
    switch (phase) {
        case TouchPhase::Began:
            beginGesture(touch->getLocation());
            return false;
        case TouchPhase::Moved:
            return moveGesture(touch->getLocation(), touch->getPreviousLocation());
        case TouchPhase::Ended:
        case TouchPhase::Canceled:
            endGesture();
            return false;
    }
    return false;
}

}  // namespace kv::ui
