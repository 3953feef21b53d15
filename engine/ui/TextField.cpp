/*
 * Keeps the typed text apart from what is drawn: setters and keyboard input change the text or a
 * display option, then refresh() rebuilds the label's string and colour and refits the widget.
 * Both setText() and insertText() pass through clipped(), so the stored text keeps to the limit.
 * Events report attaching, detaching, typing and deleting, once the new state is in place;
 * setText() reports nothing.
 */
#include "engine/ui/TextField.h"

#include "engine/input/Touch.h"
#include "engine/label/Utf8.h"

namespace kv::ui {

namespace {
// Byte length of the first `count` UTF-8 characters of `text`.
size_t utf8Prefix(const std::string& text, size_t count) {
    size_t i = 0, seen = 0;
    while (i < text.size() && seen < count) {
        // Bytes of the form 10xxxxxx continue a character, so each round takes one lead byte and
        // its followers. For "aé" (3 bytes), a count of 1 gives 1 and a count of 2 gives 3.
        ++i;
        while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
        ++seen;
    }
    return i;
}

size_t utf8Length(const std::string& text) {
    size_t n = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

const Color3B kPlaceHolderColor(166, 166, 166);
}  // namespace

TextField* TextField::create() {
    return makeAutoreleased<TextField>();
}

TextField::TextField() : renderer_(kv::Label::create()) {
    setTouchEnabled(true);
    renderer_->setAnchorPoint(Vec2(0.5f, 0.5f));
    addRenderer(renderer_);
    refresh();
}

std::string TextField::clipped(const std::string& text) const {
    // A negative limit means no limit; zero keeps nothing.
    if (!maxLengthEnabled_ || maxLength_ < 0) return text;
    return text.substr(0, utf8Prefix(text, static_cast<size_t>(maxLength_)));
}

void TextField::setText(const std::string& text) {
    text_ = clipped(text);
    refresh();
}

void TextField::setPlaceHolder(const std::string& text) {
    placeHolder_ = text;
    refresh();
}

void TextField::setFontName(const std::string& name) {
    renderer_->setFontName(name);
    refresh();
}

void TextField::setFontSize(int size) {
    renderer_->setFontSize(static_cast<float>(size));
    refresh();
}

void TextField::setMaxLengthEnabled(bool enabled) {
    maxLengthEnabled_ = enabled;
    // Setting the text again cuts one that is already too long.
    setText(text_);
}

void TextField::setMaxLength(int length) {
    maxLength_ = length;
    setText(text_);
}

void TextField::setPasswordEnabled(bool enabled) {
    password_ = enabled;
    refresh();
}

void TextField::setPasswordStyleText(const std::string& character) {
    if (character.empty()) return;
    // One character at most, so the mask has as many marks as the text has characters.
    passwordChar_ = character.substr(0, utf8Prefix(character, 1));
    refresh();
}

void TextField::attachWithIME() {
    if (attached_) return;
    attached_ = true;
    events_.fire(this, TextFieldEvent::Attach);
}

void TextField::detachWithIME() {
    if (!attached_) return;
    attached_ = false;
    events_.fire(this, TextFieldEvent::Detach);
}

void TextField::insertText(const std::string& text) {
    std::string next = clipped(text_ + text);
    // At the limit the clipped result equals the old text, and nothing is reported.
    if (next == text_) return;
    text_ = next;
    refresh();
    events_.fire(this, TextFieldEvent::InsertText);
}

void TextField::deleteBackward() {
    if (text_.empty()) return;
    // Cuts at a character boundary, so a multi-byte character goes as a whole.
    text_.resize(utf8Prefix(text_, utf8Length(text_) - 1));
    refresh();
    events_.fire(this, TextFieldEvent::DeleteBackward);
}

void TextField::refresh() {
    if (text_.empty()) {
        renderer_->setString(placeHolder_);
        renderer_->setColor(kPlaceHolderColor);
    } else if (password_) {
        std::string masked;
        for (size_t i = 0, n = utf8Length(text_); i < n; ++i) masked += passwordChar_;
        renderer_->setString(masked);
        renderer_->setColor(Color3B::WHITE);
    } else {
        renderer_->setString(text_);
        renderer_->setColor(Color3B::WHITE);
    }
    applySize();
}

Size TextField::fittedSize() const {
    return hasRequestedSize() ? getRequestedSize() : renderer_->getContentSize();
}

void TextField::onSizeChanged() {
    renderer_->setPosition(contentCentre());
}

void TextField::onTouchEnded(Touch* touch) {
    // A listener run by the base call may drop the last other reference to the field.
    RefPtr<TextField> keep(this);
    bool inside = hitTest(touch->getLocation());
    Widget::onTouchEnded(touch);
    if (inside) attachWithIME();
}

}  // namespace kv::ui
