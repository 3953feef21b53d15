/*
 * Swaps a layout's image for a text field that takes over its name and geometry, so lookups by
 * name find the field.
 */
#include "Classes/ui/InputBox.h"

#include "engine/ui/TextField.h"

kv::ui::TextField* ReplaceImageWithInputBox(kv::ui::Widget* image) {
    if (!image || !image->getParent()) return nullptr;
    kv::Node* parent = image->getParent();
    kv::ui::TextField* box = kv::ui::TextField::create();
    box->setName(image->getName());
    box->setAnchorPoint(image->getAnchorPoint());
    box->setPosition(image->getPosition());
    box->setSize(image->getSize());
    parent->addChild(box, image->getWidgetZOrder());
    // Comes last, since removal may free the image read above.
    image->removeFromParent();
    return box;
}
