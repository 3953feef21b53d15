/*
 * Shows the news as tabs over a scrolling list of cards, built a page at a time. Choosing a tab
 * sets the filter and calls Fill, which copies the manager's notices and puts the cursor back to
 * the start; AddCards walks on from the cursor, and is called again when the list reaches its
 * bottom. cards_ and cardNotice_ grow in step. The buttons of a card carry its notice's index in
 * notices_, so that copy may only be replaced together with the cards.
 */
#include "Classes/chat/NewsPanel.h"

#include "Classes/chat/ListStack.h"
#include "Classes/chat/NewsMgr.h"
#include "Classes/copyscene/CopySceneMgr.h"
#include "Classes/data/LocalText.h"
#include "Classes/data/TimeFormatUtil.h"
#include "Classes/player/PlayerCore.h"
#include "Classes/player/Userdata.h"
#include "Classes/ui/AdaptWindow.h"
#include "Classes/ui/JsonLoader.h"
#include "Classes/ui/MessageBox.h"
#include "Classes/ui/XNode.h"
#include "Classes/util/Snd.h"
#include "engine/log/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "engine/ui/ScrollView.h"

using kv::ui::Widget;

namespace {

struct Tab {
    const char* widget;
    int tag;
};
// NEWS_TAG_PRISON has no button here; it can still be chosen through SetNewsTag.
constexpr Tab kTabs[] = {
    {"all_btn", CNewsPanel::NEWS_TAG_ALL},
    {"goldmine_btn", CNewsPanel::NEWS_TAG_MINE},
    {"arena_btn", CNewsPanel::NEWS_TAG_RANK},
    {"plunder_btn", CNewsPanel::NEWS_TAG_FRAGMENT},
};

// Apart from "all", which turns filtering off, these names are compared with a notice's type and
// must be spelled exactly like it.
const char* filterOf(int tag) {
    switch (tag) {
        case CNewsPanel::NEWS_TAG_MINE:
            return "mine";
        case CNewsPanel::NEWS_TAG_RANK:
            return "rank";
        case CNewsPanel::NEWS_TAG_PRISON:
            return "prison";
        case CNewsPanel::NEWS_TAG_FRAGMENT:
            return "fragment";
        default:
            return "all";
    }
}

// A null root, a missing child and a child that is no label are all passed over.
void setLabel(Widget* root, const char* name, const std::string& text) {
    if (auto* label = dynamic_cast<kv::ui::Label*>(root ? root->findChildByName(name) : nullptr))
        label->setText(text);
}

}  // namespace

CNewsPanel::~CNewsPanel() = default;

void CNewsPanel::Init() {
    for (const Tab& t : kTabs) {
        auto* button = dynamic_cast<kv::ui::Button*>(GetChilderByName(t.widget));
        if (!button) {
            // A missing button costs only its own tab; the others still work, and tabs_ holds just
            // those found.
            kv::log("CNewsPanel: the layout has no %s", t.widget);
            continue;
        }
        button->setTag(t.tag);
        Snd::addSoundIdToButton(button, kClickSound);
        const int tag = t.tag;
        button->addTouchEventListener(kv::ui::TouchEventType::Ended,
                                      [this, tag](Widget*) { SetNewsTag(tag); });
        tabs_.push_back(button);
    }
    if (auto* close = dynamic_cast<kv::ui::Button*>(GetChilderByName("close_btn"))) {
        Snd::addSoundIdToButton(close, kCloseSound);
        close->addTouchEventListener(kv::ui::TouchEventType::Ended,
                                     [](Widget*) { CNewsMgr::GetInst()->HideNewsPanel(); });
    }
    VX_TOOLS::AdaptWindowForFullScreen(GetRawPanel(), "message_bg_img", "message_img");
    list_ = dynamic_cast<kv::ui::ScrollView*>(GetChilderByName("news_sv"));
    if (!list_) kv::log("CNewsPanel: the layout has no news_sv");
    // markTabs and Fill work on the tabs and the list looked up above, so they come after. Before
    // the first answer Fill adds nothing, and onNewsArrived fills the list later.
    markTabs(tag_);
    Fill();
    if (list_) {
        list_->setDirection(kv::ui::ScrollDirection::Vertical);
        // Listening starts after the first fill, so scroll events raised by that fill do not add a
        // second page.
        list_->addEventListener([this](kv::ui::ScrollView*, kv::ui::ScrollEvent event) {
            if (event == kv::ui::ScrollEvent::ScrollToBottom) AddCards(kCardsPerPage);
        });
    }
}

void CNewsPanel::markTabs(int tag) {
    for (kv::ui::Button* button : tabs_) {
        const bool chosen = button->getTag() == tag;
        button->setState(chosen ? kv::ui::WidgetState::Pressed : kv::ui::WidgetState::Normal);
        // The chosen tab takes no touches, so tapping it again does not rebuild the list.
        button->setTouchEnabled(!chosen);
    }
}

