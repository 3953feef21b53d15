/*
 * Shows a text node as a widget whose size follows the text. Changes to the string, font or text
 * area go through `refreshText`, so the widget is sized again after each; alignments leave the
 * size alone and skip it. Touch handlers add a temporary scale, which `restoreScale` takes back.
 */
#include "engine/ui/Label.h"

#include "engine/label/Utf8.h"

namespace kv::ui {

Label* Label::create() {
    return makeAutoreleased<Label>();
}

Label* Label::create(const std::string& text, const std::string& fontName, float fontSize) {
    Label* l = create();
    l->setFontName(fontName);
    // Fractions are dropped: 18.9 becomes 18.
    l->setFontSize(static_cast<int>(fontSize));
    l->setText(text);
    return l;
}

Label::Label() : text_(kv::Label::create()) {
    text_->setAnchorPoint(Vec2(0.5f, 0.5f));
    addRenderer(text_);
    refreshText();
}

void Label::setText(const std::string& text) {
    text_->setString(text);
    refreshText();
}

size_t Label::getStringLength() const {
    // Counts decoded characters, not bytes.
    return decodeUtf8(text_->getString()).size();
}

void Label::setFontName(const std::string& name) {
    text_->setFontName(name);
    refreshText();
}

void Label::setFontSize(int size) {
    text_->setFontSize(static_cast<float>(size));
    refreshText();
}

void Label::setTextAreaSize(const Size& size) {
    text_->setDimensions(size);
    refreshText();
}

void Label::setTextHorizontalAlignment(TextHAlign align) {
    text_->setHorizontalAlignment(align);
}

void Label::setTextVerticalAlignment(TextVAlign align) {
    text_->setVerticalAlignment(align);
}

void Label::refreshText() {
    applySize();
}

Size Label::fittedSize() const {
    return text_->getContentSize();
}

void Label::onSizeChanged() {
    text_->setPosition(contentCentre());
}

void Label::onFlipChanged() {
    // The anchor is the middle of the text, so a negative scale mirrors it in place.
    text_->setScale(isFlipX() ? -1.0f : 1.0f, isFlipY() ? -1.0f : 1.0f);
}

void Label::setTouchScaleChangeEnabled(bool enabled, float scale) {
    touchScale_ = enabled;
    touchScaleFactor_ = scale;
    // Switching off during a touch must not leave the label enlarged.
    if (!enabled) restoreScale();
}

bool Label::onTouchBegan(Touch* touch) {
    // `scaled_` keeps a second press from taking the enlarged scale as the normal one, which would
    // grow 1 to 1.1 and then 1.21.
    if (touchScale_ && !scaled_) {
        normalScaleX_ = getScaleX();
        normalScaleY_ = getScaleY();
        setScale(normalScaleX_ * touchScaleFactor_, normalScaleY_ * touchScaleFactor_);
        scaled_ = true;
    }
    return Widget::onTouchBegan(touch);
}

void Label::restoreScale() {
    if (!scaled_) return;
    scaled_ = false;
    setScale(normalScaleX_, normalScaleY_);
}

void Label::onTouchEnded(Touch* touch) {
    restoreScale();
    Widget::onTouchEnded(touch);
}

void Label::onTouchCancelled(Touch* touch) {
    restoreScale();
    Widget::onTouchCancelled(touch);
}

TextArea* TextArea::create() {
    return makeAutoreleased<TextArea>();
}

}  // namespace kv::ui
