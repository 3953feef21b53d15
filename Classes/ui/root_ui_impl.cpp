/*
 * Puts panels on three UI layers and takes them off, tracking the current layer and the top-most
 * ordered panel. ShowPanelUi checks the name, settles the transition mode, records the panel in
 * order_ and shown_, places its root and starts the transition. HidePanelUi animates or goes
 * straight to hidePanelNormal, which undoes those records and wakes the panel beneath. Holders
 * form a separate list of objects that are told to show or hide themselves. Scripts and panel
 * callbacks run between these steps, so several methods work on copies or hold their own reference
 * to the panel.
 */
#include "Classes/ui/root_ui_impl.h"

#include <algorithm>

#include "Classes/app/base/ScriptBridge.h"
#include "Classes/ui/IBasePanel.h"
#include "Classes/ui/SceneObjEx.h"
#include "engine/director/Director.h"
#include "engine/log/Log.h"
#include "engine/nodes/ClippingNode.h"
#include "engine/script/ScriptHost.h"

namespace {

CUIManager* g_instance = nullptr;

constexpr const char* kGuideSnippet = "require ('ceremony/data/player_guide_data')";
constexpr const char* kGuideClose = "closePlayerGuidePanelAPI";
constexpr const char* kChatCloseSnippet = "ChatMainPanel_closePanelAndHide()";

// The layer above is asked for touches first.
constexpr int kLayer1Priority = -2;
constexpr int kLayer2Priority = -1;
constexpr int kBasePriority = 0;

}  // namespace

// --- instance

CUIManager* CUIManager::GetInstance() {
    if (!g_instance) {
        g_instance = new CUIManager();
        // The layers exist from here on but have no parent until Init supplies a host and runs
        // InitUiLayer again.
        g_instance->InitUiLayer();
    }
    return g_instance;
}

CUIManager* CUIManager::existingInstance() {
    return g_instance;
}

void CUIManager::purgeInstance() {
    if (!g_instance) return;
    CUIManager* mgr = g_instance;
    // g_instance is still set during shutdown, so an OnHide that calls GetInstance reaches this
    // manager instead of creating a second one.
    mgr->shutdown();
    g_instance = nullptr;
    mgr->release();
}

CUIManager::~CUIManager() = default;

void CUIManager::shutdown() {
    // Panels on their way out leave now; their transition nodes go with them.
    std::map<IBasePanel*, bool> hiding;
    // hidePanelNormal erases from hiding_, so the loop runs over a swapped-out copy. Passing true
    // for skipTopRefresh keeps the panels beneath from hearing OnShow while everything is being
    // taken down.
    hiding.swap(hiding_);
    for (auto& [panel, release] : hiding) hidePanelNormal(panel, release, true);
    for (int tag : {kRevealTag, kCloudInTag, kCloudOutTag}) removeTransitionNodes(tag);
    rootShows_.clear();
    // Transitions cut short here will not count themselves down, so the counter is reset and touch
    // dispatch is switched on once, however many were running.
    if (transitions_ > 0) {
        transitions_ = 0;
        kv::Director::instance().setTouchDispatchEnabled(true);
    }
    holders_.clear();
    shown_.clear();
    order_.clear();
    if (topView_) topView_->removeFromParentAndCleanup(true);
    for (auto& layer : clipLayers_) layer->removeFromParentAndCleanup(true);
    clipLayers_.clear();
    for (auto* layer : {layer1_.get(), layer2_.get(), base_.get()}) {
        if (layer) layer->removeFromParentAndCleanup(true);
    }
}

// --- layers

void CUIManager::Init(kv::Layer* hostLayer, const std::string& text) {
    (void)text;
    if (!hostLayer) return;
    host_ = hostLayer;
    InitUiLayer();
    shown_.clear();
}

