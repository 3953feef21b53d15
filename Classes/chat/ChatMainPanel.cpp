/*
 * Draws the chat window and its line cells from the lines CChatMgr keeps. Choosing a channel
 * stores it in the manager, empties the list and pulls that channel's lines back in through
 * refreshLines, which does so only while the window is slid in. Typed text leaves through send to
 * the manager, whose answer handlers come back to clear the input and refresh the list and speaker
 * count. Init has to find the widgets before the other methods have anything to work on, and
 * onPanelDestroyed drops those pointers again. A scheduled update keeps the window's visibility
 * and the cells' ages current.
 */
#include "Classes/chat/ChatMainPanel.h"

#include "Classes/chat/ChatMgr.h"
#include "Classes/chat/ListStack.h"
#include "Classes/chat/NewsMgr.h"
#include "Classes/chat/NewsPanel.h"
#include "Classes/chat/WordFilter.h"
#include "Classes/city/MainScenePanel.h"
#include "Classes/data/GameConfig.h"
#include "Classes/data/LocalText.h"
#include "Classes/data/TextFormat.h"
#include "Classes/player/PlayerCore.h"
#include "Classes/player/VXTools.h"
#include "Classes/ui/InputBox.h"
#include "Classes/ui/JsonLoader.h"
#include "Classes/ui/MessageBox.h"
#include "Classes/ui/XNode.h"
#include "Classes/ui/root_ui_impl.h"
#include "Classes/util/Snd.h"
#include "engine/actions/Composites.h"
#include "engine/actions/Instants.h"
#include "engine/actions/Intervals.h"
#include "engine/director/Director.h"
#include "engine/log/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/TextField.h"

using kv::ui::Widget;

namespace {

// A null root, an unknown name or a widget that is no label is passed over silently, so a layout
// without one of the labels loses only that text.
void setText(Widget* root, const char* name, const std::string& text) {
    if (auto* label = dynamic_cast<kv::ui::Label*>(root ? root->findChildByName(name) : nullptr))
        label->setText(text);
}

// The text is taken by value because the filter changes it in place; the stored line keeps its own
// wording.
std::string masked(std::string text) {
    WordFilter::GetInstance()->CheckAndModifystring(text, CChatMgr::kMask);
    return text;
}

struct ChannelButton {
    const char* widget;
    int channel;
};
// The system channel has no entry, so no button leads to it. Init skips entries whose widget is
// not in the layout.
constexpr ChannelButton kChannelButtons[] = {
    {"world_btn", E_CHAT_CHANNEL_WORLD},
    {"legion_btn", E_CHAT_CHANNEL_LEGION},
    {"say_btn", E_CHAT_CHANNEL_LOUDSPEAKER},
};

}  // namespace

// --- cells

CChatCellPanel* CChatCellPanel::create() {
    return kv::makeAutoreleased<CChatCellPanel>();
}

CChatCellPanel* CChatCellPanel::createForLine(const ST_ChatData& line) {
    XNode* node = JsonLoader::sharedLoader()->getXNodeFromPath(kLayout);
    CChatCellPanel* cell = node ? node->genWidgetMeta<CChatCellPanel>() : nullptr;
    if (!cell) {
        kv::log("CChatCellPanel: no layout %s", kLayout);
        return nullptr;
    }
    cell->setLine(line);
    if (auto* award = dynamic_cast<kv::ui::Button*>(cell->findChildByName("get_award_btn"))) {
        Snd::addSoundIdToButton(award, CChatMainPanel::kClickSound);
        // The id is read from the cell at the touch, not when the listener is made, so a cell
        // given another line with setLine opens that line's bag.
        award->addTouchEventListener(kv::ui::TouchEventType::Ended, [cell](Widget*) {
            CChatMgr::getInst()->openChatRedBag(cell->getLine().id);
        });
    }
    return cell;
}

void CChatCellPanel::setLine(const ST_ChatData& line) {
    line_ = line;
    // A red bag's own content is not shown; a fixed local text stands in its place. The award
    // button appears only when the bag's sender is not the player.
    const bool bag = line.kind == E_CHAT_LINE_RED_BAG;
    setText(this, "player_name_tx", masked(line.name) + ": ");
    setText(this, "chat_info_tx",
            bag ? std::string(getLocalStringValue("E_STR_RED_BAG_CHAT")) : masked(line.content));
    refreshTime();
    if (Widget* award = findChildByName("get_award_btn"))
        award->setVisible(bag && line.uid != PlayerCore::getPlayerUID());
}

