/*
 * Fits a panel's background to the window and layers its content above it; a child that is not
 * found is skipped.
 */
#include "Classes/ui/AdaptWindow.h"

#include "engine/director/Director.h"
#include "engine/ui/ImageView.h"

namespace VX_TOOLS {

void AdaptWindowForFullScreen(kv::ui::Widget* panel, const char* background, const char* frame) {
    if (!panel || !background || !frame) return;
    const kv::Size win = kv::Director::instance().getWinSize();
    if (kv::ui::Widget* bg = panel->findChildByName(background)) {
        bg->setPosition(win.width / 2, win.height / 2);
        bg->setWidgetZOrder(0);
        // Only an image view is stretched; a background of another widget kind is centred and
        // keeps its size.
        if (auto* image = dynamic_cast<kv::ui::ImageView*>(bg)) {
            image->setScale9Enabled(true);
            image->setSize(win);
        }
    }
    if (kv::ui::Widget* content = panel->findChildByName(frame)) content->setWidgetZOrder(1);
}

}  // namespace VX_TOOLS
