// The chat manager and its window: the feed's lines in their channels, the sends and their
// answers, red bags, the input limit.
#include <gtest/gtest.h>

#include "Classes/app/Wiring.h"
#include "Classes/chat/CityChatView.h"
#include "Classes/city/CityHooks.h"
#include "Classes/city/MainScenePanel.h"
#include "Classes/data/LocalText.h"
#include "tests/chat/ChatFixture.h"

namespace {

using chattest::ChatTest;
using chattest::RecordingView;

// One feed with every kind of line: two world lines (one without uid), three headlines (uid 0,
// none, 9), a legion line, an entry that is no object, and red bags (one without a number id,
// one that is no object).
constexpr char kFeed[] = R"({
  "ims": [{"uid": 5, "name": "Zhang", "content": "hi"}, {"name": "Guan", "content": "yo"}],
  "headlines": [{"uid": 0, "name": "System", "content": "arena opens"},
                {"name": "Zhou", "content": "hear ye"}, {"uid": 9, "name": "Lu", "content": "loud"}],
  "legiontalks": [{"uid": 7, "name": "Ma", "content": "to the gate"}, 3],
  "chat_red_bag": {"11": {"uid": 7, "name": "Ma"}, "x": {"uid": 1}, "12": "no"}
})";

// Seven of the ten entries become lines; the number 3 in the legion talks, bag "x" and bag "12"
// are dropped. A missing uid reads as 0 for a world line but as -1 for a headline, because a
// headline with uid 0 belongs to the system channel while one without a uid is a loudspeaker line.
TEST(ChatFeedTest, EachLineGoesToItsChannel) {
    kv::JsonDocument feed = kv::JsonDocument::parse(kFeed);
    const std::vector<SChatFeedLine> lines = ParseChatFeed(feed, 500);
    struct Want {
        int channel, uid, id, kind;
        const char* name;
        const char* content;
    };
    const std::vector<Want> want = {
        {E_CHAT_CHANNEL_WORLD, 5, 0, 0, "Zhang", "hi"},
        {E_CHAT_CHANNEL_WORLD, 0, 0, 0, "Guan", "yo"},
        {E_CHAT_CHANNEL_SYSTEM, 0, 0, 0, "System", "arena opens"},
        {E_CHAT_CHANNEL_LOUDSPEAKER, -1, 0, 0, "Zhou", "hear ye"},
        {E_CHAT_CHANNEL_LOUDSPEAKER, 9, 0, 0, "Lu", "loud"},
        {E_CHAT_CHANNEL_LEGION, 7, 0, 0, "Ma", "to the gate"},
        {E_CHAT_CHANNEL_LEGION, 7, 11, E_CHAT_LINE_RED_BAG, "Ma", ""},
    };
    // Stops here on a wrong count, since the loop below indexes both lists by the same number.
    ASSERT_EQ(lines.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(lines[i].channel, want[i].channel);
        EXPECT_EQ(lines[i].line.uid, want[i].uid);
        EXPECT_EQ(lines[i].line.id, want[i].id);
        EXPECT_EQ(lines[i].line.kind, want[i].kind);
        EXPECT_EQ(lines[i].line.name, want[i].name);
        EXPECT_EQ(lines[i].line.content, want[i].content);
        // The feed's entries carry no time, so each line takes the one passed to ParseChatFeed.
        EXPECT_EQ(lines[i].line.time, 500);
    }
}

