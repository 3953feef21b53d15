#pragma once

#include <vector>

#include "Classes/ui/WidgetSetup.h"
#include "Classes/ui/XNodeOptions.h"
#include "engine/base/Ref.h"
#include "engine/json/JsonValue.h"

// One node of a parsed layout: its class type code, its options and its children, in the order
// of the layout's "children". Built once from a compiled widget tree; generating widgets never
// changes it. Reference counted, so a tree that scripts or callers hold stays valid after the
// layout cache has dropped it.
class XNode : public kv::Ref {
public:
    // Builds the tree of a compiled widget node (autoreleased).
    static XNode* create(const kv::JsonValue& value);
    XNode() = default;
    ~XNode() override;

    void initOptionsWithValue(const kv::JsonValue& value);
    void addKid(XNode* node);
    // Drops the kids (each kid drops its own in turn).
    void removeChildren();

    int getClassTypeCode() const { return code_; }
    void setClassTypeCode(int code) { code_ = code; }
    const XNodeOptions& getOptions() const { return options_; }
    XNodeOptions& options() { return options_; }
    const std::vector<kv::RefPtr<XNode>>& getKids() const { return kids_; }
    size_t getKidCount() const { return kids_.size(); }

    // The widget of this node alone (autoreleased); null for codes 0, 15 and 16 and codes out of
    // range.
    kv::ui::Widget* genFromOptions() const;
    // A new widget tree for this node and its descendants (autoreleased); nodes that make no
    // widget are left out with their subtrees. Null when this node makes none.
    kv::ui::Widget* genWidget() const;
    // As genWidget, with the root made by T::create() (T derived from the node's kind), so a
    // game class can be the root widget of a layout.
    template <class T>
    T* genWidgetMeta() const {
        WidgetFactory factory = []() -> kv::ui::Widget* { return T::create(); };
        return static_cast<T*>(genWidgetWith(factory));
    }

    // The number of nodes in this tree.
    size_t countNodes() const;

private:
    kv::ui::Widget* genWidgetWith(WidgetFactory rootFactory) const;

    int code_ = 0;
    XNodeOptions options_;
    std::vector<kv::RefPtr<XNode>> kids_;
};
