/*
 * Forwards static calls and keeps no state of its own: the view calls go to the CUIManager
 * singleton and the touch switches to the engine's Director.
 */
#include "Classes/ui/UiMgr.h"

#include "Classes/ui/root_ui_impl.h"
#include "engine/director/Director.h"

void UiMgr::ScaleFocusToMinimum() {
    CUIManager::GetInstance()->scaleFocusToMinimum();
}

void UiMgr::MoveToTargetBy(float x, float y, float duration, float scale, bool clamp) {
    CUIManager::GetInstance()->moveToTargetBy(x, y, duration, scale, clamp);
}

void UiMgr::updateDistributes() {
    CUIManager::GetInstance()->distributeViewUpdate();
}

float UiMgr::GetCurrentMinScale() {
    return CUIManager::GetInstance()->focusScaleMin();
}

void UiMgr::ShakeScreen(float duration, float scale, int amplitude) {
    CUIManager::GetInstance()->shakeScreen(duration, scale, amplitude);
}

// No count of calls is kept here; this simply sets the flag that EnableTouch sets back.
void UiMgr::DisableTouch() {
    kv::Director::instance().setTouchDispatchEnabled(false);
}

void UiMgr::EnableTouch() {
    kv::Director::instance().setTouchDispatchEnabled(true);
}