// The age is worked out afresh from the line's stored time, so the label goes stale unless this is
// called again; the window's update does that.
void CChatCellPanel::refreshTime() {
    setText(this, "time_tx", VX_TOOLS::IntToTimeAgo(line_.time));
}

// --- the window

CChatMainPanel::~CChatMainPanel() {
    // The scheduled callback captures this, so it has to be gone before the object is.
    kv::Director::instance().getScheduler().unscheduleUpdate(this);
}

// The widget pointers refer into a tree that is going away. Once they are null and the vectors
// empty, a late call such as clearInput or refreshLines finds nothing to touch. The update is
// stopped first because it walks cells_.
void CChatMainPanel::onPanelDestroyed(kv::Ref* object) {
    kv::Director::instance().getScheduler().unscheduleUpdate(this);
    scheduled_ = false;
    background_ = nullptr;
    input_ = nullptr;
    list_ = nullptr;
    close_ = nullptr;
    channelButtons_.clear();
    cells_.clear();
    IBasePanel::onPanelDestroyed(object);
}

void CChatMainPanel::Init() {
    if (Widget* root = GetRawPanel()) root->setWidgetZOrder(kZOrder);
    // 1. Off screen to the left until toggled in.
    background_ = GetChilderByName("chat_bg_img");
    // Hidden means exactly one width to the left: a background 400 wide starts at x = -400, and
    // toggle slides it to x = 0.
    if (background_)
        background_->setPosition(-background_->getSize().width, 0);
    else
        kv::log("CChatMainPanel: the layout has no chat_bg_img");
    close_ = dynamic_cast<kv::ui::Button*>(GetChilderByName("close_btn"));
    if (close_) {
        Snd::addSoundIdToButton(close_, kCloseSound);
        close_->addTouchEventListener(kv::ui::TouchEventType::Ended, [this](Widget*) { toggle(); });
    }
    if (auto* sendBtn = dynamic_cast<kv::ui::Button*>(GetChilderByName("send_btn"))) {
        Snd::addSoundIdToButton(sendBtn, kClickSound);
        sendBtn->addTouchEventListener(kv::ui::TouchEventType::Ended, [this](Widget*) { send(); });
    }
    if (auto* newsBtn = dynamic_cast<kv::ui::Button*>(GetChilderByName("news_btn"))) {
        Snd::addSoundIdToButton(newsBtn, kClickSound);
        // The window makes way for the news.
        newsBtn->addTouchEventListener(kv::ui::TouchEventType::Ended, [](Widget*) {
            CChatMgr::getInst()->slowClosePanel();
            CNewsMgr::GetInst()->ShowNativeNewsPanel(CNewsPanel::NEWS_TAG_ALL);
        });
    }
    input_ = ReplaceImageWithInputBox(GetChilderByName("chat_info_bg_ico"));
    if (input_) {
        // Kept so that placeInput can put the box back at this spot when the window has slid in.
        inputPos_ = input_->getPosition();
        input_->setFontSize(kInputFontSize);
        input_->getRenderer()->setColor(kv::Color3B(0, 0, 0));
        const int limit = getGlobalIntValue("DialogLimit", -1);
        // Without a limit the box takes any length (a negative one would refuse every key).
        if (limit > 0) {
            input_->setMaxLengthEnabled(true);
            // The box takes more than the limit on purpose of the later check: a limit of 30 gives
            // (30 + 5) * 2 = 70. Text over 30 characters can thus get in, and checkInputLimit cuts
            // it and tells the player.
            input_->setMaxLength((limit + 5) * 2);
        }
        // Only inserted text can push the input over the limit, so other events are ignored.
        input_->addEventListener([this](kv::ui::TextField*, kv::ui::TextFieldEvent event) {
            if (event == kv::ui::TextFieldEvent::InsertText) checkInputLimit();
        });
    } else {
        kv::log("CChatMainPanel: the layout has no chat_info_bg_ico to type in");
    }
    for (const ChannelButton& b : kChannelButtons) {
        auto* button = dynamic_cast<kv::ui::Button*>(GetChilderByName(b.widget));
        if (!button) continue;
        Snd::addSoundIdToButton(button, kClickSound);
        // The tag carries the channel number: the touch listener passes it on, and activateChannel
        // compares it to find the button to mark.
        button->setActionTag(b.channel);
        button->addTouchEventListener(kv::ui::TouchEventType::Ended,
                                      [this](Widget* w) { activateChannel(w->getActionTag()); });
        channelButtons_.push_back(button);
    }
    list_ = dynamic_cast<kv::ui::ScrollView*>(GetChilderByName("chat_info_sv"));
    if (list_) {
        list_->setDirection(kv::ui::ScrollDirection::Vertical);
    } else {
        kv::log("CChatMainPanel: the layout has no chat_info_sv");
    }
    // This needs channelButtons_ and list_ to be filled in already. While the window is slid out
    // it sets the buttons and the speaker count but takes no lines from the manager.
    activateChannel(E_CHAT_CHANNEL_WORLD);
    kv::Director::instance().getScheduler().scheduleUpdate(this, 0, false,
                                                           [this](float dt) { update(dt); });
    scheduled_ = true;
}

