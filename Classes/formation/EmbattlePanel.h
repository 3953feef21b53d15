#pragma once

#include <set>
#include <string>
#include <vector>

#include "Classes/formation/ChooseRolePanel.h"
#include "Classes/formation/LegionLayer.h"
#include "Classes/ui/IBasePanel.h"
#include "engine/base/Ref.h"

class CLegion;
class CVXRoleObject;
namespace kv::ui {
class Button;
class ScrollView;
class Widget;
}  // namespace kv::ui

// The formation screen: the field with the heroes' legions on its nine slots, the list of the
// heroes not on the field, the head count against the level's limit, the summary of who fights
// and the total fight force. The close button saves the line-up (CEmbattleMgr).
class CEmbattlePanelBG : public IBasePanel, public LegionFieldEventDelegate {
public:
    static constexpr const char* kName = "CEmbattlePanelBG";
    static constexpr const char* kLayout = "panel/teamseting_bg_panel_1.json";
    static constexpr int kSummaryRows = 7;
    static constexpr int kCloseSound = 110;
    static constexpr int kClickSound = 100;
    static constexpr int kMaxFieldLimit = 7;
    static constexpr const char* kPeopleMaxImage =
        "uires/ui_3rd/common/font/embattle_people_max.png";
    static constexpr const char* kPeopleNumImage =
        "uires/ui_3rd/common/font/embattle_people_num.png";

    CEmbattlePanelBG() = default;
    ~CEmbattlePanelBG() override;

    std::string GetPanelName() override { return kName; }
    std::string GetPanelResPath() override { return kLayout; }
    void Init() override;
    void OnShow() override;
    void OnHide() override;
    void onPanelDestroyed(kv::Ref* object) override;

    // ---- LegionFieldEventDelegate
    void battlerCountChanged(int count) override;
    void legionOffShow(CLegion* legion) override;
    void legionOnShow(CLegion* legion) override;

    // Fills the free slots with the strongest heroes not on the field, up to the limit.
    void quickEmbattle();
    void disableLegionTouch();
    int getActiveCount() const;

    LegionLayer* getLegionLayer() const { return layer_; }
    kv::ui::Button* getQuickButton() const { return quickBtn_; }
    kv::ui::Button* getCloseButton() const { return closeBtn_; }
    kv::ui::Button* getTavernButton() const { return tavernBtn_; }
    kv::ui::ScrollView* getList() const { return list_; }
    const std::vector<CChooseRolePanel*>& getCards() const { return cards_; }
    // The cards in the list, top to bottom (the empty card last).
    const std::vector<CChooseRolePanel*>& getListCards() const { return listed_; }
    CChooseRolePanel* getEmptyCard() const { return emptyCard_; }
    CChooseRolePanel* findCard(const CLegion* legion) const;
    CChooseRolePanel* findCardByHero(int heroId) const;
    bool isInList(const CChooseRolePanel* card) const;
    kv::ui::Widget* getSummaryRow(int i) const;  // 0..6
    kv::ui::Widget* getTotalForceLabel() const { return totalForce_; }
    // The per-frame check: only the list's cards inside its view are shown.
    void showVisibleCards();

private:
    void findWidgets();
    void layOut();
    void addNewCards();
    CChooseRolePanel* makeCard(CVXRoleObject* hero, const std::vector<int>& lineUp);
    void addEmptyCard();
    void removeEmptyCard();
    void onGetRole();
    void addToList(CChooseRolePanel* card);
    void removeFromList(CChooseRolePanel* card);
    void sortList();
    void refitList();
    void updateHeadCount(int n);
    void fillSummary(std::vector<NameColorFightForce> rows);
    void showStatus();
    void forget();

    LegionLayer* layer_ = nullptr;           // retained
    std::vector<CChooseRolePanel*> cards_;   // retained, in creation order
    std::vector<CChooseRolePanel*> listed_;  // the list's order
    std::set<int> carded_;                   // hero ids that have a card
    CChooseRolePanel* emptyCard_ = nullptr;  // retained while it exists
    kv::ui::ScrollView* list_ = nullptr;
    kv::ui::Widget* totalForce_ = nullptr;
    kv::ui::Widget* people_ = nullptr;
    kv::ui::Widget* maxNum_ = nullptr;
    kv::ui::Widget* levelLimit_ = nullptr;
    kv::ui::Widget* peopleBg_ = nullptr;
    kv::ui::Widget* rows_[kSummaryRows] = {};
    kv::ui::Button* closeBtn_ = nullptr;
    kv::ui::Button* quickBtn_ = nullptr;
    kv::ui::Button* tavernBtn_ = nullptr;
    bool initialised_ = false;
};