// Can be called repeatedly: it creates only missing layers and moves a layer only when its parent
// is not the present host. The visible flag applies at creation, so a later call does not hide a
// layer that panels are using.
void CUIManager::InitUiLayer() {
    struct Spec {
        // A reference to the member itself, so the layer created in the loop is stored in base_,
        // layer2_ or layer1_.
        kv::RefPtr<kv::ui::UILayer>& layer;
        int tag, z, priority;
        bool visible;
    };
    for (Spec s :
         {Spec{base_, 3, 1, kBasePriority, true}, Spec{layer2_, 2, 2, kLayer2Priority, false},
          Spec{layer1_, 1, 3, kLayer1Priority, false}}) {
        if (!s.layer) {
            s.layer = kv::ui::UILayer::create();
            s.layer->setTag(s.tag);
            s.layer->setTouchPriority(s.priority);
            s.layer->setVisible(s.visible);
        }
        if (host_ && s.layer->getParent() != host_.get()) {
            // Cleanup is false because the layer and its panels are only moving to another host.
            if (s.layer->getParent()) s.layer->removeFromParentAndCleanup(false);
            host_->addChild(s.layer.get(), s.z);
        }
    }
    if (!current_) {
        current_ = base_.get();
        currentType_ = 3;
        // The stack starts with the base layer at the bottom, which is where hiding the last
        // raised layer leads back to.
        stack_.assign(1, base_.get());
    }
}

kv::ui::UILayer* CUIManager::getUiLayer() {
    InitUiLayer();
    return base_.get();
}

kv::ui::UILayer* CUIManager::getLayerByTag(int tag) const {
    switch (tag) {
        case 1:
            return layer1_.get();
        case 2:
            return layer2_.get();
        case 3:
            return base_.get();
        default:
            return nullptr;
    }
}

// --- holders

void CUIManager::ShowObject(ISceneObject* holder, int mode, int layerType) {
    if (!holder) return;
    // The holder is listed once, and before ShowUi, so code that runs during the show already
    // finds it. A failed show takes it out again.
    if (std::find(holders_.begin(), holders_.end(), holder) == holders_.end())
        holders_.push_back(holder);
    if (!holder->ShowUi(mode, layerType)) forgetObject(holder);
}

void CUIManager::HideObject(ISceneObject* holder, int mode) {
    if (!holder) return;
    forgetObject(holder);
    holder->HideUi(mode, false);
}

void CUIManager::HideAllObjects() {
    // HideUi can change holders_, so the loop walks a copy and looks each holder up in the live
    // list before touching it.
    std::vector<ISceneObject*> holders = holders_;
    for (ISceneObject* holder : holders) {
        // A panel's OnHide may have dropped other holders meanwhile.
        if (std::find(holders_.begin(), holders_.end(), holder) == holders_.end()) continue;
        if (holder->ShouldBePersistent()) continue;
        forgetObject(holder);
        holder->HideUi(0, true);
    }
    refreshTopMost();
}

bool CUIManager::IsPanelPresent(const char* name) const {
    if (!name) return false;
    return std::any_of(holders_.begin(), holders_.end(),
                       [name](ISceneObject* h) { return h->getName() == name; });
}

void CUIManager::forgetObject(ISceneObject* holder) {
    holders_.erase(std::remove(holders_.begin(), holders_.end(), holder), holders_.end());
}

void CUIManager::distributeViewUpdate() {
    std::vector<ISceneObject*> holders = holders_;
    for (ISceneObject* holder : holders) {
        // Only SceneObjEx holders can have a script panel; other kinds are passed over.
        if (auto* script = dynamic_cast<SceneObjEx*>(holder)) {
            if (BasePanelEx* panel = script->getPanelObj()) panel->distributeForceUpdate();
        }
    }
}

// --- showing

