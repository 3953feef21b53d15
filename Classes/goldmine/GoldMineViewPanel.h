#pragma once

#include <string>

#include "Classes/goldmine/GoldmineRules.h"
#include "Classes/ui/IBasePanel.h"
#include "engine/ui/Panel.h"

class CCDTimeUtil;
class GoldMineViewPanel;
namespace kv::ui {
class Label;
class ScrollView;
}  // namespace kv::ui

// One mine type on the overview: its output, and either the player's own pit there (holding
// and countdown) or the free pits with the capture button.
class GoldmineCard : public kv::ui::Panel {
public:
    static constexpr const char* kLayout = "panel/goldmine_card_panel.json";
    static GoldmineCard* create();
    // A card from its layout for the overview, or null when the layout cannot be read.
    static GoldmineCard* createOne(GoldMineViewPanel* view);
    ~GoldmineCard() override;

    void setGoldmineType(int type);
    // `occupiedPage`: the page of the player's pit (anything else: none).
    void updateGoldMineState(int occupiedPage);
    int getType() const { return type_; }
    bool isHere() const { return here_; }
    CCDTimeUtil* getCountdown() const { return countdown_; }

    void onExit() override;

private:
    void wire();
    void tick();
    void dropCountdown();

    GoldMineViewPanel* view_ = nullptr;
    int type_ = 0;
    SPitOutput output_;
    int timer_ = 0;
    int pitOutput_ = 0;
    bool here_ = false;
    CCDTimeUtil* countdown_ = nullptr;  // in the tree
};

// The overview: a card per mine type in a horizontal list, the free occupations, the player's
// level band, close and help.
class GoldMineViewPanel : public IBasePanel {
public:
    static constexpr const char* kName = "GoldMineViewPanel";
    static constexpr const char* kLayout = "panel/goldmine_bg_panel.json";

    std::string GetPanelName() override { return kName; }
    std::string GetPanelResPath() override { return kLayout; }
    void Init() override;
    void OnShow() override;

    void UpdateStatus();
    // Button 0 random occupy, 1 plunder, 2 leave, 3 inspect, for mine type `type`.
    void clickFuncButton(int button, int type);
    GoldmineCard* getCard(int type) const;

    // The level band's text for a mine level.
    static std::string LevelBandText(int mineLevel);

private:
    GoldmineCard* cards_[5 + 1] = {};
    kv::ui::Label* freeLeft_ = nullptr;
};
