// Screen-wide services of the panel manager: the top view, clip layers, the base layer's scroll
// focus and the screen shake.
#include "Classes/anim/ShakingAround.h"
#include "Classes/ui/root_ui_impl.h"
#include "engine/actions/Composites.h"
#include "engine/actions/Intervals.h"
#include "engine/director/Director.h"

void CUIManager::AddToTopView(kv::ui::Widget* widget) {
    if (!topView_) {
        const kv::Size win = kv::Director::instance().getWinSize();
        topView_ = kv::ui::Widget::create();
        // Centred once, when the view is first created; later calls only change its parent and
        // keep this position.
        topView_->setPosition(win.width / 2, win.height / 2);
        topView_->setWidgetZOrder(kTopViewZ);
    } else if (topView_->getParent()) {
        // Its floating widgets go along to the current layer.
        topView_->removeFromParentAndCleanup(false);
    }
    // A null widget is allowed: the call then just moves the existing top view to the current
    // layer.
    if (widget) topView_->addChild(widget);
    current_->addWidget(topView_.get());
}

void CUIManager::AddCCLayer(kv::Layer* layer) {
    if (!layer) return;
    // A layer that already has a parent stays there and is only recorded in clipLayers_.
    if (host_ && !layer->getParent()) host_->addChild(layer);
    clipLayers_.push_back(layer);
}

void CUIManager::RemoveCCLayer(kv::Layer* layer) {
    if (!layer) return;
    // clipLayers_ may hold the last reference, so this one keeps the layer alive for the parent
    // check after the loop.
    kv::RefPtr<kv::Layer> keep(layer);
    for (auto it = clipLayers_.begin(); it != clipLayers_.end();) {
        // The loop runs to the end instead of stopping at the first match, because AddCCLayer does
        // not refuse duplicates.
        it = it->get() == layer ? clipLayers_.erase(it) : it + 1;
    }
    // A layer placed under some other parent is dropped from the list but not detached.
    if (host_ && layer->getParent() == host_.get()) host_->removeChild(layer, true);
}

void CUIManager::resetInputs() {
    base_->resetTouches();
}

void CUIManager::setScrollFocus(kv::ui::Widget* focus) {
    base_->setScrollFocus(focus);
}

void CUIManager::scaleFocusToMinimum() {
    base_->scaleFocusToMinimum();
}

float CUIManager::focusScaleMin() const {
    return base_ ? base_->focusScaleMin() : 1.0f;
}

void CUIManager::moveToTargetBy(float x, float y, float duration, float scale, bool clamp) {
    if (!base_) return;
    base_->moveFocusBy(kv::Vec2(x, y), duration, scale, clamp);
}

void CUIManager::shakeScreen(float duration, float scale, int amplitude) {
    // Read before the sequence starts, so the last step returns to the scale in use at the call
    // rather than to 1.
    const float before = base_->getScale();
    base_->runAction(kv::Sequence::create(kv::ScaleTo::create(0.15, scale),
                                          ShakingAround::create(duration, scale, amplitude),
                                          kv::ScaleTo::create(0.15, before)));
}
