#include "app/MainLayer.h"

namespace {

CMainLayer*& instanceSlot() {
    static CMainLayer* layer = nullptr;
    return layer;
}

}  // namespace

CMainLayer* CMainLayer::GetInstance() {
    CMainLayer*& layer = instanceSlot();
    if (!layer) {
        layer = new CMainLayer();  // the creator's reference keeps it for the process
        // Seam: the login flow starts here (panel host layer, first-login flag, InitGame).
    }
    return layer;
}

bool CMainLayer::HasInstance() {
    return instanceSlot() != nullptr;
}

void CMainLayer::DestroyInstance() {
    CMainLayer*& layer = instanceSlot();
    if (!layer) return;
    layer->removeFromParent();
    layer->release();
    layer = nullptr;
}
