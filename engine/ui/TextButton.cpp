/*
 * Lays a label over the button and moves it to the middle of the content area at each size change.
 */
#include "engine/ui/TextButton.h"

namespace kv::ui {

TextButton* TextButton::create() {
    return makeAutoreleased<TextButton>();
}

TextButton::TextButton() : title_(kv::Label::create()) {
    title_->setAnchorPoint(Vec2(0.5f, 0.5f));
    addRenderer(title_, 10);
}

void TextButton::setTitleText(const std::string& text) {
    title_->setString(text);
}

void TextButton::setTitleFontName(const std::string& name) {
    title_->setFontName(name);
}

void TextButton::setTitleFontSize(int size) {
    title_->setFontSize(static_cast<float>(size));
}

void TextButton::onSizeChanged() {
    Button::onSizeChanged();
    // The label's anchor is its own middle, so a title of any length ends up centred.
    title_->setPosition(contentCentre());
}

}  // namespace kv::ui
