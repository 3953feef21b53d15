/*
 * Scrolls by moving inner_, whose y runs from minY(), content top at the view's top, up to 0,
 * content bottom at the view's bottom; x runs from 0 at the left down to minX(). Drags, glides and
 * timed scrolls all go through moveInner, which fires Scrolling and the edge events. A release
 * glides if fling_ allows it, and settle springs back content that lies past an edge. Timed scroll
 * and glide run under separate keys; a new touch or timed scroll first stops both.
 */
#include "engine/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/director/Director.h"

namespace kv::ui {

namespace {
const char* kAutoScrollKey = "kv.ui.autoscroll";
const char* kFlingKey = "kv.ui.fling";

double now() {
    return Director::instance().getTotalTime();
}
constexpr float kBounceSeconds = 0.2f;
}  // namespace

ScrollView* ScrollView::create() {
    return makeAutoreleased<ScrollView>();
}

ScrollView::ScrollView() {
    setClippingEnabled(true);
    setTouchEnabled(true);
    inner_ = Panel::create();
    inner_->setAnchorPoint(Vec2(0, 0));
    // Calls Node's version because this class's addChild would try to put inner_ into itself.
    Node::addChild(inner_, 0, inner_->getTag());
}

// --- children go to the inner container

void ScrollView::addChild(Node* child, int localZOrder, int tag) {
    inner_->addChild(child, localZOrder, tag);
}

void ScrollView::removeChild(Node* child, bool cleanup) {
    if (child && child->getParent() == inner_)
        inner_->removeChild(child, cleanup);
    else
        Panel::removeChild(child, cleanup);
}

void ScrollView::removeAllChildrenWithCleanup(bool cleanup) {
    inner_->removeAllChildrenWithCleanup(cleanup);
}

std::vector<Widget*> ScrollView::getWidgetChildren() const {
    return inner_->getWidgetChildren();
}

// --- geometry

float ScrollView::minX() const {
    return std::min(0.0f, getContentSize().width - inner_->getContentSize().width);
}

// For a view 300 high and content 1000 high this is -700; content that fits gives 0, so the lower
// limit cannot pass maxY().
float ScrollView::minY() const {
    return std::min(0.0f, getContentSize().height - inner_->getContentSize().height);
}

const Size& ScrollView::getInnerContainerSize() const {
    return inner_->getContentSize();
}

void ScrollView::setInnerContainerSize(const Size& size) {
    const Size& view = getContentSize();
    Size old = inner_->getContentSize();
    // Computed before inner_ changes, because size may refer to inner_'s own size, as in the call
    // from onSizeChanged.
    Size fitted(std::max(size.width, view.width), std::max(size.height, view.height));
    // Keep what is shown at the top edge where it is.
    float fromTop = view.height - (inner_->getPositionY() + old.height);
    // Set before the clamp below, since minX() and minY() read the new size.
    inner_->setContentSize(fitted);
    // View 300, content 1000 at y = -600: fromTop is -100. Growing to 1200 gives y = 300 + 100 -
    // 1200 = -800, again 100 below the content's top.
    float y = view.height - fromTop - fitted.height;
    if (berth_ == 2 && fitted.height <= view.height) y = 0;
    inner_->setPosition(std::clamp(inner_->getPositionX(), minX(), maxX()),
                        std::clamp(y, minY(), maxY()));
}

void ScrollView::onSizeChanged() {
    Panel::onSizeChanged();
    if (inner_) setInnerContainerSize(inner_->getContentSize());
}

void ScrollView::setBerthOrientation(int berth) {
    berth_ = berth;
    setInnerContainerSize(inner_->getContentSize());
}

bool ScrollView::allowsX() const {
    return direction_ == ScrollDirection::Horizontal || direction_ == ScrollDirection::Both;
}

bool ScrollView::allowsY() const {
    return direction_ == ScrollDirection::Vertical || direction_ == ScrollDirection::Both;
}

// --- moving

void ScrollView::moveInner(Vec2 delta, bool fromFinger) {
    // Locked axes stay put for timed scrolls too, so scrollToLeft moves nothing in a vertical
    // view.
    if (!allowsX()) delta.x = 0;
    if (!allowsY()) delta.y = 0;
    Vec2 before = inner_->getPosition();
    Vec2 pos = before;
    auto axis = [&](float p, float d, float lo, float hi) {
        // Timed moves are not clamped: the spring back from settle has to pass through positions
        // outside the range.
        if (!fromFinger) return p + d;
        if (!bounce_) return std::clamp(p + d, lo, hi);
        // Past an edge the content follows at half speed.
        bool outside = (p + d < lo && d < 0) || (p + d > hi && d > 0);
        return p + (outside ? d * 0.5f : d);
    };
    pos.x = axis(pos.x, delta.x, minX(), maxX());
    pos.y = axis(pos.y, delta.y, minY(), maxY());
    if (pos == before) return;
    inner_->setPosition(pos);
    events_.fire(this, ScrollEvent::Scrolling);
    checkEdges(before);
}

void ScrollView::checkEdges(const Vec2& before) {
    Vec2 now = inner_->getPosition();
    if (allowsY()) {
        if (before.y < maxY() && now.y >= maxY()) events_.fire(this, ScrollEvent::ScrollToBottom);
        // Fires on arrival only: with minY() at -700, a step from -690 to -705 reports the top,
        // the next one to -710 does not.
        if (before.y > minY() && now.y <= minY()) events_.fire(this, ScrollEvent::ScrollToTop);
    }
    if (allowsX()) {
        if (before.x > minX() && now.x <= minX()) events_.fire(this, ScrollEvent::ScrollToRight);
        if (before.x < maxX() && now.x >= maxX()) events_.fire(this, ScrollEvent::ScrollToLeft);
    }
}

void ScrollView::startAutoScroll(const Vec2& target, float seconds, bool attenuated) {
    stopAutoScroll();
    stopFling();
    if (seconds <= 0) {
        // An immediate jump still uses moveInner, so listeners get the same events.
        moveInner(target - inner_->getPosition(), false);
        return;
    }
    autoScrolling_ = true;
    autoFrom_ = inner_->getPosition();
    autoTo_ = target;
    autoSeconds_ = seconds;
    autoElapsed_ = 0;
    autoAttenuated_ = attenuated;
    schedule(
        [this](float dt) {
            autoElapsed_ += dt;
            float t = std::min(1.0f, autoElapsed_ / autoSeconds_);
            // Attenuated is a cubic ease out: at t = 0.5, k is 0.875 instead of 0.5.
            float k = autoAttenuated_ ? 1 - (1 - t) * (1 - t) * (1 - t) : t;
            Vec2 next = autoFrom_ + (autoTo_ - autoFrom_) * k;
            if (t >= 1) {
                next = autoTo_;
                // Stopped before the last move, so a scroll that a listener starts during that
                // move is not cancelled here.
                stopAutoScroll();
            }
            moveInner(next - inner_->getPosition(), false);
        },
        kAutoScrollKey, 0);
}

void ScrollView::stopAutoScroll() {
    if (!autoScrolling_) return;
    autoScrolling_ = false;
    unschedule(kAutoScrollKey);
}

void ScrollView::settle() {
    Vec2 pos = inner_->getPosition();
    Vec2 fixed(std::clamp(pos.x, minX(), maxX()), std::clamp(pos.y, minY(), maxY()));
    if (fixed == pos) return;
    if (pos.y > maxY()) events_.fire(this, ScrollEvent::BounceBottom);
    if (pos.y < minY()) events_.fire(this, ScrollEvent::BounceTop);
    if (pos.x > maxX()) events_.fire(this, ScrollEvent::BounceLeft);
    if (pos.x < minX()) events_.fire(this, ScrollEvent::BounceRight);
    // With minY() at -700 and the content let go at -740, BounceTop has fired and the content now
    // returns to -700 in 0.2 seconds.
    startAutoScroll(fixed, kBounceSeconds, true);
}

void ScrollView::scrollToTop(float seconds, bool attenuated) {
    startAutoScroll(Vec2(inner_->getPositionX(), minY()), seconds, attenuated);
}

void ScrollView::scrollToBottom(float seconds, bool attenuated) {
    startAutoScroll(Vec2(inner_->getPositionX(), maxY()), seconds, attenuated);
}

void ScrollView::scrollToLeft(float seconds, bool attenuated) {
    startAutoScroll(Vec2(maxX(), inner_->getPositionY()), seconds, attenuated);
}

void ScrollView::scrollToRight(float seconds, bool attenuated) {
    startAutoScroll(Vec2(minX(), inner_->getPositionY()), seconds, attenuated);
}

void ScrollView::scrollToPercentVertical(float percent, float seconds, bool attenuated) {
    float p = std::clamp(percent, 0.0f, 100.0f) / 100.0f;
    // View 300, content 1000, 25 percent: y = -700 + 700 * 0.25 = -525, a quarter of the way down.
    startAutoScroll(Vec2(inner_->getPositionX(), minY() + (maxY() - minY()) * p), seconds,
                    attenuated);
}

void ScrollView::scrollToPercentHorizontal(float percent, float seconds, bool attenuated) {
    float p = std::clamp(percent, 0.0f, 100.0f) / 100.0f;
    // Starts from maxX() because the left edge shows at x = 0, whereas the top shows at minY().
    startAutoScroll(Vec2(maxX() + (minX() - maxX()) * p, inner_->getPositionY()), seconds,
                    attenuated);
}

// --- gestures

void ScrollView::gestureBegan() {
    stopAutoScroll();
    stopFling();
    fling_.begin(now());
}

void ScrollView::stopFling() {
    fling_.stop();
    unschedule(kFlingKey);
}

float ScrollView::dragDistance(const Vec2& moved) const {
    switch (direction_) {
        case ScrollDirection::Vertical:
            return std::fabs(moved.y);
        case ScrollDirection::Horizontal:
            return std::fabs(moved.x);
        default:
            return moved.length();
    }
}

void ScrollView::dragged(const Vec2& delta) {
    Vec2 d = delta;
    // Cleared before tracking, so the glide has no share along a locked axis; moveInner would not
    // move there and gestureEnded's blocked test would end the glide at once.
    if (!allowsX()) d.x = 0;
    if (!allowsY()) d.y = 0;
    fling_.track(d, now());
    moveInner(d, true);
}

void ScrollView::gestureEnded(bool wasDragging) {
    Vec2 pos = inner_->getPosition();
    bool inside = pos.x >= minX() && pos.x <= maxX() && pos.y >= minY() && pos.y <= maxY();
    // release is asked only after a drag that ended inside the range; a touch that caught content
    // past an edge goes to settle as well.
    if (!wasDragging || !inside || !fling_.release(now())) {
        settle();
        return;
    }
    schedule(
        [this](float dt) {
            Vec2 move;
            if (!fling_.step(dt, move)) {
                stopFling();
                return;
            }
            Vec2 before = inner_->getPosition();
            moveInner(move, true);
            Vec2 after = inner_->getPosition();
            // Stopped by an edge (or past it, with bounce): the glide ends there.
            bool blocked = (move.x != 0 && after.x == before.x) ||
                           (move.y != 0 && after.y == before.y) || after.x < minX() ||
                           after.x > maxX() || after.y < minY() || after.y > maxY();
            // settle acts only when the glide ended past an edge, which bounce allows.
            if (!fling_.isGliding() || blocked) {
                stopFling();
                settle();
            }
        },
        kFlingKey, 0);
}

}  // namespace kv::ui
