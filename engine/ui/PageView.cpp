/*
 * Keeps a row of pages whose place is given by one number, offset_: layoutPages derives each
 * page's position from it, so code that moves the pages changes offset_ and then lays them out. A
 * drag shifts offset_ directly; its release picks current_ and hands over to scrollTo, which eases
 * offset_ to that page and then fires Turning. current_ already names the target while the
 * animation runs.
 */
#include "engine/ui/PageView.h"

#include <algorithm>
#include <cmath>

namespace kv::ui {

namespace {
const char* kTurnKey = "kv.ui.pageturn";
}

PageView* PageView::create() {
    return makeAutoreleased<PageView>();
}

PageView::PageView() {
    setClippingEnabled(true);
    setTouchEnabled(true);
}

// --- pages

void PageView::addPage(Panel* page) {
    insertPage(page, pages_.size());
}

void PageView::insertPage(Panel* page, size_t index) {
    if (!page || page->getParent()) return;
    addChild(page);
    // addChild can leave the page without this parent; it is then not recorded, so pages_ holds
    // children only.
    if (page->getParent() != this) return;
    pages_.insert(pages_.begin() + static_cast<long>(std::min(index, pages_.size())), page);
    layoutPages();
}

void PageView::removePage(Panel* page) {
    auto it = std::find(pages_.begin(), pages_.end(), page);
    if (it == pages_.end()) return;
    pages_.erase(it);
    removeChild(page, true);
    // Removing the last page while it is shown moves current_ back by one; with no pages left the
    // upper bound is still 0, so the clamp range stays valid.
    current_ = std::clamp(current_, 0, std::max(0, static_cast<int>(pages_.size()) - 1));
    offset_ = -current_ * getContentSize().width;
    layoutPages();
}

void PageView::removePageAtIndex(size_t index) {
    if (index < pages_.size()) removePage(pages_[index]);
}

void PageView::removeAllPages() {
    std::vector<Panel*> pages;
    pages.swap(pages_);
    for (Panel* p : pages) removeChild(p, true);
    current_ = 0;
    offset_ = 0;
}

Panel* PageView::getPage(size_t index) const {
    return index < pages_.size() ? pages_[index] : nullptr;
}

void PageView::onSizeChanged() {
    Panel::onSizeChanged();
    offset_ = -current_ * getContentSize().width;
    layoutPages();
}

void PageView::layoutPages() {
    const Size& s = getContentSize();
    for (size_t i = 0; i < pages_.size(); ++i) {
        Panel* p = pages_[i];
        p->setSize(s);
        Vec2 ap = p->getAnchorPoint();
        // With width 400 and offset_ -400, page 1 anchored at 0.5 gets x = -400 + 400 + 200 = 200,
        // the centre of the view.
        p->setPosition(offset_ + static_cast<float>(i) * s.width + ap.x * s.width, ap.y * s.height);
    }
}

void PageView::setCurPageIndex(int index) {
    autoScrolling_ = false;
    unschedule(kTurnKey);
    if (pages_.empty()) return;
    current_ = std::clamp(index, 0, static_cast<int>(pages_.size()) - 1);
    offset_ = -current_ * getContentSize().width;
    layoutPages();
}

void PageView::scrollToPage(int index) {
    if (pages_.empty()) return;
    current_ = std::clamp(index, 0, static_cast<int>(pages_.size()) - 1);
    scrollTo(-current_ * getContentSize().width);
}

void PageView::scrollTo(float offset) {
    unschedule(kTurnKey);
    autoScrolling_ = true;
    autoFrom_ = offset_;
    autoTo_ = offset;
    autoElapsed_ = 0;
    schedule(
        [this](float dt) {
            autoElapsed_ += dt;
            float t = std::min(1.0f, autoElapsed_ / kTurnSeconds);
            // Eases out: halfway through the time (t = 0.5) k is already 0.75.
            float k = 1 - (1 - t) * (1 - t);
            offset_ = autoFrom_ + (autoTo_ - autoFrom_) * k;
            layoutPages();
            if (t < 1) return;
            autoScrolling_ = false;
            // Unscheduled before the event, so a turn that a listener starts under the same key is
            // not cancelled.
            unschedule(kTurnKey);
            events_.fire(this, PageViewEvent::Turning);
        },
        kTurnKey, 0);
}

// --- gestures

void PageView::gestureBegan() {
    if (autoScrolling_) {
        autoScrolling_ = false;
        unschedule(kTurnKey);
    }
}

float PageView::dragDistance(const Vec2& moved) const {
    return std::fabs(moved.x);
}

void PageView::dragged(const Vec2& delta) {
    float dx = delta.x;
    float w = getContentSize().width;
    float lo = -(static_cast<float>(pages_.size()) - 1) * w;
    // Past the first or last page the pages follow at half speed.
    if ((offset_ + dx > 0 && dx > 0) || (offset_ + dx < lo && dx < 0)) dx *= 0.5f;
    offset_ += dx;
    layoutPages();
}

void PageView::gestureEnded(bool wasDragging) {
    if (!wasDragging || pages_.empty()) return;
    float w = getContentSize().width;
    float moved = offset_ + current_ * w;
    int last = static_cast<int>(pages_.size()) - 1;
    // With width 400 on page 1, a release at -470 gives moved = -70, past the limit of 60, so page
    // 2 comes next; at -450 the view returns to page 1.
    if (moved < -w * kTurnFraction && current_ < last)
        ++current_;
    else if (moved > w * kTurnFraction && current_ > 0)
        --current_;
    scrollTo(-current_ * w);
}

}  // namespace kv::ui