bool CUIManager::ShowPanelUi(IBasePanel* panel, int layerType, int mode) {
    if (!panel) return false;
    // The scripts and callbacks below may drop the panel, so this reference keeps it alive until
    // the method returns.
    kv::RefPtr<IBasePanel> keep(panel);
    const std::string name = panel->GetPanelName();
    // Opening any other panel closes the player guide. The guide itself, the chat and the message
    // box are exempt and can appear while it is open.
    if (name != OrderMaintainer::kGuidePanel && name != kChatPanel && name != kMessageBoxPanel) {
        kv::ScriptHost::instance().executeString(kGuideSnippet);
        executeVoidFunc(kGuideClose, "");
    }
    kv::log("Going to show %s", name.c_str());

    kv::ui::Widget* root = panel->GetSelf();
    if (!root) {
        kv::log("%s is not shown: it has no widget tree", name.c_str());
        return false;
    }
    // A name already on screen gives three cases: the same panel object is shown again, another
    // object whose hide is running gives way, and any other object makes the call fail before the
    // order or the layers change.
    auto existing = shown_.find(name);
    const bool replacesLeaving = existing != shown_.end() && existing->second.panel != panel &&
                                 hiding_.count(existing->second.panel) != 0;
    if (existing != shown_.end() && existing->second.panel != panel && !replacesLeaving) {
        kv::log("%s is not shown: another panel of that name is on screen", name.c_str());
        return false;
    }

    if (panel->isOrdered()) {
        bool zoomOut = false;
        kv::ui::Widget* focus = panel->GetScrollFocus(&zoomOut);
        setScrollFocus(focus);
        if (focus && zoomOut) scaleFocusToMinimum();
    }

    // Mode 7 picks the transition from the panel being covered: 0 with none, 1 over the main city,
    // 2 over anything else. This must come before checkIn, after which the new panel itself would
    // count in the order.
    if (mode == 7) {
        const std::string top = order_.getTopMostName();
        mode = top.empty() ? 0 : top == kMainCityPanel ? 1 : 2;
    }
    if (mode != 0) {
        hideClippingNodes();
        if (mode == 6) refreshStackTexture();
    }

    if (panel->isOrdered()) order_.checkIn(name, panel);

    // A panel that is already on screen skips this and keeps its layer; only its visibility and
    // transition are renewed.
    if (existing == shown_.end() || replacesLeaving) {
        // A leaving panel of this name keeps its root until its transition ends; the name is
        // the new panel's from now on.
        shown_[name] = Shown{panel, root};
        placeRoot(panel, root, layerType);
    }

    root->setVisible(true);
    startShowTransition(panel, root, mode);

    const std::string second = order_.getSecondTopMostName();
    if (IBasePanel* below = order_.getPanel(second)) below->OnOverlapped();
    return true;
}

void CUIManager::placeRoot(IBasePanel* panel, kv::ui::Widget* root, int layerType) {
    switch (layerType) {
        case 0:
            current_->addWidget(root);
            // Type 0 is replaced by the type of the current layer, because hidePanelNormal later
            // reads the type to find the layer that holds the root.
            panel->setLayerType(currentType_, false);
            break;
        case 1:
            raiseLayer(layer1_.get(), 1, panel, root);
            break;
        case 2:
            raiseLayer(layer2_.get(), 2, panel, root);
            break;
        case 3:
            base_->addWidget(root);
            panel->setLayerType(3, false);
            currentType_ = 3;
            break;
        default:
            // Not a layer: the panel still needs a home to be seen at all.
            kv::log("%s: unknown layer type %d, using the current layer",
                    panel->GetPanelName().c_str(), layerType);
            current_->addWidget(root);
            panel->setLayerType(currentType_, false);
            break;
    }
}

// Makes the layer current and moves it to the end of stack_, with no duplicate entry. From base,
// raising layer 2 and then layer 1 gives base, layer 2, layer 1; raising layer 2 again gives base,
// layer 1, layer 2.
void CUIManager::raiseLayer(kv::ui::UILayer* layer, int tag, IBasePanel* panel,
                            kv::ui::Widget* root) {
    layer->addWidget(root);
    layer->setVisible(true);
    panel->setLayerType(tag, true);
    if (layer != current_) {
        stack_.erase(std::remove(stack_.begin(), stack_.end(), layer), stack_.end());
        stack_.push_back(layer);
    }
    current_ = layer;
    currentType_ = tag;
}

