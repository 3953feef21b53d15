/*
 * Draws a button as up to three stacked pictures, of which one is visible at a time. The normal
 * picture exists from construction and is the fallback and the source of the natural size; the
 * other two are made when first given an image. Loading, state changes and zoom settings all end
 * in refreshLook(), which picks the picture and its scale, while onSizeChanged() handles centring
 * and nine-slice size. Settings are kept in the button as well as pushed to the pictures, so one
 * made late can catch up.
 */
#include "engine/ui/Button.h"

namespace kv::ui {

Button* Button::create() {
    return makeAutoreleased<Button>();
}

Button* Button::create(const std::string& normal, const std::string& pressed,
                       const std::string& disabled) {
    Button* b = create();
    b->loadTextures(normal, pressed, disabled);
    return b;
}

// normal_ is never null after this, which fittedSize() and getShownRenderer() rely on.
Button::Button() : normal_(ImageNode::create()) {
    setTouchEnabled(true);
    addRenderer(normal_, 0);
    refreshLook();
}

std::array<ImageNode*, 3> Button::pictures() const {
    return {normal_, pressed_, disabled_};
}

// Copies the stored slice and flip settings only. The caller still has to place the picture and
// set its visibility, as loadPicture() does.
ImageNode* Button::makePicture(int z) {
    // Made on first use, with the settings the button already has.
    ImageNode* n = ImageNode::create();
    n->setScale9Enabled(scale9_);
    n->setCapInsets(capInsets_);
    n->setFlipX(isFlipX());
    n->setFlipY(isFlipY());
    addRenderer(n, z);
    return n;
}

// `picture` is a reference to the member pointer, so a newly made node is stored in pressed_ or
// disabled_ itself.
void Button::loadPicture(ImageNode*& picture, int z, const std::string& path) {
    if (path.empty()) return;
    if (!picture) picture = makePicture(z);
    picture->setImage(path);
    // fittedSize() doesn't depend on this picture, so the button keeps its size and only the
    // pictures need placing, including one just made.
    onSizeChanged();
    refreshLook();
}

void Button::loadTextures(const std::string& normal, const std::string& pressed,
                          const std::string& disabled) {
    loadTextureNormal(normal);
    loadTexturePressed(pressed);
    loadTextureDisabled(disabled);
}

void Button::loadTextureNormal(const std::string& path) {
    if (path.empty()) return;
    normal_->setImage(path);
    // The normal image decides the natural size, so unlike the other two pictures it needs the
    // button's size applied again.
    applySize();
    refreshLook();
}

void Button::loadTexturePressed(const std::string& path) {
    loadPicture(pressed_, 1, path);
}

void Button::loadTextureDisabled(const std::string& path) {
    loadPicture(disabled_, 2, path);
}

void Button::setScale9Enabled(bool enabled) {
    scale9_ = enabled;
    for (ImageNode* n : pictures())
        if (n) n->setScale9Enabled(enabled);
    // fittedSize() depends on scale9_, so the switch can change the button's size.
    applySize();
}

void Button::setCapInsets(const Rect& capInsets) {
    capInsets_ = capInsets;
    for (ImageNode* n : pictures())
        if (n) n->setCapInsets(capInsets);
}

void Button::setPressedActionEnabled(bool enabled, float scale) {
    pressedAction_ = enabled;
    pressedScale_ = scale;
    // Applied at once, so a button that is pressed right now takes the new zoom.
    refreshLook();
}

// With an 80x30 normal image and a requested size of 200x60, a nine-slice button gives 200x60 and
// a plain one 80x30. A nine-slice with no requested size also gives 80x30.
Size Button::fittedSize() const {
    if (scale9_ && hasRequestedSize()) return getRequestedSize();
    return normal_->getImageSize();
}

void Button::onSizeChanged() {
    const Size& s = getContentSize();
    Vec2 centre = contentCentre();
    for (ImageNode* n : pictures()) {
        if (!n) continue;
        // Only nine-slice pictures are stretched to the button. Plain ones keep their own image
        // size, so a smaller pressed picture sits centred.
        if (scale9_) n->setPreferredSize(s);
        n->setPosition(centre);
    }
}

void Button::onStateChanged() {
    refreshLook();
}

void Button::onFlipChanged() {
    for (ImageNode* n : pictures()) {
        if (!n) continue;
        n->setFlipX(isFlipX());
        n->setFlipY(isFlipY());
    }
}

// A picture counts only if its node exists and has an image; otherwise the normal one stands in,
// so the result is never null.
ImageNode* Button::getShownRenderer() const {
    switch (getDisplayState()) {
        case WidgetState::Pressed:
            return pressed_ && pressed_->hasImage() ? pressed_ : normal_;
        case WidgetState::Disabled:
            return disabled_ && disabled_->hasImage() ? disabled_ : normal_;
        case WidgetState::Normal:
            break;
    }
    return normal_;
}

// Every picture is set on each call, so one that was zoomed goes back to 1.0 when the press ends.
// With a scale of 1.1 the shown picture gets 1.1 while pressed, even if that is the normal one
// standing in. The scale is put on the picture, not on the button.
void Button::refreshLook() {
    ImageNode* shown = getShownRenderer();
    bool zoom = pressedAction_ && getDisplayState() == WidgetState::Pressed;
    for (ImageNode* n : pictures()) {
        if (!n) continue;
        n->setVisible(n == shown);
        n->setScale(n == shown && zoom ? pressedScale_ : 1.0f);
    }
}

}  // namespace kv::ui
