/*
 * Stacks rows by their scaled heights, walking a running edge down from the top of the content.
 */
#include "Classes/chat/ListStack.h"

#include <algorithm>

#include "engine/ui/ScrollView.h"

void StackRowsFromTop(kv::ui::ScrollView* view, const std::vector<kv::ui::Widget*>& rows) {
    if (!view) return;
    float total = 0;
    for (kv::ui::Widget* row : rows) total += row->getSize().height * row->getScaleY();
    const kv::Size size = view->getSize();
    view->setInnerContainerSize(kv::Size(size.width, std::max(size.height, total)));
    // Heights count up from the bottom: in a view 300 high, two rows of 100 get their lower edges
    // at 200 and 100.
    float top = std::max(size.height, total);
    for (kv::ui::Widget* row : rows) {
        const kv::Size rs = row->getSize();
        const kv::Vec2 anchor = row->getAnchorPoint();
        top -= rs.height * row->getScaleY();
        row->setPosition(anchor.x * rs.width * row->getScaleX(),
                         top + anchor.y * rs.height * row->getScaleY());
    }
}
