/*
 * Translates layout class names to integer codes and back through one table, and rewrites a widget
 * tree in place with the codes.
 */
#include "Classes/ui/ClassTypeCode.h"

namespace {
// In code order, from 1.
const char* const kClassNames[] = {
    "Button",   "CheckBox",   "Label",       "LabelAtlas", "LoadingBar", "ScrollView",
    "TextArea", "TextButton", "TextField",   "ImageView",  "Panel",      "Slider",
    "ListView", "PageView",   "LabelBMFont", "DragPanel",
};
}  // namespace

int GetClassTypeCode(const std::string& name) {
    // The table must hold one name per code in enum order, as the code is the index plus one:
    // "Label" at index 2 gives 3, E_CLASS_TYPE_LABEL.
    for (int i = 0; i < E_CLASS_TYPE_COUNT - 1; ++i)
        if (name == kClassNames[i]) return i + 1;
    return E_CLASS_TYPE_NONE;
}

const char* GetClassTypeName(int code) {
    if (code <= E_CLASS_TYPE_NONE || code >= E_CLASS_TYPE_COUNT) return "";
    return kClassNames[code - 1];
}

// The value refers to the caller's document, so the edits show there. A node with an unknown class
// gets code 0 and its children are still visited.
void compileWidgetTree(kv::JsonValue value) {
    int code = GetClassTypeCode(value.getString("classname"));
    value.remove("classname");
    value.setInt("classtypecode1", code);
    // Taken after the edits above, which may move the node's member storage.
    kv::JsonValue children = value.getArray("children");
    for (size_t i = 0; i < children.size(); ++i) compileWidgetTree(children.at(i));
}
