/*
 * Shows a toggle built from up to five stacked pictures, three backgrounds and two crosses, each
 * made when its image is first loaded. What is visible follows from two inputs, selected_ and the
 * widget's display state: getShownBackground() and getShownCross() each choose at most one
 * picture, and refreshLook() hides the rest. A touch released on the box flips selected_ through
 * setSelectedState() and then fires the event, whereas code calling setSelectedState() directly
 * fires none.
 */
#include "engine/ui/CheckBox.h"

#include <algorithm>

#include "engine/input/Touch.h"

namespace kv::ui {

CheckBox* CheckBox::create() {
    return makeAutoreleased<CheckBox>();
}

CheckBox::CheckBox() {
    setTouchEnabled(true);
}

// Slots for pictures not loaded yet are null, so each loop over this array has to check.
std::array<ImageNode*, 5> CheckBox::pictures() const {
    return {bg_, bgSelected_, bgDisabled_, cross_, crossDisabled_};
}

void CheckBox::loadTextures(const std::string& background, const std::string& backgroundSelected,
                            const std::string& cross, const std::string& backgroundDisabled,
                            const std::string& crossDisabled) {
    loadTextureBackGround(background);
    loadTextureBackGroundSelected(backgroundSelected);
    loadTextureFrontCross(cross);
    loadTextureBackGroundDisabled(backgroundDisabled);
    loadTextureFrontCrossDisabled(crossDisabled);
}

// Shared by the five loaders, which differ in the member and the draw order z. `node` refers to
// that member, so the new node is stored there, and a later load reuses it and only swaps the
// image.
void CheckBox::load(ImageNode*& node, int z, const std::string& path) {
    if (path.empty()) return;
    if (!node) {
        // Made on first use; crosses draw over backgrounds.
        node = ImageNode::create();
        // A flip set before this picture existed has reached only the earlier ones, so it is
        // copied here.
        node->setFlipX(isFlipX());
        node->setFlipY(isFlipY());
        addRenderer(node, z);
    }
    node->setImage(path);
    applySize();
    // A new picture may now replace a fallback that is showing, or may have to be hidden at once.
    refreshLook();
}

void CheckBox::loadTextureBackGround(const std::string& path) {
    load(bg_, 0, path);
}
void CheckBox::loadTextureBackGroundSelected(const std::string& path) {
    load(bgSelected_, 1, path);
}
void CheckBox::loadTextureBackGroundDisabled(const std::string& path) {
    load(bgDisabled_, 2, path);
}
void CheckBox::loadTextureFrontCross(const std::string& path) {
    load(cross_, 3, path);
}
void CheckBox::loadTextureFrontCrossDisabled(const std::string& path) {
    load(crossDisabled_, 4, path);
}

void CheckBox::setSelectedState(bool selected) {
    if (selected_ == selected) return;
    selected_ = selected;
    refreshLook();
}

// Only the plain background counts. Until it is loaded the natural size is a default Size, even if
// other pictures are present.
Size CheckBox::fittedSize() const {
    return bg_ ? bg_->getImageSize() : Size();
}

void CheckBox::onSizeChanged() {
    Vec2 centre = contentCentre();
    for (ImageNode* n : pictures())
        if (n) n->setPosition(centre);
}

void CheckBox::onStateChanged() {
    refreshLook();
}

void CheckBox::onFlipChanged() {
    for (ImageNode* n : pictures()) {
        if (!n) continue;
        n->setFlipX(isFlipX());
        n->setFlipY(isFlipY());
    }
}

namespace {
// Gives `preferred` only when it is made and has an image. The fallback isn't checked, so the
// result can be null.
ImageNode* either(ImageNode* preferred, ImageNode* fallback) {
    return preferred && preferred->hasImage() ? preferred : fallback;
}
}  // namespace

// Disabled is tested first, so a selected box that is disabled shows the disabled background, not
// the selected one. A press shows the selected background even on an unselected box.
ImageNode* CheckBox::getShownBackground() const {
    WidgetState look = getDisplayState();
    if (look == WidgetState::Disabled) return either(bgDisabled_, bg_);
    if (selected_ || look == WidgetState::Pressed) return either(bgSelected_, bg_);
    return bg_;
}

// Unlike the background, the cross ignores a press: it appears only once the selection has really
// changed.
ImageNode* CheckBox::getShownCross() const {
    if (!selected_) return nullptr;
    if (getDisplayState() == WidgetState::Disabled) return either(crossDisabled_, cross_);
    return cross_;
}

void CheckBox::refreshLook() {
    ImageNode* background = getShownBackground();
    ImageNode* cross = getShownCross();
    for (ImageNode* n : pictures())
        if (n) n->setVisible(n == background || n == cross);
}

// Releasing inside an unselected box sets selected_ to true and then fires Selected; the next such
// release fires Unselected. A release outside changes nothing.
void CheckBox::onTouchEnded(Touch* touch) {
    // Code run from the base handler or from a listener may drop the last outside reference to
    // this box; the extra one keeps it alive until the method returns.
    RefPtr<CheckBox> keep(this);
    // Tested before the base handler, since code it runs could move or resize the box. Brightness
    // is read afterwards, so a box dimmed by that code doesn't toggle.
    bool inside = hitTest(touch->getLocation());
    Widget::onTouchEnded(touch);
    if (!inside || !isBright()) return;
    setSelectedState(!selected_);
    // Fired after the state is stored, so a listener calling getSelectedState() sees the new
    // value.
    events_.fire(this, selected_ ? CheckBoxEvent::Selected : CheckBoxEvent::Unselected);
}

}  // namespace kv::ui
