#pragma once

#include <functional>
#include <string>

#include "engine/base/Types.h"
#include "engine/scene/Node.h"

namespace kv::ui {
class Label;
class Widget;
}  // namespace kv::ui

// A countdown of whole seconds shown as "HH:MM:SS" (hours not wrapped) in a label of its
// parent widget. It counts while it is in the scene, one second per whole second of frame time,
// and calls back once, one second after the text shows all zeros.
class CCDTimeUtil : public kv::Node {
public:
    // Made with `seconds` left, its node added to `parent` and its label to `parent` as well
    // (anchor (0.5, 0.5), "DroidSansFallback.ttf" at 18); the text is shown at once. Null for a
    // null parent. `onZero` may be empty.
    static CCDTimeUtil* CreateMe(int seconds, kv::ui::Widget* parent, std::function<void()> onZero);
    ~CCDTimeUtil() override;

    static std::string FormatTime(int seconds);

    void startCounting();
    void stopCounting();
    bool isCounting() const { return counting_; }
    // Sets the time and shows it; starts counting when it was not.
    void SetCDTime(int seconds);
    int GetCDTime() const { return seconds_; }
    void setUtilPos(const kv::Vec2& p);
    void setFontSize(int size);
    void setColor(const kv::Color3B& colour) override;
    void setUtilVisible(bool visible);
    kv::ui::Label* getLabel() const { return label_; }
    // Takes the label and the node off their parent.
    void destroy();

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

    static constexpr const char* kFont = "DroidSansFallback.ttf";
    static constexpr int kFontSize = 18;

private:
    CCDTimeUtil() = default;
    void show();

    kv::ui::Label* label_ = nullptr;  // retained
    std::function<void()> onZero_;
    int seconds_ = 0;
    float sum_ = 0;
    bool counting_ = false;
};
