#pragma once

namespace kv::ui {
class TextField;
class Widget;
}  // namespace kv::ui

// Puts a text input box in the place of a layout's image (same parent, name, position, anchor,
// size and widget z-order) and removes the image; the new box, or null when the image is null
// or has no parent.
kv::ui::TextField* ReplaceImageWithInputBox(kv::ui::Widget* image);
