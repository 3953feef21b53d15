#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/ui/EventSource.h"
#include "engine/ui/ImageNode.h"
#include "engine/ui/Widget.h"

namespace kv::ui {

enum class SliderEvent { PercentChanged = 0 };

// A bar with a ball that a finger drags. The percentage (0..100, whole numbers) places the ball
// along the bar; an optional progress image fills the bar up to the ball. The widget has the bar
// image's size (as a nine-slice: the size asked for, if any). Touch-enabled from creation.
class Slider : public Widget {
public:
    static Slider* create();
    Slider();
    const char* scriptTypeName() const override { return "kv::ui::Slider"; }

    void loadBarTexture(const std::string& path);
    void loadProgressBarTexture(const std::string& path);
    // Empty paths leave that picture as it is.
    void loadSlidBallTextures(const std::string& normal, const std::string& pressed,
                              const std::string& disabled);
    void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return bar_->isScale9Enabled(); }
    void setCapInsets(const Rect& capInsets);

    void setPercent(int percent);
    int getPercent() const { return percent_; }

    using EventListener = std::function<void(Slider*, SliderEvent)>;
    int addEventListener(EventListener fn) { return events_.add(std::move(fn)); }
    void removeEventListener(int id) { events_.remove(id); }
    // Script handler called with (slider, event number); released with the widget.
    void addScriptEventHandler(int handler) { events_.addScript(handler); }

    ImageNode* getBarRenderer() const { return bar_; }
    ImageNode* getProgressRenderer() const { return progress_; }
    ImageNode* getShownBall() const;

    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;

protected:
    Size fittedSize() const override;
    void onSizeChanged() override;
    void onStateChanged() override;

private:
    void followTouch(Touch* touch);
    void layoutBall();

    ImageNode* bar_;  // renderer children
    ImageNode* progress_;
    ImageNode* ballNormal_;
    ImageNode* ballPressed_;
    ImageNode* ballDisabled_;
    int percent_ = 0;

    EventSource<Slider, SliderEvent> events_;
};

}  // namespace kv::ui
