/*
 * Forwards the panel calls of feature code and holders to the single panel manager, so that
 * callers need not include its header. Ordinary calls go through GetInstance, while the cleanup
 * paths use existingInstance and cope with having no manager.
 */
#include "Classes/ui/PanelFunctions.h"

#include "Classes/ui/IBasePanel.h"
#include "Classes/ui/SceneObject.h"
#include "Classes/ui/root_ui_impl.h"

void ShowUiObject(ISceneObject* holder, int mode, int layerType) {
    CUIManager::GetInstance()->ShowObject(holder, mode, layerType);
}

void HideUiObject(ISceneObject* holder, int mode) {
    CUIManager::GetInstance()->HideObject(holder, mode);
}

bool OpenPanel(IBasePanel* panel, int mode, int layerType) {
    // The manager takes the layer type before the mode, the reverse of this function's order; both
    // are ints, so a swap would compile unnoticed.
    return CUIManager::GetInstance()->ShowPanelUi(panel, layerType, mode);
}

void ClosePanel(IBasePanel* panel, int mode, bool skipTopRefresh) {
    CUIManager::GetInstance()->HidePanelUi(panel, true, mode, skipTopRefresh);
}

void CloseAllPanels() {
    CUIManager::GetInstance()->HideAllObjects();
}

void AddToTopView(kv::ui::Widget* widget) {
    CUIManager::GetInstance()->AddToTopView(widget);
}

void closeOrRelease(IBasePanel* panel) {
    if (!panel) return;
    if (CUIManager* mgr = CUIManager::existingInstance()) {
        mgr->HidePanelUi(panel, true, 0, true);
    } else {
        // With no manager to hide the panel, the caller's reference is dropped directly.
        panel->release();
    }
}

ISceneObject::~ISceneObject() {
    // Makes the manager forget this holder, so it keeps no pointer to a destroyed object.
    if (CUIManager* mgr = CUIManager::existingInstance()) mgr->forgetObject(this);
}
