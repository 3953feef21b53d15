#pragma once

#include <string>

#include "engine/label/Label.h"
#include "engine/ui/Button.h"

namespace kv::ui {

// A button with a title centred on it. The title colour multiplies with the widget colour.
class TextButton : public Button {
public:
    static TextButton* create();
    TextButton();
    const char* scriptTypeName() const override { return "kv::ui::TextButton"; }

    void setTitleText(const std::string& text);
    const std::string& getTitleText() const { return title_->getString(); }
    void setText(const std::string& text) { setTitleText(text); }
    void setTitleFontName(const std::string& name);
    const std::string& getTitleFontName() const { return title_->getFontName(); }
    void setTitleFontSize(int size);
    int getTitleFontSize() const { return static_cast<int>(title_->getFontSize()); }
    void setTitleColor(const Color3B& color) { title_->setColor(color); }
    const Color3B& getTitleColor() const { return title_->getColor(); }
    kv::Label* getTitleRenderer() const { return title_; }

protected:
    void onSizeChanged() override;

private:
    kv::Label* title_;  // a renderer child, over the pictures
};

}  // namespace kv::ui
