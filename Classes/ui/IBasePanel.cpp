/*
 * Builds a panel's widget tree on demand and holds one reference to it until the tree is
 * destroyed, detached or the panel dies. root_ carries that state: once it is null again, the next
 * GetSelf builds a new tree and runs Init again.
 */
#include "Classes/ui/IBasePanel.h"

#include "Classes/ui/PanelLayout.h"
#include "engine/log/Log.h"

IBasePanel::~IBasePanel() {
    if (root_) {
        // The listener captures this panel, and a layer may keep the tree alive longer than the
        // panel.
        root_->setDestroyListener(nullptr);
        root_->release();
    }
}

kv::ui::Widget* IBasePanel::GetScrollFocus(bool* scaleToMinimum) {
    if (scaleToMinimum) *scaleToMinimum = false;
    return nullptr;
}

void IBasePanel::setLayerType(int type, bool hideLayer) {
    layerType_ = type;
    hideLayer_ = hideLayer;
}

void IBasePanel::onPanelDestroyed(kv::Ref* object) {
    (void)object;
    kv::log("%s is destroyed", GetPanelName().c_str());
}

kv::ui::Widget* IBasePanel::GetSelf() {
    return buildTree(false);
}

kv::ui::Widget* IBasePanel::buildTree(bool listenerFirst) {
    if (root_) return root_;
    kv::ui::Widget* root = loadPanelLayout(GetPanelResPath());
    if (!root) {
        kv::log("%s: the layout %s cannot be read", GetPanelName().c_str(),
                GetPanelResPath().c_str());
        return nullptr;
    }
    root->retain();
    // Set before Init, so that Init can look up children and a GetSelf call inside it returns this
    // tree instead of building a second one.
    root_ = root;
    root_->setExclusive(GetExclusiveFlag());
    if (listenerFirst) watchTree();
    Init();
    if (!listenerFirst) watchTree();
    // Returns the member, not the local: it is null when Init detached the tree.
    return root_;
}

void IBasePanel::watchTree() {
    // Init may have called DetachSelf, which leaves nothing to watch.
    if (!root_) return;
    root_->setDestroyListener([this](kv::ui::Widget* root) {
        // Comes before forgetTree, so that an override can still reach the children through root_.
        onPanelDestroyed(root);
        forgetTree();
    });
}

void IBasePanel::forgetTree() {
    // The tree is being cleaned up by its layer, which still holds it: our reference goes to the
    // pool rather than freeing the tree under the layer's feet.
    kv::ui::Widget* root = root_;
    root_ = nullptr;
    if (root) root->autorelease();
}

kv::ui::Widget* IBasePanel::GetChilderByName(const std::string& name) const {
    return root_ ? root_->findChildByName(name) : nullptr;
}

kv::ui::Widget* IBasePanel::GetChilderByTag(int tag) const {
    return root_ ? root_->findChildByTag(tag) : nullptr;
}

kv::ui::Widget* IBasePanel::DetachSelf() {
    kv::ui::Widget* root = root_;
    if (!root) return nullptr;
    // The caller decides the tree's fate from here; its destruction must no longer reach this
    // panel.
    root->setDestroyListener(nullptr);
    forgetTree();
    return root;
}
