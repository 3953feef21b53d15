#pragma once

#include <string>

#include "engine/base/Ref.h"
#include "engine/ui/Widget.h"

// A screen of the game: it knows its name and layout, builds its widget tree on first use and
// hears when it is initialised, shown, covered, hidden and destroyed. Panels are made by their
// holders (SceneObject.h) and put on screen only by the panel manager (CUIManager).
//
// The panel keeps a reference to its tree until the tree is destroyed (its root removed from a
// layer with cleanup) or the panel dies, whichever comes first.
class IBasePanel : public kv::Ref {
public:
    ~IBasePanel() override;

    virtual std::string GetPanelName() = 0;
    virtual std::string GetPanelResPath() = 0;
    // Once, right after the tree is built.
    virtual void Init() {}
    virtual void OnHide() {}
    // On arrival, and whenever the panel is the top panel again.
    virtual void OnShow() {}
    // When another ordered panel is shown on top of it.
    virtual void OnOverlapped() {}
    // The widget the base layer's scroll focus should follow (null: none), and whether to zoom
    // it out at once. `scaleToMinimum` may be null.
    virtual kv::ui::Widget* GetScrollFocus(bool* scaleToMinimum);
    virtual bool isMultipleTouchEnabled() { return false; }
    // Whether the panel takes part in the top-most ordering.
    virtual bool isOrdered() { return true; }
    virtual void setLayerType(int type, bool hideLayer);
    virtual int getLayerType() { return layerType_; }
    virtual bool isHideLayer() { return hideLayer_; }
    virtual bool GetExclusiveFlag() { return true; }
    virtual void onPanelDestroyed(kv::Ref* object);
    // The tree, built from the layout on the first call; null when the layout cannot be read.
    virtual kv::ui::Widget* GetSelf();

    // The tree if it is built; never builds.
    kv::ui::Widget* GetRawPanel() const { return root_; }
    kv::ui::Widget* GetChilderByName(const std::string& name) const;
    kv::ui::Widget* GetChilderByTag(int tag) const;
    // Hands the tree to the caller (autoreleased) and forgets it.
    kv::ui::Widget* DetachSelf();

protected:
    IBasePanel() = default;
    // Builds the tree; `listenerFirst` registers the destroy listener before Init runs.
    kv::ui::Widget* buildTree(bool listenerFirst);

private:
    void watchTree();
    void forgetTree();

    kv::ui::Widget* root_ = nullptr;  // retained
    int layerType_ = 0;
    bool hideLayer_ = false;
};
