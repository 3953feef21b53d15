#pragma once

#include <functional>
#include <string>

#include "Classes/ui/IBasePanel.h"
#include "Classes/ui/SceneObject.h"

namespace kv::ui {
class Button;
class Label;
}  // namespace kv::ui

// The modal message box panel: a text and one or two buttons. OK runs the stored native
// callback and then the script handler; cancel runs neither. The box keeps the callback's
// target alive until the callback has run or the box is gone.
class CMsgBox : public IBasePanel {
public:
    using Callback = void (kv::Ref::*)(void*);
    enum Kind { kOk = 0, kCancel = 1, kOkCancel = 2 };

    CMsgBox() = default;
    ~CMsgBox() override;

    std::string GetPanelName() override { return "CMsgBox"; }
    std::string GetPanelResPath() override { return "panel/messagebox_panel.json"; }
    void Init() override;

    // Text and kind, and the buttons placed for the kind.
    void setContent(int kind, const std::string& text);
    // Kept only when both target and callback are given; replaces (and lets go of) the last.
    void setCallback(kv::Ref* target, Callback callback, void* data);
    // Replaces (and releases) the stored script handler.
    void setHandler(int handler);
    void setExtraTexts(const std::string& text2, const std::string& text3);

    int getKind() const { return kind_; }
    const std::string& getContent() const { return content_; }
    bool hasCallback() const { return target_ != nullptr; }
    int getHandler() const { return handler_; }
    kv::ui::Button* getOkButton() const { return ok_; }
    kv::ui::Button* getCancelButton() const { return cancel_; }
    kv::ui::Label* getContentLabel() const { return label_; }

    void _OnOk();
    void _OnCancel();

private:
    void layoutButtons();
    void clearCallback();

    std::string content_;
    int kind_ = -1;
    kv::Ref* target_ = nullptr;  // retained
    Callback callback_ = nullptr;
    void* data_ = nullptr;
    int handler_ = 0;
    std::string text2_, text3_;
    kv::ui::Button* ok_ = nullptr;  // in the tree
    kv::ui::Button* cancel_ = nullptr;
    kv::ui::Label* label_ = nullptr;
};

// The game's one message box. Texts come localised.
class CMessageBox {
public:
    static CMessageBox* GetInst();

    // kind 0: OK only, 1: cancel only, 2: both; other kinds and a null text show nothing.
    void Open(int kind, const char* text, kv::Ref* target = nullptr,
              CMsgBox::Callback callback = nullptr, void* data = nullptr);
    template <class T>
    void Open(int kind, const char* text, T* target, void (T::*callback)(void*), void* data) {
        Open(kind, text, static_cast<kv::Ref*>(target), static_cast<CMsgBox::Callback>(callback),
             data);
    }
    // OK runs `onOk` (which may be empty).
    void Open(int kind, const char* text, std::function<void()> onOk);
    // The same with a script handler (released when the box is done with it). The two further
    // texts are kept and not shown.
    void Open2(int kind, const char* text, int handler, const char* text2, const char* text3);
    void Hide();

    // The box on screen, or null.
    CMsgBox* getBox() const { return holder_.getPanel(); }

private:
    CMessageBox() = default;
    // The box with its tree built, or null (released) when its layout cannot be read.
    CMsgBox* prepare(int kind, const char* text);
    void show();

    SceneObject<CMsgBox> holder_;
};