void CChatMainPanel::toggle() {
    if (!background_) return;
    // A slide still under way is dropped, so a quick second press starts from where the background
    // is now, and a stopped slide-in does not run its closing callback.
    background_->stopAllActions();
    if (open_) {
        background_->runAction(
            kv::MoveTo::create(kSlideSeconds, kv::Vec2(-background_->getSize().width, 0)));
        kv::log("chat: window closed");
    } else {
        background_->runAction(kv::Sequence::create(
            kv::MoveTo::create(kSlideSeconds, kv::Vec2(0, 0)), kv::CallFunc::create([this] {
                placeInput();
                kv::log("chat: window open");
            })));
    }
    // The flag flips at the start of the slide and before activateChannel, because refreshLines
    // looks at it: opening fills the list at once, while closing empties it and leaves new lines
    // pending in the manager.
    open_ = !open_;
    activateChannel(CChatMgr::getInst()->getActiveChannel());
}

void CChatMainPanel::placeInput() {
    if (input_) input_->setPosition(inputPos_);
}

// The active channel's button is pressed and takes no touches, so it cannot be chosen twice in a
// row, and its higher z order puts it above its neighbours. The match is tested before the legion
// rule, so the disabled look goes only to a legion button that is not the active one.
void CChatMainPanel::activateChannel(int channel) {
    const bool inLegion = CNewsMgr::IsInLegion();
    for (kv::ui::Button* button : channelButtons_) {
        const int c = button->getActionTag();
        if (c == channel) {
            button->setState(kv::ui::WidgetState::Pressed);
            button->setTouchEnabled(false);
            button->setWidgetZOrder(3);
        } else if (c == E_CHAT_CHANNEL_LEGION && !inLegion) {
            button->setState(kv::ui::WidgetState::Disabled);
            button->setTouchEnabled(false);
            button->setWidgetZOrder(1);
        } else {
            button->setState(kv::ui::WidgetState::Normal);
            button->setTouchEnabled(true);
            button->setWidgetZOrder(1);
        }
    }
    // The manager holds the active channel, and both refreshLines and refreshSpeakers ask it, so
    // this must come before them.
    CChatMgr::getInst()->setActiveChannel(channel);
    if (list_) list_->removeAllChildrenWithCleanup(true);
    // cells_ points at children of the list, so the two are emptied together. An empty cells_ also
    // tells refreshLines to start from the shown lines again.
    cells_.clear();
    refreshLines();
    refreshSpeakers();
}

void CChatMainPanel::reloadLines() {
    if (list_) list_->removeAllChildrenWithCleanup(true);
    cells_.clear();
    refreshLines();
}

void CChatMainPanel::refreshLines() {
    // Returning before takePending keeps the lines waiting in the manager until the window is
    // open.
    if (!open_ || !list_) return;
    CChatMgr* mgr = CChatMgr::getInst();
    const int channel = mgr->getActiveChannel();
    // The shown lines must be added before takePending, which appends to the same store; the other
    // way round new lines would get two cells. With 40 shown and 2 pending ordinary lines,
    // reloadShown cuts to 30 and the list ends with 32 cells. Both run oldest first, so adding
    // each at the top leaves the newest there.
    if (cells_.empty()) {
        for (const ST_ChatData& line : mgr->reloadShown(channel)) addCellAtTop(line);
    }
    for (const ST_ChatData& line : mgr->takePending(channel)) addCellAtTop(line);
    layoutCells();
    // Each refresh scrolls back to the newest line, wherever the player had scrolled to.
    list_->jumpToTop();
}

