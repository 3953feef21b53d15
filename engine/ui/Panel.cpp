/*
 * Builds the background from up to two renderer nodes, a colour layer below an image. The setters
 * store their value and pass it on when a fitting node exists; rebuildColorNode and
 * setBackGroundImage create nodes from the stored values, so settings may come in any order. Size
 * changes reach both nodes through onSizeChanged and layoutBackground.
 */
#include "engine/ui/Panel.h"

namespace kv::ui {

namespace {
// Order of the pictures under the children: colour, then image.
constexpr int kColorZ = 0;
constexpr int kImageZ = 1;
}  // namespace

Panel* Panel::create() {
    return makeAutoreleased<Panel>();
}

Panel::Panel() {
    setChildrenAtAnchor(false);
    // As the widget's constructor does: the pictures are laid out once there is a size.
    Node::setAnchorPoint(Vec2(0, 0));  // NOLINT(bugprone-parent-virtual-call)
}

void Panel::setBackGroundColorType(PanelColorType type) {
    if (colorType_ == type) return;
    colorType_ = type;
    rebuildColorNode();
}

void Panel::setBackGroundColor(const Color3B& color) {
    color_ = color;
    // A gradient node is left alone: colorNode_ may point to one, and this colour belongs to the
    // solid type only.
    if (colorType_ == PanelColorType::Solid && colorNode_) colorNode_->setColor(color);
}

void Panel::setBackGroundColor(const Color3B& start, const Color3B& end) {
    startColor_ = start;
    endColor_ = end;
    // The cast gives null for a solid layer and for no node, so the ends are then only stored.
    if (auto* g = dynamic_cast<LayerGradient*>(colorNode_)) {
        g->setStartColor(Color4B(start, 255));
        g->setEndColor(Color4B(end, 255));
    }
}

void Panel::setBackGroundColorVector(const Vec2& vector) {
    vector_ = vector;
    if (auto* g = dynamic_cast<LayerGradient*>(colorNode_)) g->setVector(vector);
}

void Panel::setBackGroundColorOpacity(uint8_t opacity) {
    colorOpacity_ = opacity;
    if (!colorNode_) return;
    colorNode_->setOpacity(opacity);
    if (auto* g = dynamic_cast<LayerGradient*>(colorNode_)) {
        // Written after setOpacity so the ends are opaque whatever that call did to them; 128 in
        // both places would show as about 64.
        g->setStartColor(Color4B(startColor_, 255));
        g->setEndColor(Color4B(endColor_, 255));
    }
}

void Panel::rebuildColorNode() {
    // A type change replaces the node, so a pointer from getBackGroundColorNode is good only until
    // the next one.
    if (colorNode_) {
        removeRenderer(colorNode_);
        colorNode_ = nullptr;
    }
    switch (colorType_) {
        case PanelColorType::None:
            return;
        case PanelColorType::Solid:
            colorNode_ = LayerColor::create(Color4B(color_, colorOpacity_));
            break;
        case PanelColorType::Gradient:
            // The node's opacity carries the panel's; the ends stay opaque so it applies once.
            colorNode_ =
                LayerGradient::create(Color4B(startColor_, 255), Color4B(endColor_, 255), vector_);
            colorNode_->setOpacity(colorOpacity_);
            break;
    }
    // onSizeChanged reaches only a node that already exists, so a new one takes the current size
    // here.
    colorNode_->setContentSize(getContentSize());
    colorNode_->setPosition(0, 0);
    addRenderer(colorNode_, kColorZ);
}

void Panel::setBackGroundImage(const std::string& path) {
    // An empty path keeps the present image; removeBackGroundImage is the way to drop it.
    if (path.empty()) return;
    if (!bgImage_) {
        bgImage_ = ImageNode::create();
        addRenderer(bgImage_, kImageZ);
    }
    bgImage_->setScale9Enabled(bgScale9_);
    bgImage_->setCapInsets(bgCapInsets_);
    bgImage_->setImage(path);
    layoutBackground();
}

void Panel::removeBackGroundImage() {
    if (!bgImage_) return;
    removeRenderer(bgImage_);
    bgImage_ = nullptr;
}

void Panel::setBackGroundImageScale9Enabled(bool enabled) {
    bgScale9_ = enabled;
    if (!bgImage_) return;
    bgImage_->setScale9Enabled(enabled);
    layoutBackground();
}

void Panel::setBackGroundImageCapInsets(const Rect& capInsets) {
    bgCapInsets_ = capInsets;
    if (bgImage_) bgImage_->setCapInsets(capInsets);
}

void Panel::onSizeChanged() {
    if (colorNode_) colorNode_->setContentSize(getContentSize());
    layoutBackground();
}

void Panel::layoutBackground() {
    if (!bgImage_) return;
    const Size& s = getContentSize();
    bgImage_->setPosition(s.width / 2, s.height / 2);
    if (bgScale9_) bgImage_->setPreferredSize(s);
}

}  // namespace kv::ui