// Utf8Prefix counts characters and Utf8CutBytes counts bytes, yet neither may split a character.
// Thirty three-byte characters make 90 bytes, and a limit of zero or less gives an empty string.
TEST(ChatTextTest, CutsOnCharacterBoundaries) {
    const std::string tian = "\xe5\xa4\xa9";       // three bytes
    const std::string smile = "\xf0\x9f\x98\x80";  // four bytes
    std::string cjk;
    for (int i = 0; i < 35; ++i) cjk += tian;
    EXPECT_EQ(Utf8CharCount(cjk), 35);
    EXPECT_EQ(Utf8Prefix(cjk, 30).size(), 90u);
    // Three characters but six bytes: two letters and one four-byte sign.
    EXPECT_EQ(Utf8Prefix("ab" + smile + "c", 3), "ab" + smile);
    EXPECT_EQ(Utf8Prefix("abc", 5), "abc");
    EXPECT_EQ(Utf8Prefix("abc", 0), "");
    EXPECT_EQ(Utf8Prefix("abc", -1), "");
    // A byte cut never leaves half a character.
    EXPECT_EQ(Utf8CutBytes(tian + tian, 4), tian);
    // The text is five bytes long; a limit of 4 would fall inside the four-byte sign, so the whole
    // sign goes.
    EXPECT_EQ(Utf8CutBytes("a" + smile, 4), "a");
    EXPECT_EQ(Utf8CutBytes("abc", 255), "abc");
}

// Follows one feed from the pending lists into the window. Lines wait in their channel until the
// window shows it, and a red bag is recognised by its id when a later feed names it again.
TEST_F(ChatTest, FeedLinesReachTheWindowOncePerRedBag) {
    RecordingView view;
    chat()->registerViewDelegate(&view);
    chat()->onNewsUpdated(kv::JsonDocument::parse(kFeed));
    EXPECT_EQ(chat()->pendingLines(E_CHAT_CHANNEL_WORLD).size(), 2u);
    // The talk line and bag 11; red bags share the legion channel.
    EXPECT_EQ(chat()->pendingLines(E_CHAT_CHANNEL_LEGION).size(), 2u);
    EXPECT_EQ(chat()->pendingLines(E_CHAT_CHANNEL_LOUDSPEAKER).size(), 2u);
    EXPECT_EQ(chat()->pendingLines(E_CHAT_CHANNEL_SYSTEM).size(), 1u);
    // Feed lines never reach the loudspeaker line of the view.
    EXPECT_TRUE(view.lines.empty());

    CChatMainPanel* panel = openWindow();
    ASSERT_NE(panel, nullptr);
    // The world channel first, newest line at the top.
    EXPECT_EQ(cellTexts(panel), (std::vector<std::string>{"yo", "hi"}));
    panel->activateChannel(E_CHAT_CHANNEL_LOUDSPEAKER);
    EXPECT_EQ(cellTexts(panel), (std::vector<std::string>{"loud", "hear ye"}));
    // The same red bag again (and a new one): bag 11 shows once.
    chat()->onNewsUpdated(kv::JsonDocument::parse(
        R"({"chat_red_bag": {"11": {"uid": 7, "name": "Ma"}, "13": {"uid": 42, "name": "me"}}})"));
    // The legion channel is shown for the first time here, so the repeated bag 11 had to be
    // recognised while it was still waiting. Newest first gives bag 13, bag 11, then the talk
    // line.
    panel->activateChannel(E_CHAT_CHANNEL_LEGION);
    const std::string bag = getLocalStringValue("E_STR_RED_BAG_CHAT");
    EXPECT_EQ(cellTexts(panel), (std::vector<std::string>{bag, bag, "to the gate"}));
    // Someone else's bag can be opened; one's own cannot.
    const auto& cells = panel->getCells();
    // Bag 13 comes from uid 42, the player of the fixture, which is why its button is hidden.
    EXPECT_EQ(cells[0]->getLine().id, 13);
    EXPECT_FALSE(cells[0]->findChildByName("get_award_btn")->isVisible());
    EXPECT_TRUE(cells[1]->findChildByName("get_award_btn")->isVisible());
    tap(cells[1]->findChildByName("get_award_btn"));
    ASSERT_EQ(sent().size(), 1u);
    EXPECT_EQ(sent()[0].act, "open_chat_bag");
    EXPECT_EQ(sent()[0].mod, "redbag");
    EXPECT_EQ(sent()[0].args, R"({"id":11})");
    // The system headline stays in its channel, which no button shows.
    EXPECT_EQ(chat()->pendingLines(E_CHAT_CHANNEL_SYSTEM).size(), 1u);
}

