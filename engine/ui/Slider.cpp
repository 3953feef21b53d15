/*
 * Shows an integer percent_ as a cropped progress image and a ball, both placed by layoutBall,
 * which runs again after a change of value, size, state or ball image. The bar image decides the
 * widget's size unless a nine-slice has a requested one; progress and balls only follow it.
 * Touches go through followTouch, which turns the x position into a percentage, calls setPercent
 * and fires PercentChanged; a direct setPercent fires nothing.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/input/Touch.h"

namespace kv::ui {

Slider* Slider::create() {
    return makeAutoreleased<Slider>();
}

Slider::Slider()
    : bar_(ImageNode::create()),
      progress_(ImageNode::create()),
      ballNormal_(ImageNode::create()),
      ballPressed_(ImageNode::create()),
      ballDisabled_(ImageNode::create()) {
    setTouchEnabled(true);
    // The list order gives the z order: bar lowest, then progress, then the balls.
    int z = 0;
    for (ImageNode* n : {bar_, progress_, ballNormal_, ballPressed_, ballDisabled_})
        addRenderer(n, z++);
    progress_->setAnchorPoint(Vec2(0, 0.5f));
    layoutBall();
}

void Slider::loadBarTexture(const std::string& path) {
    if (path.empty()) return;
    bar_->setImage(path);
    applySize();
}

void Slider::loadProgressBarTexture(const std::string& path) {
    if (path.empty()) return;
    progress_->setImage(path);
    // The progress image has no say in the widget's size, so only the layout is redone.
    onSizeChanged();
}

void Slider::loadSlidBallTextures(const std::string& normal, const std::string& pressed,
                                  const std::string& disabled) {
    if (!normal.empty()) ballNormal_->setImage(normal);
    if (!pressed.empty()) ballPressed_->setImage(pressed);
    if (!disabled.empty()) ballDisabled_->setImage(disabled);
    // A newly loaded pressed or disabled image can change which ball is shown.
    layoutBall();
}

void Slider::setScale9Enabled(bool enabled) {
    bar_->setScale9Enabled(enabled);
    progress_->setScale9Enabled(enabled);
    applySize();
}

void Slider::setCapInsets(const Rect& capInsets) {
    bar_->setCapInsets(capInsets);
    progress_->setCapInsets(capInsets);
}

void Slider::setPercent(int percent) {
    percent_ = std::clamp(percent, 0, 100);
    layoutBall();
}

Size Slider::fittedSize() const {
    if (bar_->isScale9Enabled() && hasRequestedSize()) return getRequestedSize();
    return bar_->getImageSize();
}

void Slider::onSizeChanged() {
    const Size& s = getContentSize();
    if (bar_->isScale9Enabled()) {
        bar_->setPreferredSize(s);
        progress_->setPreferredSize(s);
    }
    bar_->setPosition(contentCentre());
    layoutBall();
}

void Slider::onStateChanged() {
    layoutBall();
}

ImageNode* Slider::getShownBall() const {
    switch (getDisplayState()) {
        case WidgetState::Pressed:
            return ballPressed_->hasImage() ? ballPressed_ : ballNormal_;
        case WidgetState::Disabled:
            return ballDisabled_->hasImage() ? ballDisabled_ : ballNormal_;
        case WidgetState::Normal:
            break;
    }
    return ballNormal_;
}

void Slider::layoutBall() {
    const Size& s = getContentSize();
    // At 30 percent of a width of 200 the balls stand at x = 60 and the progress image is cropped
    // to 0.3.
    float x = s.width * static_cast<float>(percent_) / 100.0f;
    ImageNode* shown = getShownBall();
    for (ImageNode* n : {ballNormal_, ballPressed_, ballDisabled_}) {
        n->setPosition(Vec2(x, s.height / 2) - getChildrenOrigin());
        n->setVisible(n == shown);
    }
    progress_->setPosition(Vec2(0, s.height / 2) - getChildrenOrigin());
    progress_->setCrop(static_cast<float>(percent_) / 100.0f, false);
}

void Slider::followTouch(Touch* touch) {
    float w = getContentSize().width;
    // Without a width there is no percentage, and the division below would be by zero.
    if (w <= 0) return;
    float x = convertToNodeSpace(touch->getLocation()).x;
    // A touch at 75 of 200 gives 37.5, rounded to 38; one beyond either end gives 0 or 100.
    int percent = static_cast<int>(std::lround(std::clamp(x / w, 0.0f, 1.0f) * 100.0f));
    if (percent == percent_) return;
    setPercent(percent);
    events_.fire(this, SliderEvent::PercentChanged);
}

bool Slider::onTouchBegan(Touch* touch) {
    // Holds a reference until the method ends, because a listener may release the slider's last
    // other one.
    RefPtr<Slider> keep(this);
    Widget::onTouchBegan(touch);
    if (isBright()) followTouch(touch);
    return true;
}

void Slider::onTouchMoved(Touch* touch) {
    RefPtr<Slider> keep(this);
    Widget::onTouchMoved(touch);
    if (isBright()) followTouch(touch);
}

}  // namespace kv::ui
