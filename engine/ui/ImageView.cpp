/*
 * Shows one `ImageNode` as a widget: `fittedSize` reports the size the picture calls for, and
 * `onSizeChanged` fits the picture to the widget.
 */
#include "engine/ui/ImageView.h"

namespace kv::ui {

ImageView* ImageView::create() {
    return makeAutoreleased<ImageView>();
}

ImageView* ImageView::create(const std::string& path) {
    ImageView* v = create();
    v->loadTexture(path);
    return v;
}

ImageView::ImageView() : image_(ImageNode::create()) {
    addRenderer(image_);
}

void ImageView::loadTexture(const std::string& path) {
    if (path.empty()) return;
    image_->setImage(path);
    applySize();
}

void ImageView::setScale9Enabled(bool enabled) {
    image_->setScale9Enabled(enabled);
    applySize();
}

Size ImageView::fittedSize() const {
    if (image_->isScale9Enabled() && hasRequestedSize()) return getRequestedSize();
    return image_->getImageSize();
}

void ImageView::onSizeChanged() {
    const Size& s = getContentSize();
    // A plain image keeps its own size and is only centred; passing the size on would overwrite
    // the node's stored preferred size.
    if (image_->isScale9Enabled()) image_->setPreferredSize(s);
    image_->setPosition(contentCentre());
}

void ImageView::onFlipChanged() {
    image_->setFlipX(isFlipX());
    image_->setFlipY(isFlipY());
}

}  // namespace kv::ui
