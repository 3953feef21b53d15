#pragma once

#include <functional>
#include <vector>

#include "engine/ui/DragPanel.h"
#include "engine/ui/EventSource.h"

namespace kv::ui {

enum class PageViewEvent { Turning = 0 };

// Pages side by side, one view wide, turned by a horizontal drag or by scrollToPage.
//
// Pages are panels sized to the view. A drag moves them with the finger (also a drag that starts
// on a page's children, which are then cancelled: see ScrollShare); on release the view turns to
// the next or previous page when the drag went past kTurnFraction of the width, otherwise it
// returns. The Turning event fires each time the pages come to rest after a drag or a
// scrollToPage, with getCurPageIndex() telling the page shown.
class PageView : public DragPanel {
public:
    static constexpr float kTurnFraction = 0.15f;
    static constexpr float kTurnSeconds = 0.3f;

    static PageView* create();
    PageView();
    const char* scriptTypeName() const override { return "kv::ui::PageView"; }

    void addPage(Panel* page);
    void insertPage(Panel* page, size_t index);
    void removePage(Panel* page);
    void removePageAtIndex(size_t index);
    void removeAllPages();
    const std::vector<Panel*>& getPages() const { return pages_; }
    Panel* getPage(size_t index) const;
    size_t getPageCount() const { return pages_.size(); }

    int getCurPageIndex() const { return current_; }
    // Animated turn; the index is clamped to the pages.
    void scrollToPage(int index);
    // At once, without an event.
    void setCurPageIndex(int index);
    bool isScrolling() const { return isDragging() || autoScrolling_; }

    using EventListener = std::function<void(PageView*, PageViewEvent)>;
    int addEventListener(EventListener fn) { return events_.add(std::move(fn)); }
    void removeEventListener(int id) { events_.remove(id); }
    // Script handler called with (page view, event number); released with the widget.
    void addScriptEventHandler(int handler) { events_.addScript(handler); }

protected:
    void onSizeChanged() override;
    void gestureBegan() override;
    bool canDrag() const override { return !pages_.empty(); }
    float dragDistance(const Vec2& moved) const override;
    void dragged(const Vec2& delta) override;
    void gestureEnded(bool wasDragging) override;

private:
    void layoutPages();
    void scrollTo(float offset);

    std::vector<Panel*> pages_;  // children
    int current_ = 0;
    float offset_ = 0;  // x of page 0

    bool autoScrolling_ = false;
    float autoFrom_ = 0, autoTo_ = 0, autoElapsed_ = 0;

    EventSource<PageView, PageViewEvent> events_;
};

}  // namespace kv::ui
