/*
 * Keeps an ordered list of the widgets in the inner container and places them one after another
 * along the scroll direction. `items_` holds plain pointers and decides the layout order, so each
 * way of adding or removing a child updates it together with the child tree. Every such change
 * ends in `refreshView`, which first sizes the inner container to the sum of the items and then
 * positions them inside it.
 */
#include "engine/ui/ListView.h"

#include <algorithm>

#include "engine/log/Log.h"

namespace kv::ui {

ListView* ListView::create() {
    return makeAutoreleased<ListView>();
}

ListView::ListView() = default;

void ListView::addChild(Node* child, int localZOrder, int tag) {
    ScrollView::addChild(child, localZOrder, tag);
    auto* w = dynamic_cast<Widget*>(child);
    // Only widgets that landed in the inner container are items, and one already listed is not
    // listed twice.
    if (w && w->getParent() == getInnerContainer() &&
        std::find(items_.begin(), items_.end(), w) == items_.end()) {
        items_.push_back(w);
        refreshView();
    }
}

void ListView::removeChild(Node* child, bool cleanup) {
    auto it = std::find(items_.begin(), items_.end(), child);
    // Leaves the list before the base call, which may drop the last reference to the child.
    if (it != items_.end()) items_.erase(it);
    ScrollView::removeChild(child, cleanup);
    refreshView();
}

void ListView::removeAllChildrenWithCleanup(bool cleanup) {
    items_.clear();
    ScrollView::removeAllChildrenWithCleanup(cleanup);
    refreshView();
}

void ListView::pushBackItem(Widget* item) {
    if (item) addChild(item);
}

void ListView::insertItem(Widget* item, size_t index) {
    if (!item || item->getParent()) return;
    // Calls the base version because this class's own `addChild` would append the item at the end
    // and ignore `index`.
    ScrollView::addChild(item, item->getLocalZOrder(), item->getTag());
    if (item->getParent() != getInnerContainer()) return;
    // An index past the end appends.
    index = std::min(index, items_.size());
    items_.insert(items_.begin() + static_cast<long>(index), item);
    refreshView();
}

void ListView::removeItem(size_t index) {
    if (index < items_.size()) removeChild(items_[index], true);
}

void ListView::removeLastItem() {
    if (!items_.empty()) removeItem(items_.size() - 1);
}

void ListView::removeAllItems() {
    removeAllChildrenWithCleanup(true);
}

Widget* ListView::getItem(size_t index) const {
    return index < items_.size() ? items_[index] : nullptr;
}

int ListView::getIndex(const Widget* item) const {
    auto it = std::find(items_.begin(), items_.end(), item);
    return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

void ListView::setItemsMargin(float margin) {
    margin_ = margin;
    refreshView();
}

void ListView::setGravity(ListGravity gravity) {
    gravity_ = gravity;
    refreshView();
}

void ListView::onSizeChanged() {
    ScrollView::onSizeChanged();
    refreshView();
}

void ListView::refreshView() {
    // Resizing the container or moving items may lead back here; the pass under way finishes the
    // job.
    if (inRefresh_) return;
    inRefresh_ = true;
    const Size view = getContentSize();
    // A list clips its rows to its size: with none, rows arrive and nothing shows. Said once
    // until the list gets a size.
    if (view.width > 0 && view.height > 0) {
        zeroSizeTold_ = false;
    } else if (!items_.empty() && !zeroSizeTold_) {
        zeroSizeTold_ = true;
        kv::log(
            "ListView \"%s\" has a zero size (%g x %g) and %zu rows: none of them shows (give it "
            "a size)",
            getName().c_str(), view.width, view.height, items_.size());
    }
    bool horizontal = getDirection() == ScrollDirection::Horizontal;
    float total = 0;
    for (size_t i = 0; i < items_.size(); ++i) {
        const Size& s = items_[i]->getContentSize();
        total += horizontal ? s.width * items_[i]->getScaleX() : s.height * items_[i]->getScaleY();
        // Margins go between items only: three rows of 40 with margin 10 make 140.
        if (i + 1 < items_.size()) total += margin_;
    }
    if (horizontal)
        setInnerContainerSize(Size(total, view.height));
    else
        setInnerContainerSize(Size(view.width, total));
    // Read back because the container's actual size, not the total asked for, is what the items
    // are placed in.
    const Size inner = getInnerContainerSize();
    // With y pointing up, a vertical list starts at the top edge and works down. In a container
    // 140 high, rows of 40 with margin 10 get their lower edges at 100, 50 and 0.
    float cursor = horizontal ? 0 : inner.height;
    for (Widget* item : items_) {
        const Size& cs = item->getContentSize();
        Size s(cs.width * item->getScaleX(), cs.height * item->getScaleY());
        Vec2 ap = item->getAnchorPoint();
        float x = 0, y = 0;
        if (horizontal) {
            x = cursor;
            cursor += s.width + margin_;
            switch (gravity_) {
                case ListGravity::Top:
                    y = inner.height - s.height;
                    break;
                case ListGravity::Bottom:
                    y = 0;
                    break;
                // Gravities meant for the other direction end up here too, so the default
                // `CenterHorizontal` also centres the items of a horizontal list.
                default:
                    y = (inner.height - s.height) / 2;
                    break;
            }
        } else {
            y = cursor - s.height;
            cursor -= s.height + margin_;
            switch (gravity_) {
                case ListGravity::Left:
                    x = 0;
                    break;
                case ListGravity::Right:
                    x = inner.width - s.width;
                    break;
                default:
                    x = (inner.width - s.width) / 2;
                    break;
            }
        }
        // x and y are the item's lower left corner, while a position refers to the anchor point: a
        // row 40 high at y 100, anchored in its middle, is set to 120.
        item->setPosition(x + ap.x * s.width, y + ap.y * s.height);
    }
    inRefresh_ = false;
}

}  // namespace kv::ui
