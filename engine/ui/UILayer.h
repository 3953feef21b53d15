#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/scene/Layer.h"
#include "engine/ui/Fling.h"
#include "engine/ui/Widget.h"

namespace kv::ui {

// The layer that holds root widgets and gives them touches.
//
// A touch goes to the front-most touch-enabled widget under it (reverse draw order, children
// before their parent); the layer then claims the touch, so layers and delegates behind it do not
// see it. Touches that hit no widget pass on, except over an exclusive widget, which keeps them.
// A hidden layer takes no touches. Layers that overlap are ordered by their touch priority.
//
// Scroll focus: one widget (say a large map) that a drag pans and a pinch zooms, kept covering
// the window. Drags that start on its touch-enabled children are taken over from them once the
// finger moves, as scroll views do (see ScrollShare). A quick release glides on; the layer's
// per-frame update (scheduled while it runs) moves the glide.
class UILayer : public Layer {
public:
    static UILayer* create();
    UILayer();
    ~UILayer() override;

    // --- root widgets
    void addWidget(Widget* widget);
    void removeWidget(Widget* widget, bool cleanup = true);
    // Removes every root widget with cleanup.
    void clear();
    std::vector<Widget*> getWidgets() const;
    // Depth-first over the root widgets and their descendants.
    Widget* findWidgetByName(const std::string& name) const;
    Widget* findWidgetByTag(int tag) const;

    // --- scroll focus (null clears it)
    void setScrollFocus(Widget* widget);
    Widget* getScrollFocus() const;
    // The smallest scale at which the focus still covers the window (1 without a focus).
    float focusScaleMin() const;
    void setFocusScaleMax(float scale) { focusScaleMax_ = scale; }
    float getFocusScaleMax() const { return focusScaleMax_; }
    void scaleFocusToMinimum();
    // Moves the focus by `delta` and scales it to `scale` over `duration` seconds (at once when
    // 0); with `clamp`, the end position is kept covering the window.
    void moveFocusBy(const Vec2& delta, float duration, float scale, bool clamp);

    // Cancels every touch the layer follows (widgets get Canceled, scroll views settle).
    void resetTouches();
    size_t activeTouchCount() const { return touches_.size(); }

    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    bool isFocusGliding() const { return focusFling_.isGliding(); }

    // Movement (design units) after which a drag counts as a drag.
    static constexpr float kDragThreshold = 10.0f;

private:
    struct Track {
        RefPtr<Touch> touch;
        RefPtr<Widget> target;                 // null: blocked or focus only
        std::vector<RefPtr<Widget>> watchers;  // enclosing scroll containers, innermost first
        RefPtr<Widget> owner;                  // the container that took the touch over
        bool focusWatch = false;               // the scroll focus may pan with it
        bool focusPanning = false;             // it pans the focus now
        bool focusOwns = false;                // ... and the target was cancelled for it
    };
    struct Hit {
        Widget* target = nullptr;
        bool blocked = false;
    };

    Hit findTarget(Node* node, const Vec2& point) const;
    bool isShown() const;
    bool isInFocus(const Widget* widget) const;
    void endTrack(Track& track, TouchPhase phase);
    void cancelWatchers(Track& track, Widget* except);
    void panFocus(Track& track);
    void pinchFocus();
    Vec2 clampFocusPosition(const Vec2& position, float scale) const;

    std::map<int, Track> touches_;
    RefPtr<Widget> focus_;
    Fling focusFling_;
    float focusScaleMax_ = 1.0f;
};

}  // namespace kv::ui
