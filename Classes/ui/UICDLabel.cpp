/*
 * Runs a countdown label driven by the frame update. setTime starts it, update collects frame time
 * and takes off whole seconds, and showTime rewrites the text. At zero the label hides and calls
 * the script handler, whose handle it owns and releases on replacement or destruction.
 */
#include "Classes/ui/UICDLabel.h"

#include <cstdio>

#include "engine/script/ScriptHost.h"

namespace {

kv::ScriptHandlerMgr& handlers() {
    return kv::ScriptHost::instance().handlers();
}

}  // namespace

UICDLabel* UICDLabel::create() {
    return new UICDLabel();
}

UICDLabel* UICDLabel::createForScript() {
    UICDLabel* label = create();
    if (label) label->autorelease();
    return label;
}

UICDLabel::UICDLabel() {
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(false);
    scheduleUpdate();
    showTime();
}

UICDLabel::~UICDLabel() {
    unregisterTimeoutHandler();
}

std::string UICDLabel::FormatTime(int seconds) {
    const long long t = seconds;
    char text[kMaxText + 1];
    // 3725 gives "01:02:05", and 360000 gives "100:00:00".
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", t / 3600, t / 60 % 60, t % 60);
    return text;
}

void UICDLabel::setTime(int seconds) {
    current_ = seconds;
    showTime();
    setVisible(true);
}

void UICDLabel::setFontColor(const kv::Color3B& colour) {
    setColor(colour);
}

void UICDLabel::attachToWidget(kv::ui::Widget* widget) {
    if (!widget) return;
    retain();  // the old parent may hold the only reference
    if (getParent()) removeFromParentAndCleanup(false);
    setAnchorPoint(kv::Vec2(0.5f, 0.5f));
    const kv::Size& size = widget->getSize();
    setPosition(kv::Vec2(size.width / 2, size.height / 2));
    widget->addChild(this, widget->getWidgetZOrder() + 1);
    release();
}

void UICDLabel::registerTimeoutHandler(int handler) {
    unregisterTimeoutHandler();
    if (handler != 0) handler_ = handler;
}

void UICDLabel::unregisterTimeoutHandler() {
    if (handler_ != 0) handlers().release(handler_);
    handler_ = 0;
}

void UICDLabel::update(float dt) {
    // A label at zero or below collects no time.
    if (current_ < 1) return;
    accumulated_ += dt;
    if (!(accumulated_ >= 1.0f)) return;
    --current_;
    // The fraction is kept, so the count doesn't drift: with 10 left, a 2.5 s frame leaves 9 and
    // 1.5 s collected, and the next frame takes off another second.
    accumulated_ -= 1.0f;
    showTime();
    if (current_ == 0) {
        setVisible(false);
        if (handler_ == 0) return;
        // The handler may take the label off its parent: it stays alive to the frame's end.
        retain();
        autorelease();
        // The handle stays registered, so a label restarted with setTime calls it again at the
        // next zero.
        handlers().call(handler_);
    }
}

void UICDLabel::showTime() {
    setText(FormatTime(current_));
}
