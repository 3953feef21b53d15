/*
 * Shows a modal text box and routes its buttons back to whoever asked for it. The service gets the
 * box from its holder, fills in text and kind, stores either a native target with its member
 * function or a script handler, and then shows the holder. A button press moves the stored state
 * into locals, hides the box and, for OK, runs the callback before the handler. Each successful
 * opening replaces both callback and handler, so nothing from an earlier request can fire.
 */
#include "Classes/ui/MessageBox.h"

#include "Classes/ui/AdaptWindow.h"
#include "Classes/ui/PanelFunctions.h"
#include "Classes/util/Snd.h"
#include "Classes/util/SoundIds.h"
#include "engine/log/Log.h"
#include "engine/script/ScriptHost.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"

namespace {

constexpr int kBoxZOrder = 99999;
constexpr float kButtonY = -107;
constexpr float kOkX = 129;
constexpr float kCancelX = -127;
constexpr float kContentWidth = 440;

kv::ScriptHandlerMgr& handlers() {
    return kv::ScriptHost::instance().handlers();
}

// A native function as a message box target.
class FunctionTarget : public kv::Ref {
public:
    explicit FunctionTarget(std::function<void()> fn) : fn_(std::move(fn)) {}
    void run(void*) {
        if (fn_) fn_();
    }

private:
    std::function<void()> fn_;
};

}  // namespace

// --- the panel

CMsgBox::~CMsgBox() {
    // Drops whatever no button has consumed: the reference on the target and the script handler.
    clearCallback();
    setHandler(0);
}

void CMsgBox::Init() {
    kv::ui::Widget* root = GetRawPanel();
    kv::ui::Widget* touchBlock = root->findChildByName("Panel");
    // The lookups stop at the first child that is missing. Members not reached by then stay null,
    // which is why layoutButtons and setContent test them before use.
    if (!touchBlock) return;
    touchBlock->setTouchEnabled(true);
    kv::ui::Widget* bg = root->findChildByName("messagebox_bg_img");
    kv::ui::Widget* box = bg ? bg->findChildByName("messagebox_img") : nullptr;
    if (!box) return;
    ok_ = dynamic_cast<kv::ui::Button*>(box->findChildByName("ok_btn"));
    if (!ok_) return;
    Snd::addSoundIdToButton(ok_, E_CHICK_EFFECT);
    ok_->addTouchEventListener(kv::ui::TouchEventType::Ended, [this](kv::ui::Widget*) { _OnOk(); });
    cancel_ = dynamic_cast<kv::ui::Button*>(box->findChildByName("cancel_btn"));
    if (!cancel_) return;
    Snd::addSoundIdToButton(cancel_, E_CLOSE_PANEL_EFFECT);
    cancel_->addTouchEventListener(kv::ui::TouchEventType::Ended,
                                   [this](kv::ui::Widget*) { _OnCancel(); });
    label_ = dynamic_cast<kv::ui::Label*>(box->findChildByName("content_tx"));
    if (!label_) return;
    VX_TOOLS::AdaptWindowForFullScreen(root, "messagebox_bg_img", "messagebox_img");
    root->setVisible(true);
    root->setWidgetZOrder(kBoxZOrder);
}

void CMsgBox::setContent(int kind, const std::string& text) {
    kind_ = kind;
    content_ = text;
    layoutButtons();
    if (label_) {
        label_->setTextAreaSize(kv::Size(kContentWidth, 0));
        label_->setText(text);
    }
}

void CMsgBox::layoutButtons() {
    struct Place {
        kv::ui::Button* button;
        bool shown;
        float x;
    };
    const bool ok = kind_ == kOk || kind_ == kOkCancel;
    const bool cancel = kind_ == kCancel || kind_ == kOkCancel;
    const bool both = kind_ == kOkCancel;
    // A lone button sits in the middle at x 0; with kOkCancel, OK goes to 129 and cancel to -127.
    // A hidden button also loses touch, and its position is left as it was.
    for (Place p :
         {Place{ok_, ok, both ? kOkX : 0.0f}, Place{cancel_, cancel, both ? kCancelX : 0.0f}}) {
        if (!p.button) continue;
        p.button->setVisible(p.shown);
        p.button->setTouchEnabled(p.shown);
        if (p.shown) p.button->setPosition(p.x, kButtonY);
    }
}

