#pragma once

#include <string>

#include "engine/base/Types.h"
#include "engine/ui/Panel.h"

class CUIEffect;
namespace kv::ui {
class ImageView;
class Label;
class LoadingBar;
}  // namespace kv::ui

// The card shown while a finger holds a battle square: the legion's hero (or monster), its
// soldier type and skill, and live health and power bars. Built from
// "panel/battle_tips_panel.json"; the field adds it to its root widget (kZOrder, kTag) and
// forwards the matching legion's health and power while it is open.
class HeroTip : public kv::ui::Panel {
public:
    static constexpr const char* kLayout = "panel/battle_tips_panel.json";
    static constexpr int kTag = 31000;
    static constexpr int kZOrder = 2000;
    static constexpr int kMaxPower = 400;
    static constexpr float kBarSeconds = 0.3f;

    // The layout's root (the widget factory makes tips through this); empty until initTip.
    static HeroTip* create();
    // A filled tip, or null when the layout cannot be read or lacks one of its widgets.
    static HeroTip* createTip(bool isHome, int roleId, int soldierType, int soldierLevel, int skill,
                              int maxHealth, int level, int soldierPos);

    // True when the tip shows the legion of that side, hero and square.
    bool match(bool isHome, int roleId, int soldierPos) const;
    // "health/maxHealth" and the bar at clamp(health, 0, maxHealth) / maxHealth (in kBarSeconds
    // when animated).
    void updateHealth(int health, bool animate);
    // "power/400" and the bar at clamp(power, 0, 400) / 400.
    void updatePower(int power, bool animate);

    // Where the tip goes beside a square (all in the tip's parent space): left of the square's
    // anchor x, pushed right in steps of 10 (at most five) while closer than 5 to the left
    // edge, at the anchor x itself when that is not enough; y is the square's y plus half the
    // tip's height.
    static kv::Vec2 placeBeside(const kv::Vec2& squarePosition, const kv::Vec2& squareAnchor,
                                const kv::Size& squareSize, const kv::Size& tipSize);

    bool isHome() const { return isHome_; }
    int getRoleId() const { return roleId_; }
    int getMaxHealth() const { return maxHealth_; }
    int getSoldierPos() const { return soldierPos_; }
    CUIEffect* getYellowLight() const { return yellowLight_; }

protected:
    HeroTip() = default;

private:
    bool initTip();
    void centreLight();
    void updateTipFixed(int roleId, int soldierType, int soldierLevel, int skill, int level);
    void setInfo(const std::string& icon, const std::string& background, const std::string& name,
                 int color, const std::string& skillName, int level);

    bool isHome_ = true;
    int roleId_ = -1;
    int maxHealth_ = 1;
    int soldierPos_ = -1;
    // Widgets of the layout (children of this tip).
    kv::ui::Label* healthText_ = nullptr;
    kv::ui::Label* powerText_ = nullptr;
    kv::ui::LoadingBar* healthBar_ = nullptr;
    kv::ui::LoadingBar* powerBar_ = nullptr;
    kv::ui::ImageView* roleIcon_ = nullptr;
    kv::ui::ImageView* rolePhoto_ = nullptr;    // optional
    kv::ui::ImageView* soldierIcon_ = nullptr;  // optional
    kv::ui::Label* roleName_ = nullptr;
    kv::ui::Label* skillName_ = nullptr;
    kv::ui::Label* levelText_ = nullptr;
    CUIEffect* yellowLight_ = nullptr;
};