// Leaves only the panel's own layer visible for types 1 and 2. stack_ is not changed, so
// hidePanelNormal can still find the layer to bring back.
void CUIManager::hideCoveredLayers(IBasePanel* panel) {
    switch (panel->getLayerType()) {
        case 1:
            layer2_->setVisible(false);
            base_->setVisible(false);
            break;
        case 2:
            layer1_->setVisible(false);
            base_->setVisible(false);
            break;
        default:
            break;
    }
}

void CUIManager::finalizeShow(IBasePanel* panel) {
    kv::ui::Widget* root = panel ? panel->GetRawPanel() : nullptr;
    if (!root) return;
    kv::RefPtr<IBasePanel> keep(panel);
    if (panel->GetPanelName() != kChatPanel)
        kv::ScriptHost::instance().executeString(kChatCloseSnippet);
    panel->OnShow();
    // The root is fetched again because OnShow may have replaced or dropped it.
    if (kv::ui::Widget* r = panel->GetRawPanel()) r->setScale(r->getScaleX(), r->getScaleY());
    // The UI layers follow every finger already; the panel's wish changes nothing.
    (void)panel->isMultipleTouchEnabled();
}

void CUIManager::refreshTopMost() {
    IBasePanel* top = order_.getTopMostPanel();
    if (!top) return;
    setScrollFocus(top->GetScrollFocus(nullptr));
    finalizeShow(top);
}

IBasePanel* CUIManager::getShownPanel(const std::string& name) const {
    auto it = shown_.find(name);
    return it == shown_.end() ? nullptr : it->second.panel;
}

bool CUIManager::isShownPanel(const IBasePanel* panel) const {
    return std::any_of(shown_.begin(), shown_.end(),
                       [panel](const auto& e) { return e.second.panel == panel; });
}

// --- hiding

void CUIManager::HidePanelUi(IBasePanel* panel, bool release, int mode, bool skipTopRefresh) {
    // A panel already on its way out is left to its running transition; a second request is
    // ignored.
    if (!panel || hiding_.count(panel)) return;
    kv::RefPtr<IBasePanel> keep(panel);
    // Mode 4 picks the transition from the panel about to be uncovered. The leaving panel is still
    // in the order, so that is the second one, not the top.
    if (mode == 4) {
        const std::string second = order_.getSecondTopMostName();
        mode = second.empty() ? 0 : second == kMainCityPanel ? 1 : 2;
    }
    // A panel that is not on screen has nothing to animate: it leaves at once.
    kv::ui::Widget* root = panel->GetRawPanel();
    if (mode >= 1 && mode <= 3 && (!root || !isShownPanel(panel))) mode = 0;
    if (mode != 0) hideClippingNodes();
    // Mode 3 needs a picture of what lies behind the panel, so the root is hidden while the host
    // is drawn. In the other modes the picture includes the panel if it is visible.
    if (mode == 3) {
        root->setVisible(false);
        refreshStackTexture();
        root->setVisible(true);
    } else {
        refreshStackTexture();
    }
    if (mode >= 1 && mode <= 3) {
        startHideTransition(panel, root, release, mode);
    } else {
        hidePanelNormal(panel, release, skipTopRefresh);
    }
}