void CNewsPanel::SetNewsTag(int tag) {
    filter_ = filterOf(tag);
    // An unknown tag such as 7 gives the filter "all"; tag_ then becomes 100, so that the matching
    // button is marked.
    tag_ = filter_ == "all" ? NEWS_TAG_ALL : tag;
    markTabs(tag_);
    Fill();
}

void CNewsPanel::Fill() {
    CNewsData* news = CNewsMgr::GetInst()->GetNewsData();
    if (!news) return;
    // The list lets go of its cards here, so the pointers in cards_ and the indexes beside them
    // are cleared along with it.
    if (list_) list_->removeAllChildrenWithCleanup(true);
    cards_.clear();
    cardNotice_.clear();
    notices_ = news->GetNewsData();
    cursor_ = 0;
    if (AddCards(kCardsPerPage) > 0 && list_) list_->jumpToTop();
    kv::log("news: panel shows %zu cards (%s)", cards_.size(), filter_.c_str());
}

int CNewsPanel::AddCards(int count) {
    int added = 0;
    while (added < count && cursor_ < notices_.size()) {
        // The cursor also passes the notices the filter skips, so each is looked at once per fill.
        // With matches at 0, 3 and 4, a count of 2 adds 0 and 3 and leaves the cursor at 4.
        const size_t index = cursor_++;
        const SNewsData& notice = notices_[index];
        if (filter_ != "all" && notice.type != filter_) continue;
        Widget* card = makeCard(notice, static_cast<int>(index));
        // A card that cannot be built ends the page; those added before it are still laid out.
        if (!card) break;
        if (list_) list_->addChild(card);
        cards_.push_back(card);
        cardNotice_.push_back(static_cast<int>(index));
        ++added;
    }
    // Cards go at the bottom; what the view shows at its top stays.
    if (added > 0 && list_) StackRowsFromTop(list_, cards_);
    return added;
}

// index is the place in notices_, not among the cards; the two differ as soon as the filter skips
// a notice.
kv::ui::Widget* CNewsPanel::makeCard(const SNewsData& notice, int index) {
    XNode* node = JsonLoader::sharedLoader()->getXNodeFromPath(kCardLayout);
    Widget* card = node ? node->genWidgetMeta<kv::ui::Panel>() : nullptr;
    if (!card) {
        kv::log("CNewsPanel: no card layout %s", kCardLayout);
        return nullptr;
    }
    setLabel(card, "news_info_tx", notice.text);
    setLabel(
        card, "time_tx",
        CTimeFormatUtil::TimeFormat(VX_TOOLS::GetCurrentTime(), static_cast<int>(notice.time)));
    if (auto* rob = dynamic_cast<kv::ui::Button*>(card->findChildByName("rob_btn"))) {
        rob->setVisible(notice.type == "fragment");
        Snd::addSoundIdToButton(rob, kClickSound);
        rob->setActionTag(index);
        rob->addTouchEventListener(kv::ui::TouchEventType::Ended,
                                   [this](Widget* w) { onRobButton(w->getActionTag()); });
    }
    if (auto* replay = dynamic_cast<kv::ui::Button*>(card->findChildByName("replay_btn"))) {
        Snd::addSoundIdToButton(replay, kClickSound);
        // Notice 3 gets tag 1003, and onReplayButton takes the 1000 off again. The rob button
        // keeps the plain index in its action tag instead.
        replay->setTag(index + kReplayTagBase);
        replay->addTouchEventListener(kv::ui::TouchEventType::Ended,
                                      [this](Widget* w) { onReplayButton(w->getTag()); });
    }
    return card;
}

void CNewsPanel::onNewsArrived() {
    // A tab without cards is tried again at every answer, since any of them may bring its first
    // matching notice.
    if (cards_.empty()) Fill();
}

std::vector<SNewsData> CNewsPanel::shownNotices() const {
    std::vector<SNewsData> out;
    for (int i : cardNotice_) out.push_back(notices_[static_cast<size_t>(i)]);
    return out;
}

void CNewsPanel::onReplayButton(int widgetTag) {
    const int index = widgetTag - kReplayTagBase;
    // The sign is tested before the cast: a tag below 1000 gives a negative index, which as size_t
    // would be a huge number.
    if (index < 0 || static_cast<size_t>(index) >= notices_.size()) return;
    const SNewsData& notice = notices_[static_cast<size_t>(index)];
    kv::log("news: replay %d of a %s notice", notice.replay, notice.type.c_str());
    CCopySceneMgr::getInst()->doReplay(notice.type.c_str(), notice.replay);
}

void CNewsPanel::onRobButton(int actionTag) {
    if (actionTag < 0 || static_cast<size_t>(actionTag) >= notices_.size()) return;
    const SNewsData& notice = notices_[static_cast<size_t>(actionTag)];
    if (PlayerCore::getMaterialCount(notice.item) > 0)
        CMessageBox::GetInst()->Open(0, getLocalStringValue("E_STR_NOT_ROB"));
}
