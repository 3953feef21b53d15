/*
 * Forwards a panel's life-cycle events to script handlers held in integer slots. The first GetSelf
 * builds the tree, which runs Init and through it the init handler; later events run their own
 * slots.
 */
#include "Classes/ui/BasePanelEx.h"

#include "Classes/ui/AdaptWindow.h"
#include "engine/log/Log.h"
#include "engine/script/ScriptHost.h"

namespace {

kv::ScriptHandlerMgr& handlers() {
    return kv::ScriptHost::instance().handlers();
}

}  // namespace

BasePanelEx* BasePanelEx::create(const char* resPath, const char* name, bool ordered) {
    return kv::makeAutoreleased<BasePanelEx>(resPath ? resPath : "", name ? name : "", ordered);
}

BasePanelEx::BasePanelEx(std::string resPath, std::string name, bool ordered)
    : resPath_(std::move(resPath)), name_(std::move(name)), ordered_(ordered) {}

BasePanelEx::~BasePanelEx() {
    // Releases the handlers without calling them. The base destructor then clears the tree's
    // listener, so the destroy handler does not run when the panel dies before its tree.
    for (int* slot : {&init_, &show_, &hide_, &destroy_, &forceUpdate_, &overlapped_})
        replace(*slot, 0);
}

void BasePanelEx::replace(int& slot, int handler) {
    // Registering the handler already in the slot must not release it, or the slot would keep a
    // dead handle.
    if (slot && slot != handler) handlers().release(slot);
    slot = handler;
}

void BasePanelEx::run(int handler) {
    if (handler) handlers().call(handler);
}

kv::ui::Widget* BasePanelEx::GetSelf() {
    // Listening starts before Init, so a tree destroyed by the init handler still reaches the
    // destroy handler.
    return buildTree(true);
}

void BasePanelEx::Init() {
    // Runs before the init handler, so the script finds the layout already fitted. setAdaptInfo
    // has to come before the tree is built to have an effect.
    if (adapt_) {
        VX_TOOLS::AdaptWindowForFullScreen(GetRawPanel(), adaptBackground_.c_str(),
                                           adaptContent_.c_str());
    }
    run(init_);
}

void BasePanelEx::OnShow() {
    run(show_);
}

void BasePanelEx::OnHide() {
    run(hide_);
}

void BasePanelEx::OnOverlapped() {
    run(overlapped_);
}

void BasePanelEx::onPanelDestroyed(kv::Ref* object) {
    (void)object;
    kv::log("%s is destroyed", name_.c_str());
    run(destroy_);
}

void BasePanelEx::registerScriptTapHandler(const char* childName, int handler) {
    if (!handler) return;
    // Looks only at a tree that is already built: before the first GetSelf there is no root, and
    // the handler is released.
    kv::ui::Widget* root = GetRawPanel();
    kv::ui::Widget* child = root && childName ? root->findChildByName(childName) : nullptr;
    if (!child) {
        handlers().release(handler);
        return;
    }
    child->setScriptTapHandler(handler);
}

void BasePanelEx::setAdaptInfo(const char* backgroundName, const char* contentName) {
    adaptBackground_ = backgroundName ? backgroundName : "";
    adaptContent_ = contentName ? contentName : "";
    adapt_ = true;
}

void BasePanelEx::distributeForceUpdate() {
    run(forceUpdate_);
}
