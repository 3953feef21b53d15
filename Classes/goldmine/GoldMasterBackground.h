#pragma once

#include <functional>
#include <string>

#include "Classes/goldmine/GoldmineData.h"
#include "Classes/goldmine/GoldmineRules.h"
#include "Classes/ui/IBasePanel.h"
#include "engine/base/Types.h"
#include "engine/ui/Panel.h"

class CCDTimeUtil;
namespace kv::ui {
class PageView;
}

// One pit on a page: its picture and marks, and while occupied its countdown and a one-second
// tick for the truce and the full mark.
class GoldMineSlot : public kv::ui::Panel {
public:
    static constexpr const char* kLayout = "panel/mine_panel.json";
    static GoldMineSlot* create();
    // Null when the layout cannot be read.
    static GoldMineSlot* createInst(int type, int index, int page);
    ~GoldMineSlot() override;

    void updateSlotStatus(const ST_OccupyInfo& pit);
    bool isNoWar() const { return noWar_; }
    bool isFullShown() const { return fullShown_; }
    void setSelected(bool selected);
    bool isSelected() const { return selected_; }
    int getIndex() const { return index_; }
    CCDTimeUtil* getCountdown() const { return countdown_; }
    // Released on the slot or its picture.
    void setClickTarget(std::function<void(int index)> fn) { onClick_ = std::move(fn); }

    void onExit() override;

private:
    void wire();
    void tick();
    void dropCountdown();
    void setLit(bool lit);

    int type_ = 0, index_ = 0, page_ = 0;
    int truce_ = 0;
    SPitOutput output_;
    int timer_ = 0, pitOutput_ = 0;
    bool fullShown_ = false, noWar_ = false, selected_ = false, occupied_ = false;
    CCDTimeUtil* countdown_ = nullptr;  // in the tree
    std::function<void(int)> onClick_;
};

// One page of thirteen pits with the page's district, level band and free occupations.
class GoldMineField : public kv::ui::Panel {
public:
    static constexpr const char* kLayout = "panel/goldmine_inside_bg_panel.json";
    static GoldMineField* create();
    // Null when the layout cannot be read.
    static GoldMineField* createInst(int page);

    // Refreshes every pit the page data knows, and the free occupations.
    void updateFieldStatus();
    bool isSlotNoWar(int index) const;
    void deselectAll();
    GoldMineSlot* getSlot(int index) const;
    int getPage() const { return page_; }
    void setClickTarget(std::function<void(int index)> fn) { onClick_ = std::move(fn); }

    // The field's level band: "Lv70+" from level 70, else "Lv<L/10*10>-Lv<that + 9>".
    static std::string LevelBandText(int mineLevel);

private:
    void layout(int page);
    void onSlotClicked(int index);

    int page_ = 0, type_ = 0;
    GoldMineSlot* slots_[kGoldminePits] = {};
    std::function<void(int)> onClick_;
};

// The inside view: ten swipeable pages of pits and the slate of the selected pit with its
// action (occupy, plunder, leave).
class GoldMasterBackground : public IBasePanel {
public:
    static constexpr const char* kName = "gold-masterbackground";
    static constexpr const char* kLayout = "panel/goldmine_inside_button_panel.json";
    enum Action { kNone = -1, kOccupy = 0, kPlunder = 1, kLeave = 2 };

    ~GoldMasterBackground() override;
    std::string GetPanelName() override { return kName; }
    std::string GetPanelResPath() override { return kLayout; }
    void Init() override;
    void OnShow() override;
    void OnHide() override;

    void scrollToPage(int page);
    // After a page answer: that page's pits, and the selected pit again without sliding.
    void updateFieldStatus(int page);
    // Pit index 0..12 of the current page.
    void onSelectSlot(int index);
    // The selected action (the action button).
    void runAction();
    // Page index 0..9 turned to.
    void onPageTurned(int index);
    void showSlate();
    void hideSlate();

    int getCurrentPage() const { return page_; }
    int getSelectedPit() const { return selected_; }
    int getAction() const { return action_; }
    int getShownAmount() const { return amount_; }
    GoldMineField* getField(int page) const;
    CCDTimeUtil* getCountdown() const { return countdown_; }
    kv::ui::PageView* getPageView() const { return pages_; }

private:
    void showPit(int pos, bool slide);
    void startAmount();
    void stopAmount();
    void tickAmount();
    void dropCountdown();

    kv::ui::PageView* pages_ = nullptr;
    GoldMineField* fields_[kGoldminePages + 1] = {};
    kv::ui::Widget* slate_ = nullptr;
    kv::Vec2 slateShown_;
    int page_ = 1;
    int selected_ = 0;  // pit 1..13, 0 none
    int action_ = kNone;
    bool plunder_ = false;
    SPitOutput output_;
    int timer_ = 0, pitOutput_ = 0, amount_ = 0;
    CCDTimeUtil* countdown_ = nullptr;  // in the tree
};