TEST_F(ChatTest, ShownLinesAreCutToTheNewestThirtyWhenTheListReloads) {
    for (int i = 0; i < 40; ++i) {
        ST_ChatData line;
        line.content = "line " + std::to_string(i);
        chat()->insertNewChatData(E_CHAT_CHANNEL_WORLD, line);
    }
    CChatMainPanel* panel = openWindow();
    EXPECT_EQ(panel->getCells().size(), 40u);
    panel->activateChannel(E_CHAT_CHANNEL_WORLD);
    ASSERT_EQ(panel->getCells().size(), CChatMgr::kMaxShown);
    EXPECT_EQ(cellTexts(panel).front(), "line 39");
    EXPECT_EQ(cellTexts(panel).back(), "line 10");
    // Out-of-range channels keep nothing.
    chat()->insertNewChatData(4, ST_ChatData());
    chat()->insertNewChatData(-1, ST_ChatData());
    // The system channel is 3, the highest in use, so 4 is the first number out of range.
    EXPECT_TRUE(chat()->pendingLines(4).empty());
}

// Walks one world line from the input to the list. The speaker, the input text and the list change
// only when the answer arrives, so a failed send costs the player nothing.
TEST_F(ChatTest, WorldLineIsMaskedSentAndStoredFromTheAnswer) {
    CChatMainPanel* panel = openWindow();
    // The first number is how many speakers of the active channel's kind the player holds; it
    // drops to 2 after the send, while the second stays 1.
    EXPECT_EQ(labelText(panel->GetRawPanel(), "number_tx"), "3/1");
    EXPECT_EQ(labelText(panel->GetRawPanel(), "name_tx"),
              getLocalStringValue("E_STR_CHAT_XIAOLABA_NAME"));
    // The listed word is "sillyword"; the different case shows that the filter ignores case. Its
    // nine letters become nine asterisks.
    panel->getInput()->insertText("hello SillyWord");
    tap(panel->GetChilderByName("send_btn"));
    ASSERT_EQ(sent().size(), 1u);
    EXPECT_EQ(sent()[0].act, "im");
    EXPECT_EQ(sent()[0].mod, "message");
    // Masked before it leaves, with the login key.
    EXPECT_EQ(sent()[0].args,
              R"({"name":"Liu Xuande","content":"hello *********","key":"key-42"})");
    // Nothing changes before the answer.
    EXPECT_EQ(PlayerCore::getMaterialCount(CChatMgr::kSmallSpeaker), 3);
    // The answer's time differs from the clock set in SetUp, so the check on the line's time
    // proves that it was taken from the answer. The uid is not in the answer and has to be the
    // player's own.
    answer(R"({"code":0,"serverTime":1767000123,
               "args":{"name":"Liu Xuande","content":"hello *********"}})");
    EXPECT_EQ(PlayerCore::getMaterialCount(CChatMgr::kSmallSpeaker), 2);
    EXPECT_EQ(labelText(panel->GetRawPanel(), "number_tx"), "2/1");
    EXPECT_EQ(panel->getInput()->getStringValue(), "");
    ASSERT_EQ(chat()->shownLines(E_CHAT_CHANNEL_WORLD).size(), 1u);
    const ST_ChatData& line = chat()->shownLines(E_CHAT_CHANNEL_WORLD)[0];
    EXPECT_EQ(line.time, 1767000123);
    EXPECT_EQ(line.uid, chattest::kUid);
    EXPECT_EQ(cellTexts(panel), (std::vector<std::string>{"hello *********"}));
}