void CChatMainPanel::addCellAtTop(const ST_ChatData& line) {
    CChatCellPanel* cell = CChatCellPanel::createForLine(line);
    if (!cell) return;
    // Children are in order of adding, the reverse of cells_, so positions have to come from
    // layoutCells afterwards. A line whose layout fails gets no cell but stays among the shown
    // lines.
    list_->addChild(cell);
    cells_.insert(cells_.begin(), cell);
}

void CChatMainPanel::layoutCells() {
    // The cells are copied into a vector of base pointers because a vector of the derived type
    // does not convert to one.
    std::vector<Widget*> rows(cells_.begin(), cells_.end());
    StackRowsFromTop(list_, rows);
}

void CChatMainPanel::refreshSpeakers() {
    const int channel = CChatMgr::getInst()->getActiveChannel();
    Widget* name = GetChilderByName("name_tx");
    Widget* number = GetChilderByName("number_tx");
    Widget* icon = GetChilderByName("xiaolaba_ico");
    // World lines cost a small speaker and loudspeaker lines a loud one; on other channels the
    // name, number and icon are hidden.
    const bool shown = channel == E_CHAT_CHANNEL_WORLD || channel == E_CHAT_CHANNEL_LOUDSPEAKER;
    for (Widget* w : {name, number, icon})
        if (w) w->setVisible(shown);
    if (!shown) return;
    const bool world = channel == E_CHAT_CHANNEL_WORLD;
    const int count =
        PlayerCore::getMaterialCount(world ? CChatMgr::kSmallSpeaker : CChatMgr::kLoudSpeaker);
    Widget* root = GetRawPanel();
    setText(root, "name_tx",
            getLocalStringValue(world ? "E_STR_CHAT_XIAOLABA_NAME" : "E_STR_CHAT_DALABA_NAME"));
    // Speakers held over speakers needed for one line: five held gives "5/1".
    setText(root, "number_tx", FormatText("%d/1", count));
}

void CChatMainPanel::clearInput() {
    if (input_) input_->setText("");
}

void CChatMainPanel::setInputEnabled(bool enabled) {
    if (input_) input_->setTouchEnabled(enabled);
}

void CChatMainPanel::setCloseButtonVisible(bool visible) {
    if (close_) close_->setVisible(visible);
}

void CChatMainPanel::checkInputLimit() {
    if (!input_) return;
    const int limit = getGlobalIntValue("DialogLimit", -1);
    // No limit configured: nothing to cut to.
    if (limit <= 0) return;
    // The text may refer into the box itself, so it must not be used after setText below.
    const std::string& text = input_->getStringValue();
    // The limit counts characters, not bytes. With a limit of 30, a text of 30 is left alone and
    // one of 31 loses its last character and brings up the message.
    if (Utf8CharCount(text) > limit) {
        input_->setText(Utf8Prefix(text, limit));
        CMessageBox::GetInst()->Open(
            0, FormatLocalText("E_STR_CHAT_LEGION_CHAT_NOT_30_WORD", limit).c_str());
    }
    input_->getRenderer()->setColor(kv::Color3B(0, 0, 0));
}

void CChatMainPanel::send() {
    // The limit is applied once more before the text is read, so a text that is too long goes out
    // cut rather than refused. The box is not emptied here; that waits for an accepted answer, so
    // a refused line can be sent again.
    checkInputLimit();
    CChatMgr::getInst()->sendFromWindow(input_ ? input_->getStringValue() : std::string());
}

// The window belongs to the city: while another panel is on top it is out of sight (and out of
// reach of touches meant for that panel), and it comes back with the city.
void CChatMainPanel::followTopPanel() {
    kv::ui::Widget* root = GetRawPanel();
    CUIManager* ui = CUIManager::existingInstance();
    if (!root || !ui) return;
    const std::string top = ui->getOrder().getTopMostName();
    // This window is not ordered itself, so it does not count as the panel on top. An empty name
    // means no ordered panel is up.
    const bool shown = top.empty() || top == CMainScenePanel::kName;
    if (root->isVisible() != shown) root->setVisible(shown);
}

// The visibility check runs on each call, the cells' ages only once 60 seconds have added up; any
// time beyond that is dropped, not carried over.
void CChatMainPanel::update(float dt) {
    followTopPanel();
    sinceTimeRefresh_ += dt;
    if (sinceTimeRefresh_ < kTimeRefreshSeconds) return;
    sinceTimeRefresh_ = 0;
    for (CChatCellPanel* cell : cells_) cell->refreshTime();
}
