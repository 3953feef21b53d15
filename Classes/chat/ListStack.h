#pragma once

#include <vector>

namespace kv::ui {
class ScrollView;
class Widget;
}  // namespace kv::ui

// Lays rows out in a vertical scroll view, the first row at the top, each below the one
// before; the content is at least as tall as the view. Rows are placed by their lower-left
// corner (whatever their anchor).
void StackRowsFromTop(kv::ui::ScrollView* view, const std::vector<kv::ui::Widget*>& rows);