// An answer counts only with a code of 0 and its args. The three bodies break this in turn: a
// refusal code, no args, and no code at all, which must not pass for 0.
TEST_F(ChatTest, RefusedOrIncompleteAnswersChangeNothing) {
    const char* answers[] = {
        R"({"code":8,"desc":"no speaker left","args":{"name":"a","content":"b"}})",
        R"({"code":0,"serverTime":5})",
        R"({"serverTime":5,"args":{"name":"a","content":"b"}})",
    };
    CChatMainPanel* panel = openWindow();
    for (const char* body : answers) {
        SCOPED_TRACE(body);
        panel->getInput()->setText("hello");
        panel->send();
        // Answered requests leave the open list, so one entry means this round's send and nothing
        // left over.
        ASSERT_EQ(sent().size(), 1u);
        answer(body);
        EXPECT_EQ(PlayerCore::getMaterialCount(CChatMgr::kSmallSpeaker), 3);
        EXPECT_TRUE(chat()->shownLines(E_CHAT_CHANNEL_WORLD).empty());
        EXPECT_TRUE(chat()->pendingLines(E_CHAT_CHANNEL_WORLD).empty());
        // The text stays in the input so that the player can send it again.
        EXPECT_EQ(panel->getInput()->getStringValue(), "hello");
    }
}

TEST_F(ChatTest, SendsThatCannotGoOutShowTheirBox) {
    struct Case {
        int channel, small, loud;
        const char* text;
        const char* box;
    };
    // Each case fails for one reason only. The first has speakers but no text; the other two have
    // text and the wrong kind of speaker, which shows that a channel does not accept the other
    // channel's item.
    const Case cases[] = {
        {E_CHAT_CHANNEL_WORLD, 3, 1, "", "E_STR_CHATINPUTISEMPTY"},
        {E_CHAT_CHANNEL_WORLD, 0, 1, "hello", "E_STR_CHAT_NOT_ENOUGH_XIAO"},
        {E_CHAT_CHANNEL_LOUDSPEAKER, 3, 0, "hello", "E_STR_CHAT_NOT_ENOUGH_DA"},
    };
    CChatMainPanel* panel = openWindow();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        setSpeakers(c.small, c.loud);
        panel->activateChannel(c.channel);
        panel->getInput()->setText(c.text);
        panel->send();
        EXPECT_TRUE(sent().empty());
        EXPECT_EQ(boxText(), getLocalStringValue(c.box));
        // The box has to be gone before the next round, or boxText could read the old one.
        CMessageBox::GetInst()->Hide();
        frames(2);
    }
    // A channel without a button sends nothing either.
    chat()->setActiveChannel(E_CHAT_CHANNEL_SYSTEM);
    chat()->sendFromWindow("hello");
    EXPECT_TRUE(sent().empty());
    EXPECT_TRUE(log.contains("=== Invalid chat channel: 3 ==="));
}

// A legion line is free and is stored in its list; a loudspeaker line costs one loudspeaker and
// goes to the view delegate instead.
TEST_F(ChatTest, LegionAndLoudspeakerLines) {
    RecordingView view;
    chat()->registerViewDelegate(&view);
    CChatMainPanel* panel = openWindow();
    panel->activateChannel(E_CHAT_CHANNEL_LEGION);
    // The legion channel shows no speaker count.
    EXPECT_FALSE(panel->GetChilderByName("number_tx")->isVisible());
    panel->getInput()->setText("to the gate");
    panel->send();
    ASSERT_EQ(sent().size(), 1u);
    EXPECT_EQ(sent()[0].act, "legiontalk");
    // Unlike a world line, a legion line carries no login key.
    EXPECT_EQ(sent()[0].args, R"({"name":"Liu Xuande","content":"to the gate"})");
    answer(R"({"code":0,"serverTime":77,"args":{"name":"Liu Xuande","content":"to the gate"}})");
    EXPECT_EQ(cellTexts(panel), (std::vector<std::string>{"to the gate"}));
    EXPECT_EQ(PlayerCore::getMaterialCount(CChatMgr::kSmallSpeaker), 3);

    panel->activateChannel(E_CHAT_CHANNEL_LOUDSPEAKER);
    // One loudspeaker is held, so the counter now follows the other item; after the send it reads
    // "0/1".
    EXPECT_EQ(labelText(panel->GetRawPanel(), "number_tx"), "1/1");
    panel->getInput()->setText("hear me");
    panel->send();
    ASSERT_EQ(sent().size(), 1u);
    EXPECT_EQ(sent()[0].act, "headline");
    // This answer has no serverTime and is still accepted, since its code is 0 and its args are
    // there.
    answer(R"({"code":0,"args":{"name":"Liu Xuande","content":"hear me"}})");
    // The line goes to the view, not into a list.
    EXPECT_EQ(view.lines, (std::vector<std::string>{"Liu Xuande: hear me"}));
    EXPECT_TRUE(chat()->shownLines(E_CHAT_CHANNEL_LOUDSPEAKER).empty());
    EXPECT_EQ(PlayerCore::getMaterialCount(CChatMgr::kLoudSpeaker), 0);
    EXPECT_EQ(labelText(panel->GetRawPanel(), "number_tx"), "0/1");
}

