#pragma once

#include <functional>
#include <vector>

#include "engine/ui/DragPanel.h"
#include "engine/ui/EventSource.h"
#include "engine/ui/Fling.h"

namespace kv::ui {

enum class ScrollDirection { None = 0, Vertical = 1, Horizontal = 2, Both = 3 };

enum class ScrollEvent {
    ScrollToTop = 0,     // the content's top edge reached the view's top
    ScrollToBottom = 1,  // the content's bottom edge reached the view's bottom
    ScrollToLeft = 2,
    ScrollToRight = 3,
    Scrolling = 4,
    BounceTop = 5,
    BounceBottom = 6,
    BounceLeft = 7,
    BounceRight = 8,
};

// A clipped panel whose children live in an inner container that a drag moves.
//
// Children added to the scroll view go into the inner container (positions are in the inner
// container's space, origin at its lower left). The inner container is at least as large as the
// view; at rest its top edge sits on the view's top. A drag scrolls once it passes the drag
// threshold along the scroll direction; it also takes over drags that start on the children
// (see ScrollShare). With bounce on the content follows the finger past its edges (at half
// speed) and springs back on release; without it stops at the edges. A quick release glides on,
// slowing down, until it stops or meets an edge. Edge events fire when an edge is reached.
class ScrollView : public DragPanel {
public:
    static ScrollView* create();
    ScrollView();
    const char* scriptTypeName() const override { return "kv::ui::ScrollView"; }

    Panel* getInnerContainer() const { return inner_; }
    void setInnerContainerSize(const Size& size);
    const Size& getInnerContainerSize() const;
    void setDirection(ScrollDirection direction) { direction_ = direction; }
    ScrollDirection getDirection() const { return direction_; }
    void setBounceEnabled(bool enabled) { bounce_ = enabled; }
    bool isBounceEnabled() const { return bounce_; }
    // Where a content smaller than the view rests: 0 top (the default), 1 top as well (kept for
    // layouts that name it), 2 bottom.
    void setBerthOrientation(int berth);
    int getBerthOrientation() const { return berth_; }

    // Animated over `seconds` (at once for 0); `attenuated` eases out.
    void scrollToTop(float seconds, bool attenuated = true);
    void scrollToBottom(float seconds, bool attenuated = true);
    void scrollToLeft(float seconds, bool attenuated = true);
    void scrollToRight(float seconds, bool attenuated = true);
    // 0 = top (left), 100 = bottom (right).
    void scrollToPercentVertical(float percent, float seconds, bool attenuated = true);
    void scrollToPercentHorizontal(float percent, float seconds, bool attenuated = true);
    void jumpToTop() { scrollToTop(0); }
    void jumpToBottom() { scrollToBottom(0); }
    void jumpToPercentVertical(float percent) { scrollToPercentVertical(percent, 0); }
    bool isScrolling() const { return isDragging() || autoScrolling_ || fling_.isGliding(); }

    using EventListener = std::function<void(ScrollView*, ScrollEvent)>;
    int addEventListener(EventListener fn) { return events_.add(std::move(fn)); }
    void removeEventListener(int id) { events_.remove(id); }
    // Script handler called with (scroll view, event number); released with the widget.
    void addScriptEventHandler(int handler) { events_.addScript(handler); }

    // Children go into the inner container.
    void addChild(Node* child, int localZOrder, int tag) override;
    using Widget::addChild;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    std::vector<Widget*> getWidgetChildren() const override;

protected:
    void onSizeChanged() override;
    // Range of the inner container's position along each axis.
    float minX() const;
    float maxX() const { return 0; }
    float minY() const;
    float maxY() const { return 0; }
    void moveInner(Vec2 delta, bool fromFinger);
    void startAutoScroll(const Vec2& target, float seconds, bool attenuated);
    void stopAutoScroll();
    void settle();

    void gestureBegan() override;
    bool canDrag() const override { return direction_ != ScrollDirection::None; }
    float dragDistance(const Vec2& moved) const override;
    void dragged(const Vec2& delta) override;
    void gestureEnded(bool wasDragging) override;

private:
    void checkEdges(const Vec2& before);
    void stopFling();
    bool allowsX() const;
    bool allowsY() const;

    Panel* inner_ = nullptr;
    ScrollDirection direction_ = ScrollDirection::Vertical;
    bool bounce_ = false;
    int berth_ = 0;

    Fling fling_;

    bool autoScrolling_ = false;
    Vec2 autoFrom_, autoTo_;
    float autoSeconds_ = 0, autoElapsed_ = 0;
    bool autoAttenuated_ = false;

    EventSource<ScrollView, ScrollEvent> events_;
};

}  // namespace kv::ui
