/*
 * Times the plus and minus steps of a count and leaves the counting itself to two registered
 * script handlers. A single step calls the handler for its direction at once; a held button goes
 * through start, which also sets a scheduler timer that keeps calling step until stop removes it.
 */
#include "Classes/ui/NumEditorAct.h"

#include "engine/director/Director.h"
#include "engine/script/ScriptHost.h"

namespace {

kv::ScriptHandlerMgr& handlers() {
    return kv::ScriptHost::instance().handlers();
}

void replace(int& slot, int handler) {
    // Registering the same handler twice must not release it, as the slot goes on using it.
    if (slot != 0 && slot != handler) handlers().release(slot);
    slot = handler;
}

}  // namespace

CNumEditorAct* CNumEditorAct::getInst() {
    static CNumEditorAct instance;
    return &instance;
}

void CNumEditorAct::numAddOnce() {
    step(1);
}

void CNumEditorAct::numDecOnce() {
    step(-1);
}

void CNumEditorAct::numAdd() {
    start(1);
}

void CNumEditorAct::numDec() {
    start(-1);
}

void CNumEditorAct::registerScriptNumAddHandler(int handler) {
    replace(addHandler_, handler);
}

void CNumEditorAct::registerScriptNumDecHandler(int handler) {
    replace(decHandler_, handler);
}

void CNumEditorAct::stop() {
    repeating_ = 0;
    kv::Director::instance().getScheduler().unschedule(kTimerKey, this);
}

void CNumEditorAct::start(int direction) {
    // Ends a running repeat first, so going straight from adding to taking away never leaves two
    // directions active.
    stop();
    step(direction);
    repeating_ = direction;
    kv::Director::instance().getScheduler().schedule(
        [this](float) {
            if (repeating_ != 0) step(repeating_);
        },
        this, kTimerKey, kRepeat, kv::kRepeatForever, kHoldDelay, false);
}

void CNumEditorAct::step(int direction) {
    const int handler = direction > 0 ? addHandler_ : decHandler_;
    // With no handler registered the step does nothing, though a repeat keeps ticking.
    if (handler != 0) handlers().call(handler);
}
