#pragma once

#include <string>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/scene/Node.h"
#include "engine/ui/Panel.h"

class CLegion;
class CVXRoleObject;
class LegionLayer;
namespace kv::ui {
class Widget;
}

// A half-transparent black cover: while shown it darkens its content size (alpha = displayed
// opacity / 255 x 0.5).
class ColorShadow : public kv::Node {
public:
    static ColorShadow* create(const kv::Size& size);
    void draw(kv::DrawSink& sink, const kv::DrawState& state) override;
};

// A hero's name, its colour and fight force, for the summary rows: greater fight force first,
// equal ones by name.
struct NameColorFightForce {
    std::string name;
    kv::Color3B color;
    int fightForce = 0;
    bool operator<(const NameColorFightForce& other) const {
        if (fightForce != other.fightForce) return fightForce > other.fightForce;
        return name < other.name;
    }
};

// The colour of a packed table colour (red in the low byte).
kv::Color3B unpackColor(int rgb);
// Sets the text of a label, a number atlas or a text button; nothing for other widgets.
void setWidgetText(kv::ui::Widget* widget, const std::string& text);

// A hero's card in the formation list, and the hero's legion on the field. Pressing the card
// and dragging to the right pulls the legion out of the list onto the field; a vertical drag
// scrolls the list. The empty card (no hero) offers the bag's hero cards instead.
class CChooseRolePanel : public kv::ui::Panel {
public:
    static constexpr const char* kLayout = "panel/teamseting_role_1_panel_1.json";
    static constexpr const char* kNamePlateLayout = "panel/teamseting_role_3_panel_1.json";
    static constexpr const char* kTouchArea = "teamseting_role_bg_img";
    static constexpr float kShadowWidth = 237;
    static constexpr float kShadowHeight = 122;
    static constexpr float kDropSeconds = 0.15f;

    static CChooseRolePanel* create();
    // The hero's card with its legion added to `layer` (hidden); null hero: the empty card.
    // Null when the layout cannot be read.
    static CChooseRolePanel* createCard(CVXRoleObject* hero, LegionLayer* layer);
    ~CChooseRolePanel() override;
    const char* scriptTypeName() const override { return "CChooseRolePanel"; }

    CVXRoleObject* getHero() const { return hero_; }
    int getHeroId() const;
    int getFightForce() const;
    CLegion* getLegion() const { return legion_; }
    ColorShadow* getShadow() const { return shadow_; }
    kv::ui::Widget* getTouchArea() const { return touchArea_; }
    kv::ui::Widget* getGetRoleButton() const { return getRoleBtn_; }
    bool isEmptyCard() const { return empty_; }
    bool isDragging() const { return dragging_; }
    // The legion's attack order text ("E_STR_ONE" ...; empty clears it).
    void setAttackOrder(const std::string& text);
    std::string getAttackOrder() const;
    bool isLegionOnField() const;

    // The card's touches (public for the widget listener and tests).
    void onPress(const kv::Vec2& point);
    void onMove(const kv::Vec2& point);
    void onRelease(const kv::Vec2& point);
    void onCancel();

private:
    bool initCard(CVXRoleObject* hero, LegionLayer* layer);
    void makeLegion();
    void fill();
    kv::Vec2 legionPointFor(const kv::Vec2& touch) const;

    CVXRoleObject* hero_ = nullptr;  // retained
    LegionLayer* layer_ = nullptr;   // the panel's; outlives the cards' touches
    CLegion* legion_ = nullptr;      // retained
    kv::ui::Widget* namePlate_ = nullptr;
    ColorShadow* shadow_ = nullptr;
    kv::ui::Widget* touchArea_ = nullptr;
    kv::ui::Widget* getRoleBtn_ = nullptr;
    bool onFieldAtPress_ = false;
    bool dragging_ = false;
    bool empty_ = false;
};
