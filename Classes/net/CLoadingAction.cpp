/*
 * Blocks touches at once while a request runs, and shows a spinner only when it outlasts the
 * delay. start arms a one-shot timer that calls showSpinner; stop undoes both. Starts are not
 * counted, so one stop ends the indicator however many starts came before.
 */
#include "Classes/net/CLoadingAction.h"

#include "Classes/net/MessageHooks.h"
#include "engine/actions/Composites.h"
#include "engine/actions/Intervals.h"
#include "engine/director/Director.h"
#include "engine/scene/Layer.h"
#include "engine/sprite/Sprite.h"

namespace {

constexpr const char* kTimerKey = "CLoadingAction.spinner";

}  // namespace

CLoadingAction* CLoadingAction::GetInst() {
    static CLoadingAction* instance = new CLoadingAction();
    return instance;
}

void CLoadingAction::start() {
    kv::Director& director = kv::Director::instance();
    director.setTouchDispatchEnabled(false);
    // Scheduling the same key again replaces the timer, which restarts the delay.
    director.getScheduler().scheduleOnce([this](float) { showSpinner(); }, this, kTimerKey,
                                         kSpinnerDelay);
}

void CLoadingAction::stop() {
    kv::Director& director = kv::Director::instance();
    // A request answered within the delay must also cancel the timer, or the spinner would appear
    // after stop with nothing left to remove it.
    director.getScheduler().unschedule(kTimerKey, this);
    if (spinner_) {
        spinner_->removeFromParent();
        spinner_.reset();
    }
    director.setTouchDispatchEnabled(true);
}

void CLoadingAction::showSpinner() {
    if (spinner_) return;
    kv::Node* parent = MessageHooks::instance().topLayer();
    // Without a top layer no spinner appears, but touches stay off until stop.
    if (!parent) return;
    kv::Size win = kv::Director::instance().getWinSize();
    kv::LayerColor* layer =
        kv::LayerColor::create(kv::Color4B(0, 0, 0, 110), win.width, win.height);
    kv::Sprite* image = kv::Sprite::create(kImage);
    image->setAnchorPoint(kv::Vec2(0.5f, 0.5f));
    image->setPosition(win.width / 2, win.height / 2);
    image->setScale(0.3f);
    image->runAction(kv::RepeatForever::create(kv::RotateBy::create(1.0, 360.0f)));
    layer->addChild(image);
    parent->addChild(layer, kSpinnerZOrder);
    spinner_ = layer;
}
