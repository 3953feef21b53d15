/*
 * Shows a percentage by cropping a picture, at once or over time. Every change of value goes
 * through `setPercent`, which clamps it and passes it to the image as a crop, while the widget
 * keeps its full size.
 */
#include "engine/ui/LoadingBar.h"

#include <algorithm>

namespace kv::ui {

namespace {
const char* kRunKey = "kv.ui.barrun";
}

LoadingBar* LoadingBar::create() {
    return makeAutoreleased<LoadingBar>();
}

LoadingBar::LoadingBar() : bar_(ImageNode::create()) {
    addRenderer(bar_);
}

void LoadingBar::loadTexture(const std::string& path) {
    if (path.empty()) return;
    bar_->setImage(path);
    applySize();
    refreshCrop();
}

void LoadingBar::setDirection(LoadingBarDirection direction) {
    direction_ = direction;
    refreshCrop();
}

void LoadingBar::setPercent(float percent) {
    percent_ = std::clamp(percent, 0.0f, 100.0f);
    refreshCrop();
}

void LoadingBar::runToPercent(float percent, float seconds) {
    // A new run replaces the one under way and sets out from the percentage reached so far.
    unschedule(kRunKey);
    if (seconds <= 0) {
        setPercent(percent);
        return;
    }
    runFrom_ = percent_;
    runTo_ = std::clamp(percent, 0.0f, 100.0f);
    runSeconds_ = seconds;
    runElapsed_ = 0;
    schedule(
        [this](float dt) {
            runElapsed_ += dt;
            // Capped at 1 so a long last frame cannot overshoot. From 20 to 80 in 2 seconds, the
            // bar stands at 35 after half a second.
            float t = std::min(1.0f, runElapsed_ / runSeconds_);
            setPercent(runFrom_ + (runTo_ - runFrom_) * t);
            if (t >= 1) unschedule(kRunKey);
        },
        kRunKey, 0);
}

void LoadingBar::setScale9Enabled(bool enabled) {
    bar_->setScale9Enabled(enabled);
    applySize();
    refreshCrop();
}

Size LoadingBar::fittedSize() const {
    if (bar_->isScale9Enabled() && hasRequestedSize()) return getRequestedSize();
    return bar_->getImageSize();
}

void LoadingBar::onSizeChanged() {
    const Size& s = getContentSize();
    if (bar_->isScale9Enabled()) bar_->setPreferredSize(s);
    bar_->setPosition(contentCentre());
}

void LoadingBar::refreshCrop() {
    // With direction `Right` the right-hand part of the picture stays visible.
    bar_->setCrop(percent_ / 100.0f, direction_ == LoadingBarDirection::Right);
}

}  // namespace kv::ui