// Legion data without an id means the player is in no legion. The button states are worked out
// again when a channel is activated, so the new script value shows only after that call.
TEST_F(ChatTest, LegionButtonIsOffOutsideALegion) {
    run("legion = '{}'");
    CChatMainPanel* panel = openWindow();
    auto* legion = panel->GetChilderByName("legion_btn");
    auto* world = panel->GetChilderByName("world_btn");
    EXPECT_EQ(world->getState(), kv::ui::WidgetState::Pressed);
    // The active channel's button cannot be touched, so it cannot be pressed twice.
    EXPECT_FALSE(world->isTouchEnabled());
    EXPECT_EQ(world->getWidgetZOrder(), 3);
    EXPECT_EQ(legion->getState(), kv::ui::WidgetState::Disabled);
    EXPECT_FALSE(legion->isTouchEnabled());
    run("legion = '{\"id\": 7}'");
    panel->activateChannel(E_CHAT_CHANNEL_LOUDSPEAKER);
    EXPECT_EQ(legion->getState(), kv::ui::WidgetState::Normal);
    EXPECT_TRUE(legion->isTouchEnabled());
    EXPECT_EQ(world->getState(), kv::ui::WidgetState::Normal);
}

// Text typed past the dialog limit is cut and a box says so. The limit counts characters, not
// bytes.
TEST_F(ChatTest, InputIsCutAtDialogLimitOnCharacters) {
    // The sample pack's limit: 30 characters.
    CChatMainPanel* panel = openWindow();
    kv::ui::TextField* input = panel->getInput();
    ASSERT_NE(input, nullptr);
    EXPECT_TRUE(input->isMaxLengthEnabled());
    EXPECT_EQ(input->getMaxLength(), 70);
    std::string cjk;
    for (int i = 0; i < 35; ++i) cjk += "\xe5\xa4\xa9";
    // 35 characters stay below the field's own maximum of 70, so the cut to 30 comes from the
    // dialog limit. At three bytes each, 90 bytes remain.
    input->insertText(cjk);
    EXPECT_EQ(Utf8CharCount(input->getStringValue()), 30);
    EXPECT_EQ(input->getStringValue(), cjk.substr(0, 90));
    EXPECT_EQ(boxText(), "A message holds at most 30 characters.");
    EXPECT_EQ(input->getRenderer()->getColor(), kv::Color3B(0, 0, 0));
}

TEST_F(ChatTest, WithoutDialogLimitTheInputIsNotCut) {
    // Replaces the sample table with one that has no dialog limit. It is written before the window
    // opens, and writeGlobals purges the cached table so that the new one is read.
    writeGlobals({{"MineOpenLevel", "12"}});
    CChatMainPanel* panel = openWindow();
    kv::ui::TextField* input = panel->getInput();
    ASSERT_NE(input, nullptr);
    // No cut to -1 characters and no maximum of 8.
    EXPECT_FALSE(input->isMaxLengthEnabled());
    // 200 characters are well beyond both the 30 and the 70 of the sample pack, so either limit
    // would show.
    const std::string text(200, 'a');
    input->insertText(text);
    EXPECT_EQ(input->getStringValue(), text);
    EXPECT_EQ(boxText(), "");
}

