/*
 * Runs a countdown on frame time and writes it into a label that is a sibling of the node, both
 * being children of one parent. Entering the scene starts the frame updates and leaving it stops
 * them; each update gathers the frame's time and takes off the whole seconds reached. As the label
 * is no child of the node, its position, colour and removal have to be passed on by hand.
 */
#include "Classes/goldmine/CDTimeUtil.h"

#include <cstdio>

#include "engine/ui/Label.h"
#include "engine/ui/Widget.h"

CCDTimeUtil* CCDTimeUtil::CreateMe(int seconds, kv::ui::Widget* parent,
                                   std::function<void()> onZero) {
    if (!parent) return nullptr;
    auto* util = new CCDTimeUtil();
    util->autorelease();
    util->seconds_ = seconds;
    util->onZero_ = std::move(onZero);
    util->label_ = kv::ui::Label::create("", kFont, kFontSize);
    // The extra reference keeps label_ usable for the setters after the parent has let go of it;
    // the destructor gives it back.
    util->label_->retain();
    util->label_->setAnchorPoint(kv::Vec2(0.5f, 0.5f));
    util->show();
    parent->addChild(util);
    parent->addChild(util->label_);
    return util;
}

CCDTimeUtil::~CCDTimeUtil() {
    if (label_) label_->release();
}

std::string CCDTimeUtil::FormatTime(int seconds) {
    const long long t = seconds;
    char text[32];
    // 3725 seconds give 01:02:05.
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", t / 3600, t / 60 % 60, t % 60);
    return text;
}

void CCDTimeUtil::show() {
    if (label_) label_->setText(FormatTime(seconds_));
}

void CCDTimeUtil::startCounting() {
    if (counting_) return;
    counting_ = true;
    sum_ = 0;
    scheduleUpdate();
}

void CCDTimeUtil::stopCounting() {
    counting_ = false;
    unscheduleUpdate();
}

void CCDTimeUtil::SetCDTime(int seconds) {
    seconds_ = seconds;
    show();
    if (!counting_) startCounting();
}

void CCDTimeUtil::onEnter() {
    kv::Node::onEnter();
    startCounting();
}

void CCDTimeUtil::onExit() {
    stopCounting();
    kv::Node::onExit();
}

void CCDTimeUtil::update(float dt) {
    if (!counting_) return;
    sum_ += dt;
    // One long frame may cover several seconds: 2.5 gathered takes two off and leaves 0.5 for the
    // next frame.
    while (sum_ >= 1.0f) {
        sum_ -= 1.0f;
        if (seconds_ <= 0) {
            // Stopping comes before the callback, so a SetCDTime made inside it starts the count
            // afresh.
            stopCounting();
            // The callback may destroy this countdown: keep it alive until it returns.
            retain();
            if (onZero_) onZero_();
            release();
            return;
        }
        --seconds_;
        show();
    }
}

void CCDTimeUtil::setUtilPos(const kv::Vec2& p) {
    if (label_) label_->setPosition(p);
}

void CCDTimeUtil::setFontSize(int size) {
    if (label_) label_->setFontSize(size);
}

void CCDTimeUtil::setColor(const kv::Color3B& colour) {
    kv::Node::setColor(colour);
    if (label_) label_->setColor(colour);
}

void CCDTimeUtil::setUtilVisible(bool visible) {
    if (label_) label_->setVisible(visible);
}

void CCDTimeUtil::destroy() {
    stopCounting();
    // Leaving the parent may drop the last reference, so one is held until the end.
    retain();
    if (label_) label_->removeFromParentAndCleanup(true);
    removeFromParentAndCleanup(true);
    release();
}
