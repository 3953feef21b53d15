#pragma once

namespace kv::ui {
class Widget;
}

namespace VX_TOOLS {

// Fits a panel made for one screen to the window: its child image `background` is centred and
// stretched (as a nine-slice) to the window size, drawn first; its child `frame` is drawn above
// it. Nothing happens when an argument is null.
void AdaptWindowForFullScreen(kv::ui::Widget* panel, const char* background, const char* frame);

}  // namespace VX_TOOLS
