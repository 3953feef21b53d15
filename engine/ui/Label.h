#pragma once

#include <string>

#include "engine/label/Label.h"
#include "engine/ui/Widget.h"

namespace kv::ui {

// A text widget. The widget has the size of its text (or of the text area, when one is set);
// the text colour is the widget colour. With touch scaling on, the label grows by the touch scale
// while a finger is on it.
class Label : public Widget {
public:
    static Label* create();
    static Label* create(const std::string& text, const std::string& fontName, float fontSize);
    Label();
    const char* scriptTypeName() const override { return "kv::ui::Label"; }

    void setText(const std::string& text);
    const std::string& getStringValue() const { return text_->getString(); }
    size_t getStringLength() const;
    void setFontName(const std::string& name);
    const std::string& getFontName() const { return text_->getFontName(); }
    void setFontSize(int size);
    int getFontSize() const { return static_cast<int>(text_->getFontSize()); }
    // Width wraps lines; height fixes the box. 0 x 0 sizes the label by its text.
    void setTextAreaSize(const Size& size);
    const Size& getTextAreaSize() const { return text_->getDimensions(); }
    void setTextHorizontalAlignment(TextHAlign align);
    TextHAlign getTextHorizontalAlignment() const { return text_->getHorizontalAlignment(); }
    void setTextVerticalAlignment(TextVAlign align);
    TextVAlign getTextVerticalAlignment() const { return text_->getVerticalAlignment(); }
    // The same as the widget colour (kept for layouts that set both).
    void setTextColor(const Color3B& color) { setColor(color); }

    void setTouchScaleChangeEnabled(bool enabled, float scale = 1.1f);
    bool isTouchScaleChangeEnabled() const { return touchScale_; }

    kv::Label* getRenderer() const { return text_; }

    bool onTouchBegan(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;

protected:
    Size fittedSize() const override;
    void onSizeChanged() override;
    void onFlipChanged() override;
    void refreshText();

private:
    void restoreScale();

    kv::Label* text_;  // a renderer child
    bool touchScale_ = false;
    float touchScaleFactor_ = 1.1f;
    bool scaled_ = false;
    float normalScaleX_ = 1, normalScaleY_ = 1;
};

// A label that is laid out in an area with alignments.
class TextArea : public Label {
public:
    static TextArea* create();
    const char* scriptTypeName() const override { return "kv::ui::TextArea"; }
};

}  // namespace kv::ui
