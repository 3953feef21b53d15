#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "Classes/ui/OrderMaintainer.h"
#include "engine/base/Ref.h"
#include "engine/nodes/RenderTexture.h"
#include "engine/scene/Layer.h"
#include "engine/ui/UILayer.h"
#include "engine/ui/Widget.h"

class IBasePanel;
class ISceneObject;

// The one place that puts panels on the screen and takes them off.
//
// Three UI layers sit on the host layer: the base layer (tag 3, host z 1, where the main city
// lives and whose scroll focus pans the map), layer 2 (tag 2, z 2) and layer 1 (tag 1, z 3).
// Panels of layer type 0 go into the current layer; types 1 and 2 make their layer the current
// one and, once shown, hide the layers below; type 3 goes into the base layer. The manager
// keeps the opening order of ordered panels, so it knows the top-most panel: a panel covered by
// a newly shown one hears OnOverlapped, and the panel that is the top again after a hide hears
// OnShow. Transitions switch touch dispatch off while they run.
//
// Bookkeeping is per panel object: a panel whose animated hide is still running gives way to a
// new panel of the same name, and its late removal touches neither the new panel's order nor
// its place on screen. Main thread only.
class CUIManager : public kv::Ref {
public:
    static CUIManager* GetInstance();
    // The instance if it exists (null after purgeInstance, before the first GetInstance).
    static CUIManager* existingInstance();
    // Finishes every transition, takes every panel off and drops the instance.
    static void purgeInstance();

    // Puts the UI layers on `hostLayer` (null is ignored). `text` has no effect here.
    void Init(kv::Layer* hostLayer, const std::string& text);
    kv::Layer* getHostLayer() const { return host_.get(); }
    // Creates the UI layers if needed and returns the base layer.
    kv::ui::UILayer* getUiLayer();
    // Tag 1, 2 or 3; null otherwise.
    kv::ui::UILayer* getLayerByTag(int tag) const;
    kv::ui::UILayer* getCurrentLayer() const { return current_; }
    int getCurrentLayerType() const { return currentType_; }

    // --- holders
    void ShowObject(ISceneObject* holder, int mode, int layerType);
    void HideObject(ISceneObject* holder, int mode);
    // Hides every holder that is not persistent, then finalises the top-most panel again.
    void HideAllObjects();
    bool IsPanelPresent(const char* name) const;
    // A holder that dies is dropped from the shown holders.
    void forgetObject(ISceneObject* holder);
    size_t shownObjectCount() const { return holders_.size(); }

    // --- panels
    bool ShowPanelUi(IBasePanel* panel, int layerType, int mode);
    // With `release`, the manager drops the panel's reference once it is off the screen.
    void HidePanelUi(IBasePanel* panel, bool release, int mode, bool skipTopRefresh);
    // Points the scroll focus at the top-most panel and finalises it.
    void refreshTopMost();
    // The panel on screen under `name`, or null.
    IBasePanel* getShownPanel(const std::string& name) const;
    const OrderMaintainer& getOrder() const { return order_; }
    // Whether a transition of the manager is running.
    bool isInTransition() const { return transitions_ > 0; }

    // --- screen services
    kv::ui::Widget* getTopView() const { return topView_.get(); }
    void AddToTopView(kv::ui::Widget* widget);
    void AddCCLayer(kv::Layer* layer);
    void RemoveCCLayer(kv::Layer* layer);
    void resetInputs();
    void scaleFocusToMinimum();
    float focusScaleMin() const;
    void moveToTargetBy(float x, float y, float duration, float scale, bool clamp);
    void shakeScreen(float duration, float scale, int amplitude);
    // Calls distributeForceUpdate of every shown script panel.
    void distributeViewUpdate();
    // The picture of the screen the transitions use (made on first use, opaque black).
    kv::RenderTexture* getStackTexture();

    static constexpr int kRevealTag = 49155;
    static constexpr int kCloudInTag = 49156;
    static constexpr int kCloudOutTag = 53252;
    static constexpr int kTransitionZ = 1000;
    static constexpr int kTopViewZ = 999999;
    static constexpr const char* kMainCityPanel = "CMainScenePanel";
    static constexpr const char* kChatPanel = "chat-main-panel";
    static constexpr const char* kMessageBoxPanel = "CMsgBox";

private:
    CUIManager() = default;
    ~CUIManager() override;

    struct Shown {
        IBasePanel* panel;
        kv::RefPtr<kv::ui::Widget> root;
    };

    void InitUiLayer();
    void shutdown();
    bool isShownPanel(const IBasePanel* panel) const;
    void placeRoot(IBasePanel* panel, kv::ui::Widget* root, int layerType);
    void raiseLayer(kv::ui::UILayer* layer, int tag, IBasePanel* panel, kv::ui::Widget* root);
    void hideCoveredLayers(IBasePanel* panel);
    void hideClippingNodes();
    void refreshStackTexture();
    kv::RenderTexture* snapshotHost();
    void hidePanelNormal(IBasePanel* panel, bool release, bool skipTopRefresh);
    void finalizeShow(IBasePanel* panel);
    void setScrollFocus(kv::ui::Widget* focus);

    // Transitions (root_ui_transitions.cpp).
    void startShowTransition(IBasePanel* panel, kv::ui::Widget* root, int mode);
    // `overlay` is the transition's own node on the host layer (null for root animations).
    void endShowTransition(IBasePanel* panel, kv::Node* overlay, bool cloud);
    void startHideTransition(IBasePanel* panel, kv::ui::Widget* root, bool release, int mode);
    void endHideTransition(IBasePanel* panel, kv::Node* overlay);
    void addTransitionNode(kv::Node* node, int tag);
    void removeTransitionNodes(int tag);
    void touchesOff();
    void touchesOn();

    kv::RefPtr<kv::Layer> host_;
    kv::RefPtr<kv::ui::UILayer> layer1_, layer2_, base_;
    kv::ui::UILayer* current_ = nullptr;
    int currentType_ = 3;
    std::vector<kv::ui::UILayer*> stack_;

    std::map<std::string, Shown> shown_;
    std::vector<ISceneObject*> holders_;
    OrderMaintainer order_;
    kv::RefPtr<kv::ui::Widget> topView_;
    kv::RefPtr<kv::RenderTexture> stackTexture_;
    std::vector<kv::RefPtr<kv::Layer>> clipLayers_;

    // Panels whose show transition runs on their own root (its end never comes if the root is
    // destroyed first), and panels on their way out with whether to release them.
    std::set<IBasePanel*> rootShows_;
    std::map<IBasePanel*, bool> hiding_;
    int transitions_ = 0;
};