// Final step of a hide, with or without animation: clears the panel's records, calls OnHide, takes
// the root out of its layer and then refreshes the panel now on top.
void CUIManager::hidePanelNormal(IBasePanel* panel, bool release, bool skipTopRefresh) {
    kv::RefPtr<IBasePanel> keep(panel);
    const std::string name = panel->GetPanelName();
    hiding_.erase(panel);
    // A show animation still running on this root will not reach its end once the root is gone, so
    // its hold on touches is ended here.
    if (rootShows_.erase(panel)) touchesOn();

    // A newer panel of the same name owns the name now: it keeps its order and its place.
    auto entry = shown_.find(name);
    // Example: an old panel is still animating out when a new one of the same name is shown. The
    // entry then points to the new panel, so the old one leaves that entry alone and causes no top
    // refresh.
    const bool superseded = entry != shown_.end() && entry->second.panel != panel;
    order_.checkOut(name, panel);
    // Read after checkOut, so the leaving panel no longer counts, and before OnHide, which may
    // open or close other panels.
    const std::string top = order_.getTopMostName();
    IBasePanel* topPanel = order_.getPanel(top);

    panel->OnHide();
    kv::ui::Widget* root = panel->GetRawPanel();
    if (root) root->setVisible(false);
    if (!superseded && entry != shown_.end()) shown_.erase(entry);

    const int type = panel->getLayerType();
    if (type == 3) {
        if (root) base_->removeWidget(root, true);
    } else if (type == 1 || type == 2) {
        kv::ui::UILayer* layer = type == 1 ? layer1_.get() : layer2_.get();
        // The newer panel of this name sits in the layer and takes over its hiding.
        const bool layerTaken = superseded && entry->second.panel->getLayerType() == type;
        if (panel->isHideLayer() && !layerTaken) {
            layer->setVisible(false);
            // With base, layer 2, layer 1 on the stack, hiding a type 1 panel makes layer 2
            // current and visible again. Its tag serves as the type, since InitUiLayer gives each
            // layer the tag equal to its type number.
            stack_.erase(std::remove(stack_.begin(), stack_.end(), layer), stack_.end());
            if (stack_.empty()) stack_.push_back(base_.get());
            current_ = stack_.back();
            current_->setVisible(true);
            currentType_ = current_->getTag();
        }
        if (root) layer->removeWidget(root, true);
    } else if (root && root->getParent()) {
        root->removeFromParentAndCleanup(true);
    }

    // Gives up the manager's reference last; the local one keeps the panel alive up to the return.
    if (release) panel->release();

    if (skipTopRefresh || superseded) return;
    // OnHide may have removed topPanel, so the pointer is compared with the panel now shown under
    // that name before it is used.
    if (topPanel && getShownPanel(top) == topPanel) {
        setScrollFocus(topPanel->GetScrollFocus(nullptr));
        // The guide panel gets its scroll focus back but no second OnShow.
        if (top != OrderMaintainer::kGuidePanel) finalizeShow(topPanel);
    }
}

// --- clip layers, pictures

void CUIManager::hideClippingNodes() {
    struct Walk {
        static void visit(kv::Node* node) {
            for (kv::Node* child : node->getChildren()) {
                // Hiding a clipping node hides all below it, so the walk goes deeper only through
                // other nodes.
                if (dynamic_cast<kv::ClippingNode*>(child)) {
                    child->setVisible(false);
                } else {
                    visit(child);
                }
            }
        }
    };
    for (auto& layer : clipLayers_) Walk::visit(layer.get());
}

kv::RenderTexture* CUIManager::getStackTexture() {
    if (!stackTexture_ || stackTexture_->getParent()) {
        // A picture still shown by a running transition is left to it.
        const kv::Size win = kv::Director::instance().getWinSize();
        // Adding 0.5 before the cast rounds to the nearest pixel: 719.6 becomes 720, where the
        // cast alone would give 719.
        stackTexture_ = kv::RenderTexture::create(static_cast<int>(win.width + 0.5f),
                                                  static_cast<int>(win.height + 0.5f));
        if (stackTexture_) stackTexture_->clear(0, 0, 0, 1);
    }
    return stackTexture_.get();
}

void CUIManager::refreshStackTexture() {
    kv::RenderTexture* picture = getStackTexture();
    if (!picture || !host_) return;
    picture->beginWithClear(0, 0, 0, 1);
    picture->draw(host_.get());
    picture->end();
}

// Makes a new picture on each call, unlike getStackTexture, so a later refreshStackTexture does
// not overwrite it. Without a host the result is plain black.
kv::RenderTexture* CUIManager::snapshotHost() {
    const kv::Size win = kv::Director::instance().getWinSize();
    kv::RenderTexture* picture = kv::RenderTexture::create(static_cast<int>(win.width + 0.5f),
                                                           static_cast<int>(win.height + 0.5f));
    if (!picture) return nullptr;
    picture->beginWithClear(0, 0, 0, 1);
    if (host_) picture->draw(host_.get());
    picture->end();
    return picture;
}
