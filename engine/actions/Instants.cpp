/*
 * Makes a single change to the node, or calls a function, when update runs. The progress value
 * passed in is ignored, so each call of update applies the effect again. Without a target the node
 * actions do nothing, while CallFunc still makes its call.
 */
#include "engine/actions/Instants.h"

#include "engine/scene/Node.h"

namespace kv {

Show* Show::create() {
    return makeAutoreleased<Show>();
}
void Show::update(float) {
    if (target_) target_->setVisible(true);
}
// Defined here because the header declares Hide after Show.
ActionInstant* Show::reverse() const {
    return Hide::create();
}

Hide* Hide::create() {
    return makeAutoreleased<Hide>();
}
void Hide::update(float) {
    if (target_) target_->setVisible(false);
}

ToggleVisibility* ToggleVisibility::create() {
    return makeAutoreleased<ToggleVisibility>();
}
void ToggleVisibility::update(float) {
    // Flips the state found at that moment, so a second run undoes the first.
    if (target_) target_->setVisible(!target_->isVisible());
}

RemoveSelf* RemoveSelf::create(bool cleanup) {
    return makeAutoreleased<RemoveSelf>(cleanup);
}
void RemoveSelf::update(float) {
    if (target_) target_->removeFromParentAndCleanup(cleanup_);
}

Place* Place::create(const Vec2& position) {
    return makeAutoreleased<Place>(position);
}
void Place::update(float) {
    if (target_) target_->setPosition(position_);
}

CallFunc* CallFunc::create(std::function<void()> fn) {
    return makeAutoreleased<CallFunc>(std::move(fn));
}
void CallFunc::update(float) {
    if (fn_) fn_();
}

CallFuncN* CallFuncN::create(std::function<void(Node*)> fn) {
    return makeAutoreleased<CallFuncN>(std::move(fn));
}
void CallFuncN::update(float) {
    if (!fn_ || !target_) return;
    // The function may drop the last other reference to the node, so this one holds it until the
    // call returns.
    RefPtr<Node> keep(target_);
    fn_(keep.get());
}

}  // namespace kv
