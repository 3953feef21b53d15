#pragma once

#include <string>

#include "engine/ui/ImageNode.h"
#include "engine/ui/Widget.h"

namespace kv::ui {

enum class LoadingBarDirection { Left = 0, Right = 1 };

// A bar image shown for a percentage of its width, filling from the left (or from the right).
// The widget has the image's size (as a nine-slice: the size asked for, if any). A new image
// keeps the percentage.
class LoadingBar : public Widget {
public:
    static LoadingBar* create();
    LoadingBar();
    const char* scriptTypeName() const override { return "kv::ui::LoadingBar"; }

    void loadTexture(const std::string& path);
    const std::string& getImagePath() const { return bar_->getImagePath(); }
    void setDirection(LoadingBarDirection direction);
    LoadingBarDirection getDirection() const { return direction_; }
    // Clamped to 0..100.
    void setPercent(float percent);
    float getPercent() const { return percent_; }
    // Moves the percentage to `percent` over `seconds` (at once for 0 or less).
    void runToPercent(float percent, float seconds);
    void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return bar_->isScale9Enabled(); }
    void setCapInsets(const Rect& capInsets) { bar_->setCapInsets(capInsets); }
    ImageNode* getRenderer() const { return bar_; }

protected:
    Size fittedSize() const override;
    void onSizeChanged() override;

private:
    void refreshCrop();

    ImageNode* bar_;  // a renderer child
    LoadingBarDirection direction_ = LoadingBarDirection::Left;
    float percent_ = 100;
    float runFrom_ = 0, runTo_ = 0, runSeconds_ = 0, runElapsed_ = 0;
};

}  // namespace kv::ui
