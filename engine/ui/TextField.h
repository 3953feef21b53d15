#pragma once

#include <functional>
#include <string>

#include "engine/label/Label.h"
#include "engine/ui/EventSource.h"
#include "engine/ui/Widget.h"

namespace kv::ui {

enum class TextFieldEvent { Attach = 0, Detach = 1, InsertText = 2, DeleteBackward = 3 };

// A one-line text input. It shows its text, or the placeholder (greyed) while empty; in password
// mode every character shows as the password character. A release on the field attaches it to
// the keyboard (Attach); the host feeds typed text through insertText and deleteBackward, which
// report InsertText and DeleteBackward. With a maximum length, text past it is dropped
// (lengths count UTF-8 characters). The widget has the size asked for, or its text's size.
class TextField : public Widget {
public:
    static TextField* create();
    TextField();
    const char* scriptTypeName() const override { return "kv::ui::TextField"; }

    void setText(const std::string& text);
    const std::string& getStringValue() const { return text_; }
    void setPlaceHolder(const std::string& text);
    const std::string& getPlaceHolder() const { return placeHolder_; }
    void setFontName(const std::string& name);
    void setFontSize(int size);
    int getFontSize() const { return static_cast<int>(renderer_->getFontSize()); }
    void setMaxLengthEnabled(bool enabled);
    bool isMaxLengthEnabled() const { return maxLengthEnabled_; }
    void setMaxLength(int length);
    int getMaxLength() const { return maxLength_; }
    void setPasswordEnabled(bool enabled);
    bool isPasswordEnabled() const { return password_; }
    void setPasswordStyleText(const std::string& character);

    void attachWithIME();
    void detachWithIME();
    bool isAttached() const { return attached_; }
    // Typed text: appended up to the maximum length. Reports InsertText when anything changed.
    void insertText(const std::string& text);
    // Removes the last character; reports DeleteBackward when there was one.
    void deleteBackward();

    using EventListener = std::function<void(TextField*, TextFieldEvent)>;
    int addEventListener(EventListener fn) { return events_.add(std::move(fn)); }
    void removeEventListener(int id) { events_.remove(id); }
    void addScriptEventHandler(int handler) { events_.addScript(handler); }

    // The text drawn now (the placeholder, the text, or its password form).
    const std::string& getShownText() const { return renderer_->getString(); }
    kv::Label* getRenderer() const { return renderer_; }

    void onTouchEnded(Touch* touch) override;

protected:
    Size fittedSize() const override;
    void onSizeChanged() override;

private:
    std::string clipped(const std::string& text) const;
    void refresh();

    kv::Label* renderer_;  // a renderer child
    std::string text_;
    std::string placeHolder_;
    bool maxLengthEnabled_ = false;
    int maxLength_ = 0;
    bool password_ = false;
    std::string passwordChar_ = "*";
    bool attached_ = false;
    EventSource<TextField, TextFieldEvent> events_;
};

}  // namespace kv::ui