// A code of 0 removes the bag from the list, with or without awards; a refusal leaves the bag and
// grants nothing, even though its body lists gold.
TEST_F(ChatTest, RedBagAnswers) {
    struct Case {
        const char* name;
        const char* answer;
        int goldGained;
        const char* calls;
        bool removed;
    };
    // In the first case both awards are granted, but the award panel receives only the last one,
    // "user.cash:5"; the gold is checked through the player's balance.
    const Case cases[] = {
        {"awards", R"({"code":0,"args":{"id":11},
                       "data":{"awards":[["user","gold",100],["user","cash",5]]}})",
         100, "redbagAwardPanel user.cash:5", true},
        // Nothing inside: no award panel (no "last award"), the bag still goes.
        {"empty awards", R"({"code":0,"args":{"id":11},"data":{"awards":[]}})", 0, "", true},
        {"no awards", R"({"code":0,"args":{"id":11}})", 0, "", true},
        {"refused", R"({"code":10,"args":{"id":11},"data":{"awards":[["user","gold",100]]}})", 0,
         "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each round starts with a new manager, so the bags and requests of the round before
        // cannot affect it.
        CChatMgr::purgeInstance();
        chat()->onNewsUpdated(kv::JsonDocument::parse(
            R"({"chat_red_bag": {"11": {"uid": 7, "name": "Ma"}, "12": {"uid": 8, "name": "Li"}}})"));
        CChatMainPanel* panel = openWindow();
        panel->activateChannel(E_CHAT_CHANNEL_LEGION);
        ASSERT_EQ(panel->getCells().size(), 2u);
        const int gold = PlayerCore::getGoldValue();
        chat()->openChatRedBag(11);
        answer(c.answer);
        // The balance carries over between rounds, so the gain is compared and not the total.
        EXPECT_EQ(PlayerCore::getGoldValue() - gold, c.goldGained);
        // Reading the recorded calls also empties them, which keeps each round's record its own.
        EXPECT_EQ(calls(), c.calls);
        // Bag 12 is there to show that only the opened bag goes; list and window must agree.
        EXPECT_EQ(chat()->shownLines(E_CHAT_CHANNEL_LEGION).size(), c.removed ? 1u : 2u);
        EXPECT_EQ(panel->getCells().size(), c.removed ? 1u : 2u);
        chat()->HideChatPanel();
    }
}

// The window starts just beyond the left edge and slides by its own width. Being shown and being
// open are separate: ShowChatPanel creates it closed, and the button slides it in.
TEST_F(ChatTest, WindowSlidesInAndOut) {
    // With false the window comes only if it was asked for before; the same call at the end of the
    // test brings it back.
    chat()->ShowChatPanel(false);
    EXPECT_EQ(chat()->GetChatPanel(), nullptr);  // never wanted yet
    chat()->ShowChatPanel(true);
    CChatMainPanel* panel = chat()->GetChatPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->GetRawPanel()->getWidgetZOrder(), CChatMainPanel::kZOrder);
    kv::ui::Widget* bg = panel->getBackground();
    const float width = bg->getSize().width;
    EXPECT_FLOAT_EQ(bg->getPositionX(), -width);
    EXPECT_FALSE(chat()->isOpen());
    // Lines wait while the window is out.
    chat()->onNewsUpdated(kv::JsonDocument::parse(R"({"ims":[{"name":"a","content":"b"}]})"));
    EXPECT_TRUE(panel->getCells().empty());
    // The same button opens a closed window. isOpen turns true at once, before the slide has
    // played.
    tap(panel->GetChilderByName("close_btn"));
    EXPECT_TRUE(chat()->isOpen());
    // 12 frames at 60 a second are the 0.2 s of the slide, after which the waiting line has its
    // cell.
    frames(12);  // 0.2 s
    EXPECT_FLOAT_EQ(bg->getPositionX(), 0);
    EXPECT_EQ(panel->getCells().size(), 1u);
    chat()->slowClosePanel();
    frames(12);
    EXPECT_FLOAT_EQ(bg->getPositionX(), -width);
    EXPECT_FALSE(chat()->isOpen());
    // Out of sight while another panel is on top, back with the panel below.
    CMessageBox::GetInst()->Open(0, "a box on top");
    frames(1);
    EXPECT_FALSE(panel->GetRawPanel()->isVisible());
    CMessageBox::GetInst()->Hide();
    frames(2);
    EXPECT_TRUE(panel->GetRawPanel()->isVisible());
    // Hidden, it comes back when it was wanted before.
    chat()->HideChatPanel();
    EXPECT_EQ(chat()->GetChatPanel(), nullptr);
    chat()->ShowChatPanel(false);
    EXPECT_NE(chat()->GetChatPanel(), nullptr);
}

