#pragma once

#include <string>

#include "engine/ui/Label.h"

// A countdown for script panels: counts whole seconds down to zero once a second, shows the
// rest as "hh:mm:ss" (hours not wrapped), hides itself at zero and then calls its script
// handler once. Passes its colour on to its children but not its opacity. Main thread only.
class UICDLabel : public kv::ui::Label {
public:
    // A new label owned by the caller (one reference, not autoreleased); null when it cannot
    // be initialised.
    static UICDLabel* create();
    // The same for scripts (bound as create): with the engine's reference counting, like
    // every node the scripts make, so a label nobody attached goes with the frame's pool.
    static UICDLabel* createForScript();
    UICDLabel();
    ~UICDLabel() override;
    const char* scriptTypeName() const override { return "UICDLabel"; }

    // Seconds left; shows the text at once and makes the label visible.
    void setTime(int seconds);
    int getCurrentTime() const { return current_; }
    void setFontColor(const kv::Color3B& colour);
    // Moves the label onto the centre of `widget` (nothing for null), one widget z-order above
    // it, without cleaning up its own schedule.
    void attachToWidget(kv::ui::Widget* widget);
    // The script host's handle of the function called at zero; 0 keeps none. The handle held
    // before is released.
    void registerTimeoutHandler(int handler);
    void unregisterTimeoutHandler();
    int getTimeoutHandler() const { return handler_; }

    // "%02d:%02d:%02d" of t / 3600, t / 60 % 60, t % 60 (at most kMaxText characters).
    static std::string FormatTime(int seconds);
    static constexpr size_t kMaxText = 31;

    // At most one second per frame: after a long frame the other whole seconds follow one a
    // frame.
    void update(float dt) override;

private:
    void showTime();

    int current_ = 0;
    float accumulated_ = 0.0f;
    int handler_ = 0;
};
