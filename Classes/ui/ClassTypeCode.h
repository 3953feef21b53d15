#pragma once

#include <string>

#include "engine/json/JsonValue.h"

// Integer codes of the widget kinds of a layout ("classname" values). They index the
// constructor tables of WidgetSetup.h.
enum E_CLASS_TYPE_CODE {
    E_CLASS_TYPE_NONE = 0,
    E_CLASS_TYPE_BUTTON = 1,
    E_CLASS_TYPE_CHECKBOX = 2,
    E_CLASS_TYPE_LABEL = 3,
    E_CLASS_TYPE_LABELATLAS = 4,
    E_CLASS_TYPE_LOADINGBAR = 5,
    E_CLASS_TYPE_SCROLLVIEW = 6,
    E_CLASS_TYPE_TEXTAREA = 7,
    E_CLASS_TYPE_TEXTBUTTON = 8,
    E_CLASS_TYPE_TEXTFIELD = 9,
    E_CLASS_TYPE_IMAGEVIEW = 10,
    E_CLASS_TYPE_PANEL = 11,
    E_CLASS_TYPE_SLIDER = 12,
    E_CLASS_TYPE_LISTVIEW = 13,
    E_CLASS_TYPE_PAGEVIEW = 14,
    E_CLASS_TYPE_LABELBMFONT = 15,
    E_CLASS_TYPE_DRAGPANEL = 16,
    E_CLASS_TYPE_COUNT = 17,
};

// The code of a class name (exact, case-sensitive); 0 for any other name.
int GetClassTypeCode(const std::string& name);

// The class name of a code ("" for 0 and codes out of range).
const char* GetClassTypeName(int code);

// Replaces "classname" by the integer member "classtypecode1" in the node and, when "children"
// is an array, in every node below it.
void compileWidgetTree(kv::JsonValue value);
