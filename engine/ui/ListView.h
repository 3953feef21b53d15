#pragma once

#include <vector>

#include "engine/ui/ScrollView.h"

namespace kv::ui {

// Across the direction: vertical lists place items left, centre or right; horizontal lists top,
// centre or bottom.
enum class ListGravity {
    Left = 0,
    Right = 1,
    CenterHorizontal = 2,
    Top = 3,
    Bottom = 4,
    CenterVertical = 5
};

// A scroll view that stacks its items: from the top down (vertical) or from the left (horizontal),
// with a margin between them. The inner container grows to hold them. Items are re-laid after
// every change; call refreshView after changing an item's size.
class ListView : public ScrollView {
public:
    static ListView* create();
    ListView();
    const char* scriptTypeName() const override { return "kv::ui::ListView"; }

    void pushBackItem(Widget* item);
    void insertItem(Widget* item, size_t index);
    void removeItem(size_t index);
    void removeLastItem();
    void removeAllItems();
    const std::vector<Widget*>& getItems() const { return items_; }
    Widget* getItem(size_t index) const;
    // -1 when the widget is not an item.
    int getIndex(const Widget* item) const;
    size_t getItemCount() const { return items_.size(); }

    void setItemsMargin(float margin);
    float getItemsMargin() const { return margin_; }
    void setGravity(ListGravity gravity);
    ListGravity getGravity() const { return gravity_; }
    void refreshView();

    // Widgets added as children become items at the end; removed children stop being items.
    void addChild(Node* child, int localZOrder, int tag) override;
    using ScrollView::addChild;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;

protected:
    void onSizeChanged() override;

private:
    std::vector<Widget*> items_;  // children of the inner container
    float margin_ = 0;
    ListGravity gravity_ = ListGravity::CenterHorizontal;
    bool inRefresh_ = false;
    bool zeroSizeTold_ = false;
};

}  // namespace kv::ui
