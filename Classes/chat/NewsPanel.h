#pragma once

#include <string>
#include <vector>

#include "Classes/chat/NewsData.h"
#include "Classes/ui/IBasePanel.h"

namespace kv::ui {
class Button;
class ScrollView;
}  // namespace kv::ui

// The native news panel: one tab per kind of notice and a scroll view of cards, five more each
// time the list reaches its bottom. The panel lists a copy of the notices taken when the tab
// was filled, so an answer that arrives meanwhile (and re-sorts the manager's list) changes no
// card under the player: every card keeps the notice it shows.
class CNewsPanel : public IBasePanel {
public:
    static constexpr const char* kName = "new_panel_1";
    static constexpr const char* kLayout = "panel/news_panel.json";
    static constexpr const char* kCardLayout = "panel/news_card_panel_1.json";
    enum NEWS_TAG {
        NEWS_TAG_ALL = 100,
        NEWS_TAG_MINE = 101,
        NEWS_TAG_RANK = 102,
        NEWS_TAG_PRISON = 103,
        NEWS_TAG_FRAGMENT = 104,
    };
    static constexpr int kCardsPerPage = 5;
    static constexpr int kReplayTagBase = 1000;
    static constexpr int kClickSound = 100;
    static constexpr int kCloseSound = 110;

    CNewsPanel() = default;
    ~CNewsPanel() override;

    std::string GetPanelName() override { return kName; }
    std::string GetPanelResPath() override { return kLayout; }
    void Init() override;

    // Chooses the tab (any other value is "all") and refills the list.
    void SetNewsTag(int tag);
    const std::string& getFilter() const { return filter_; }
    // Empties the list and adds the first page; nothing before the first answer.
    void Fill();
    // Adds up to `count` more cards; the number added.
    int AddCards(int count);
    // An answer arrived: the cards stay as they are; a list still empty is filled.
    void onNewsArrived();

    // The notices the cards show, top first.
    std::vector<SNewsData> shownNotices() const;
    size_t cardCount() const { return cards_.size(); }
    kv::ui::Widget* getCard(size_t i) const { return i < cards_.size() ? cards_[i] : nullptr; }

    // Replays the notice of a card's replay button (its widget tag) through the copy scene.
    void onReplayButton(int widgetTag);
    // The rob button of a card (its action tag).
    void onRobButton(int actionTag);

private:
    kv::ui::Widget* makeCard(const SNewsData& notice, int index);
    void markTabs(int tag);

    std::string filter_ = "all";
    int tag_ = NEWS_TAG_ALL;
    kv::ui::ScrollView* list_ = nullptr;  // in the tree
    std::vector<kv::ui::Button*> tabs_;   // in the tree
    std::vector<SNewsData> notices_;      // the copy the cards come from
    size_t cursor_ = 0;                   // the next notice to look at
    std::vector<kv::ui::Widget*> cards_;  // in the list, top first
    std::vector<int> cardNotice_;         // each card's index into notices_
};