// Cells mask names and texts as they are built, and refresh their relative time about once a
// minute rather than on each frame.
TEST_F(ChatTest, CellTimesFollowTheServerClock) {
    ST_ChatData line;
    line.name = "sillyword";
    line.content = "look, a sillyword";
    // Three minutes before the clock set by the fixture, hence "3 minutes ago".
    line.time = 1767000000 - 3 * 60;
    chat()->insertNewChatData(E_CHAT_CHANNEL_WORLD, line);
    CChatMainPanel* panel = openWindow();
    ASSERT_EQ(panel->getCells().size(), 1u);
    CChatCellPanel* cell = panel->getCells()[0];
    // Names and texts of others are masked when shown.
    EXPECT_EQ(labelText(cell, "player_name_tx"), "*********: ");
    EXPECT_EQ(labelText(cell, "chat_info_tx"), "look, a *********");
    EXPECT_EQ(labelText(cell, "time_tx"), "3 minutes ago");
    CUserdata::GetInst()->setServerTime(1767000000 + 2 * 3600);
    // The clock has already jumped, but 59 s are too few for a refresh. Two more seconds make 61,
    // and the age of two hours and three minutes is shown in whole hours.
    frames(1, 59.0);
    EXPECT_EQ(labelText(cell, "time_tx"), "3 minutes ago");
    frames(1, 2.0);
    EXPECT_EQ(labelText(cell, "time_tx"), "2 hours ago");
}

}  // namespace

namespace {

// Drives the chat only through the city's hooks. Showing the city registers the news reader,
// starts polling and sets the view delegate; hiding it undoes these three, and the panel reset
// drops the window.
TEST_F(ChatTest, TheCityTakesTheChatAsItComesAndGoes) {
    installChatServices();
    kv::RefPtr<CMainScenePanel> city(new CMainScenePanel());
    // Gives up the reference from new, so the RefPtr is the only owner left.
    city->release();
    CityHooks::instance().ChatViewShown(city.get());
    CNewsMgr* news = CNewsMgr::existingInstance();
    ASSERT_NE(news, nullptr);
    EXPECT_TRUE(news->hasReader(chat()));
    EXPECT_TRUE(news->isPolling());
    EXPECT_EQ(chat()->getViewDelegate(), &CityChatView::instance());
    EXPECT_EQ(CityChatView::instance().getPanel(), city.get());
    // The first ask takes everything; the window waits at the screen's edge.
    ASSERT_EQ(sent().size(), 1u);
    EXPECT_EQ(sent()[0].args, R"({"legion":1,"all":1})");
    ASSERT_NE(chat()->GetChatPanel(), nullptr);
    EXPECT_FALSE(chat()->isOpen());
    // Shown again (the city back on top): no second window, no second reader.
    CityHooks::instance().ChatViewShown(city.get());
    // Still the one request from before: a repeated call must not ask for the whole feed again.
    EXPECT_EQ(sent().size(), 1u);
    CityHooks::instance().ChatViewHidden(city.get());
    EXPECT_FALSE(news->hasReader(chat()));
    EXPECT_FALSE(news->isPolling());
    EXPECT_EQ(chat()->getViewDelegate(), nullptr);
    CityHooks::instance().ChatPanelsReset();
    EXPECT_EQ(chat()->GetChatPanel(), nullptr);
    // The hooks are shared by the whole program, so they are cleared before another test runs.
    CityHooks::instance().reset();
}

}  // namespace
