#pragma once

#include <string>

namespace kv::ui {
class TextField;
class Widget;
}  // namespace kv::ui

// Small widget services for script panels.
class UISvr {
public:
    // Puts a text input box in the place of a layout's image (same parent, name, position,
    // anchor, size and widget z-order) and removes the image; the new box, or null when the
    // image is null or has no parent.
    static kv::ui::TextField* replaceUIImageViewByCCEditBox(kv::ui::Widget* image);
    // Shows an award text ("gem.203:2") in the prompt panel as "<name> x<amount>"; nothing
    // for an award without a name.
    static void showTipsForAward(const std::string& awardText);
};