void CMsgBox::setCallback(kv::Ref* target, Callback callback, void* data) {
    clearCallback();
    if (!target || !callback) return;
    // The box holds its own reference, so the caller may release the target as soon as the opening
    // call returns; clearCallback gives this reference back.
    target->retain();
    target_ = target;
    callback_ = callback;
    data_ = data;
}

void CMsgBox::clearCallback() {
    // The members are emptied before the release, because the release may destroy the target and
    // run code that looks at this box again.
    kv::Ref* target = target_;
    target_ = nullptr;
    callback_ = nullptr;
    data_ = nullptr;
    if (target) target->release();
}

void CMsgBox::setHandler(int handler) {
    // Setting the handler already held must not release it, or the box would keep a dead handle.
    // Passing 0 releases the current one and stores none.
    if (handler_ && handler_ != handler) handlers().release(handler_);
    handler_ = handler;
}

void CMsgBox::setExtraTexts(const std::string& text2, const std::string& text3) {
    text2_ = text2;
    text3_ = text3;
}

void CMsgBox::_OnOk() {
    // Hiding releases the box: everything needed afterwards is taken first.
    kv::RefPtr<CMsgBox> self(this);
    // A second reference, since clearCallback below gives up the box's own before the callback has
    // run.
    kv::RefPtr<kv::Ref> target(target_);
    Callback callback = callback_;
    void* data = data_;
    const int handler = handler_;
    // Taken out of the member so that the destructor, which calls setHandler(0), cannot release
    // the handler before it is called below.
    handler_ = 0;
    kind_ = -1;
    clearCallback();
    CMessageBox::GetInst()->Hide();
    // Runs after Hide, so a callback that opens another message box does not have it closed again
    // by this press.
    if (target && callback) (target.get()->*callback)(data);
    if (handler) {
        handlers().call(handler);
        handlers().release(handler);
    }
}

void CMsgBox::_OnCancel() {
    kv::RefPtr<CMsgBox> self(this);
    const int handler = handler_;
    handler_ = 0;
    kind_ = -1;
    clearCallback();
    CMessageBox::GetInst()->Hide();
    // The handler is released without being called, as cancel must not trigger the action but the
    // handle still belongs to the box.
    if (handler) handlers().release(handler);
}

// --- the service

CMessageBox* CMessageBox::GetInst() {
    // Allocated once and never deleted, so the holder's destructor does not run during static
    // destruction at exit.
    static CMessageBox* instance = new CMessageBox();
    return instance;
}

CMsgBox* CMessageBox::prepare(int kind, const char* text) {
    // Checked before the holder is touched, so a refused request leaves a box already on screen as
    // it is.
    if (kind < CMsgBox::kOk || kind > CMsgBox::kOkCancel || !text) return nullptr;
    CMsgBox* box = holder_.getOrCreatePanel();
    if (!box->GetSelf()) {
        // Nothing can be shown: the box goes (a box on screen always has its tree).
        Hide();
        return nullptr;
    }
    box->setContent(kind, text);
    return box;
}

void CMessageBox::show() {
    ShowUiObject(&holder_, 0, 0);
}

void CMessageBox::Open(int kind, const char* text, kv::Ref* target, CMsgBox::Callback callback,
                       void* data) {
    CMsgBox* box = prepare(kind, text);
    if (!box) return;
    box->setCallback(target, callback, data);
    // Releases a script handler left by an earlier Open2, which would otherwise run after this
    // native callback.
    box->setHandler(0);
    show();
}

void CMessageBox::Open(int kind, const char* text, std::function<void()> onOk) {
    if (!onOk) {
        Open(kind, text);
        return;
    }
    auto* target = new FunctionTarget(std::move(onOk));
    Open(kind, text, target, &FunctionTarget::run, nullptr);
    // Gives up the creation reference. After a successful opening the box's own reference keeps
    // the target alive; if no box could be prepared, this destroys it together with the function.
    target->release();
}

void CMessageBox::Open2(int kind, const char* text, int handler, const char* text2,
                        const char* text3) {
    CMsgBox* box = prepare(kind, text);
    if (!box) {
        // Ownership of the handler passes to this call even when nothing is shown, so it is
        // released here rather than leaked.
        if (handler) handlers().release(handler);
        return;
    }
    box->setCallback(nullptr, nullptr, nullptr);
    box->setHandler(handler);
    box->setExtraTexts(text2 ? text2 : "", text3 ? text3 : "");
    show();
}

void CMessageBox::Hide() {
    HideUiObject(&holder_, 0);
}
