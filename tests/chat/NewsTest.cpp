// The news: each kind's text, the parse of answers, the request and its answer, the native
// panel with its tabs and pages, and the scripts' view of the feed.
#include <gtest/gtest.h>

#include "Classes/chat/NewsData.h"
#include "tests/chat/ChatFixture.h"

namespace {

using chattest::ChatTest;

// Texts as the sample pack's local text table has them.
struct TextCase {
    // Input of a row: a notice as JSON, or, in the legion test, the text put into the script
    // global, which need not parse.
    const char* entry;
    // Expected output, compared exactly: the composed sentence, or the whole argument string of
    // the request, key order included.
    const char* text;
};

TEST_F(ChatTest, EachNewsKindReadsWithItsNumbers) {
    // Gold is a signed change and is printed without its sign, so defgold -120 reads as 120
    // seized. With succ and flag both 0, full picks the wording: 0 names the gold kept, 1 leaves
    // it out, and 2 reads like a failed raid of your own and takes atkgold.
    const TextCase mine[] = {
        // succ, flag: you raided someone.
        {R"({"succ":1,"flag":1,"atkgold":-150,"defgold":90})",
         "You raided Cao and seized 150 gold."},
        // succ only: someone raided your mine (the low 8 bits of succ count: 256 is 0).
        {R"({"succ":1,"flag":0,"atkgold":10,"defgold":-120})",
         "Cao raided your mine and seized 120 gold."},
        {R"({"succ":0,"flag":0,"full":0,"defgold":-40})",
         "Cao attacked your mine; your troops held it and kept 40 gold."},
        {R"({"succ":256,"flag":0,"full":1,"defgold":-40})",
         "Cao attacked your mine; your troops held it."},
        {R"({"succ":0,"flag":1,"atkgold":-75})", "You tried to raid Cao and lost 75 gold."},
        {R"({"succ":0,"flag":0,"full":2,"atkgold":-75})",
         "You tried to raid Cao and lost 75 gold."},
    };
    for (const TextCase& c : mine) {
        // All rows fail at the same line, so the trace names the row.
        SCOPED_TRACE(c.entry);
        EXPECT_EQ(CNewsData::ComposeMineText(kv::JsonDocument::parse(c.entry), "Cao"), c.text);
    }
    // succ is the challenger's result, not yours: with flag 0 the other side challenged, so succ 0
    // means you won. Rank 0 means no change; any other number is the new rank.
    const TextCase rank[] = {
        {R"({"flag":1,"succ":1,"rank":0})", "You challenged Cao: you won; your rank stays."},
        {R"({"flag":1,"succ":1,"rank":12})", "You challenged Cao: you won and rose to rank 12"},
        {R"({"flag":0,"succ":0,"rank":0})", "Cao challenged you: you won; your rank stays."},
        {R"({"flag":0,"succ":1,"rank":0})", "Cao challenged you: you lost; your rank stays."},
        {R"({"flag":1,"succ":0,"rank":3})", "You challenged Cao: you lost and fell to rank 3."},
    };
    for (const TextCase& c : rank) {
        SCOPED_TRACE(c.entry);
        EXPECT_EQ(CNewsData::ComposeRankText(kv::JsonDocument::parse(c.entry), "Cao"), c.text);
    }
}

TEST_F(ChatTest, NewsAnswersAccumulateNewestFirst) {
    kv::RefPtr<CNewsData> news(CNewsData::create());
    // Seven entries leave three notices. The bare 7 is no object, the mine entry at time 50 has no
    // name, and of the three rank entries in a row with the same name and time only the last,
    // replay 8, stays. Times 300, 200 and 100 then give the order.
    news->ParseNewsData(kv::JsonDocument::parse(R"({"messages": [
        {"type":"mine","name":"Cao","time":100,"succ":1,"flag":0,"defgold":-20,"replay":5},
        {"type":"legion","name":"Peach Garden","time":300},
        7,
        {"type":"mine","time":50},
        {"type":"rank","name":"Sun","time":200,"flag":1,"succ":1,"rank":0,"replay":6},
        {"type":"rank","name":"Sun","time":200,"flag":1,"succ":1,"rank":4,"replay":7},
        {"type":"rank","name":"Sun","time":200,"flag":1,"succ":1,"rank":5,"replay":8}
    ]})"),
                        0);
    // Every raw entry goes to the scripts' copy; only named, last-of-a-run entries are notices.
    EXPECT_EQ(kv::JsonDocument::parse(news->getNewsJsonData()).getArray("newsforlua").size(), 7u);
    std::vector<SNewsData> list = news->GetNewsData();
    // The checks below index the list, so a wrong size has to end the test here.
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].type, "legion");
    // No sentence is composed for a legion notice, yet it stays in the list.
    EXPECT_EQ(list[0].text, "");
    EXPECT_EQ(list[1].replay, 8);
    EXPECT_EQ(list[1].text, "You challenged Sun: you won and rose to rank 5");
    EXPECT_EQ(list[2].succ, 1);
    EXPECT_EQ(list[2].text, "Cao raided your mine and seized 20 gold.");
    news->ParseNewsData(kv::JsonDocument::parse(
                            R"({"messages":[{"type":"mine","name":"Ma","time":250,"full":1}]})"),
                        0);
    // The local list is a copy and has to be fetched again. Ma at 250 falls between the legion at
    // 300 and Sun at 200, so index 1 shows that a later answer is merged by time and not just put
    // in front.
    list = news->GetNewsData();
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[1].text, "Ma attacked your mine; your troops held it.");
    EXPECT_EQ(list[1].full, 1);
    EXPECT_EQ(calls(), "showNewMsg,showNewMsg");
}

TEST_F(ChatTest, NewMessageFlagFollowsMessagesAndLegionWars) {
    struct Case {
        const char* feed;
        int all;
        const char* call;
    };
    // Legion wars raise the flag only when all is 0, while messages raise it with all 1 too. The
    // messages entry has no name, so it makes no notice, but it still counts for the flag.
    const Case cases[] = {
        {R"({"legion_war":[{},{}]})", 0, "showNewMsg"},
        {R"({"legion_war":[{},{}]})", 1, "hideNewMsg"},
        {R"({"messages":[{"type":"x"}]})", 1, "showNewMsg"},
        {R"({})", 0, "hideNewMsg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.feed);
        // A new object per row keeps the messages of one row from raising the flag in the next.
        kv::RefPtr<CNewsData> news(CNewsData::create());
        news->ParseNewsData(kv::JsonDocument::parse(c.feed), c.all);
        EXPECT_EQ(calls(), c.call);
    }
}

TEST_F(ChatTest, LegionDataDecidesTheNewsRequest) {
    // Only an id other than 0 gives legion 1. Id 0, a missing id and text that is not JSON all
    // give 0, so a player without a legion and a broken value lead to the same request.
    const TextCase cases[] = {
        {R"({"id": 7})", R"({"legion":1,"all":1})"},
        {R"({"id": 0})", R"({"legion":0,"all":1})"},
        {R"({})", R"({"legion":0,"all":1})"},
        {"not json", R"({"legion":0,"all":1})"},
    };
    CNewsMgr* news = CNewsMgr::GetInst();
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.entry);
        // Lua's long brackets take the JSON as it is, without escaping its quotes.
        run(std::string("legion = [[") + c.entry + "]]");
        news->RequestNews(true);
        ASSERT_EQ(sent().size(), 1u);
        EXPECT_EQ(sent()[0].act, "get");
        EXPECT_EQ(sent()[0].mod, "message");
        EXPECT_EQ(sent()[0].args, c.text);
        // A refused answer still ends the request, which lets the next round send its own.
        answer(R"({"code":1})");
    }
    // Its own request manager: the shared one stays free for the player's requests.
    run("legion = '{\"id\": 7}'");
    news->RequestNews(false);
    EXPECT_TRUE(CMessageMgr::GetInst()->isReady());
    // The request above has no answer yet, so the news side is still waiting.
    EXPECT_FALSE(news->requestManager()->isReady());
    EXPECT_EQ(sent()[0].args, R"({"legion":1,"all":0})");
}

// Keeps every feed it is given, so a test can check both how often and with what it was called.
// The test registers its address, so it has to be unregistered before it goes out of scope.
class CountingReader : public NewsMgrNotifyDelegate {
public:
    void onNewsUpdated(const kv::JsonValue& feed) override { seen.push_back(feed.toString()); }
    std::vector<std::string> seen;
};

TEST_F(ChatTest, ReadersGetAcceptedAnswersOnly) {
    CNewsMgr* news = CNewsMgr::GetInst();
    CountingReader reader;
    news->registerNewsReader(&reader);
    // The second registration only logs: the accepted answer below reaches this reader once.
    news->registerNewsReader(&reader);
    EXPECT_TRUE(log.contains("Already registered !!"));
    // The chat reads the news as well; the ims entry of the accepted answer becomes its pending
    // world line.
    news->registerNewsReader(chat());
    // An answer needs both code 0 and data. The first of these has data but code 3, the second has
    // code 0 but no data.
    for (const char* refused : {R"({"code":3,"data":{"ims":[]}})", R"({"code":0})"}) {
        news->RequestNews(false);
        answer(refused);
    }
    EXPECT_TRUE(reader.seen.empty());
    EXPECT_EQ(news->GetNewsData(), nullptr);
    news->RequestNews(false);
    answer(R"({"code":0,"args":{"all":0},"data":{"ims":[{"uid":3,"name":"Ma","content":"hi"}]}})");
    // Readers get the data object alone, without the code and args around it.
    EXPECT_EQ(reader.seen,
              (std::vector<std::string>{R"({"ims":[{"uid":3,"name":"Ma","content":"hi"}]})"}));
    ASSERT_NE(news->GetNewsData(), nullptr);
    EXPECT_EQ(chat()->pendingLines(E_CHAT_CHANNEL_WORLD).size(), 1u);
    news->unregisterNewsReader(&reader);
    news->RequestNews(false);
    // This answer is accepted, so the unchanged count can only come from the unregistering.
    answer(R"({"code":0,"data":{}})");
    EXPECT_EQ(reader.seen.size(), 1u);
}

TEST_F(ChatTest, ScriptsReadTheRawFeed) {
    // Before the first accepted answer there is no feed object, and scripts see nil.
    run("before = CNewsMgr:GetInst():GetNewsData() == nil");
    EXPECT_EQ(global("tostring(before)"), "true");
    CNewsMgr::GetInst()->RequestNews(true);
    answer(R"({"code":0,"data":{"messages":[{"type":"mine","name":"Cao","time":1}, 3]}})");
    run("text = CNewsMgr:GetInst():GetNewsData():getNewsJsonData()");
    // The bare 3, which can be no notice, is still in the scripts' copy.
    EXPECT_EQ(global("text"), R"({"newsforlua":[{"type":"mine","name":"Cao","time":1},3]})");
    // A nil self has to raise a Lua error that pcall can catch, naming the function.
    run("ok, err = pcall(function() return CNewsMgr.GetNewsData(nil) end)");
    EXPECT_NE(global("tostring(err)").find("invalid 'self' in function 'GetNewsData'"),
              std::string::npos);
}

TEST_F(ChatTest, ScriptPanelAndLauncher) {
    // The scripts' panel gets 3 for the tag 103.
    CNewsMgr::GetInst()->ShowNewsPanel(103);
    CNewsMgr::GetInst()->resumeNews();
    EXPECT_EQ(calls(), "genNewsPanel 3,NewsManager:launchNews");
}

// `n` notices, newest first: alternately "mine" and "rank", times 1000 + n - i.
std::string newsAnswer(int n, int firstTime, const char* firstKind = "rank") {
    kv::JsonDocument doc = kv::JsonDocument::object();
    doc.setInt("code", 0);
    kv::JsonValue messages = doc.setObject("data").setArray("messages");
    for (int i = 0; i < n; ++i) {
        kv::JsonValue e = messages.appendObject();
        const bool first = (i % 2 == 0);
        // Even positions take firstKind and odd ones the other kind, so by default the mine
        // notices are numbers 1, 3, 5 and so on.
        e.setString("type",
                    first ? firstKind : (std::string(firstKind) == "rank" ? "mine" : "rank"));
        // Each name differs, so no two notices are merged as a run.
        e.setString("name", "P" + std::to_string(firstTime + i));
        // newsAnswer(12, 1000) gives times 1012 down to 1001, so the answer is already newest
        // first.
        e.setInt("time", firstTime + n - i);
        // The replay id is firstTime plus the position, so in a check 1003 means the fourth
        // notice.
        e.setInt("replay", firstTime + i);
    }
    return doc.toString();
}

// The ids are unique within these tests, so comparing them checks both the contents and the order
// of a list.
std::vector<int> replaysOf(const std::vector<SNewsData>& list) {
    std::vector<int> out;
    for (const SNewsData& n : list) out.push_back(n.replay);
    return out;
}

TEST_F(ChatTest, NewsPanelPagesAtTheBottomAndFiltersByTab) {
    CNewsMgr* news = CNewsMgr::GetInst();
    news->RequestNews(true);
    answer(newsAnswer(12, 1000));
    news->ShowNativeNewsPanel(CNewsPanel::NEWS_TAG_ALL);
    CNewsPanel* panel = news->GetNewsPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->cardCount(), 5u);
    // The built notices carry no flag, succ or rank. Missing numbers read as 0, which gives the
    // text for a challenge you won with your rank unchanged.
    EXPECT_EQ(labelText(panel->getCard(0), "news_info_tx"),
              "P1000 challenged you: you won; your rank stays.");
    auto* list = dynamic_cast<kv::ui::ScrollView*>(panel->GetChilderByName("news_sv"));
    ASSERT_NE(list, nullptr);
    // Pages hold five cards: 5 on opening, 10 after the first arrival at the bottom, then the last
    // 2. A third arrival finds nothing more.
    for (size_t want : {10u, 12u, 12u}) {
        list->jumpToBottom();
        EXPECT_EQ(panel->cardCount(), want);
        // Leaving the bottom makes the next jump a new arrival there.
        list->jumpToTop();
    }
    // The mine tab: the first notice is a rank one; the mine ones after it still show.
    tap(panel->GetChilderByName("goldmine_btn"));
    EXPECT_EQ(panel->getFilter(), "mine");
    // The page size applies to the filtered list: of the six mine notices, 1011 waits for the next
    // page.
    EXPECT_EQ(replaysOf(panel->shownNotices()), (std::vector<int>{1001, 1003, 1005, 1007, 1009}));
    EXPECT_FALSE(panel->GetChilderByName("goldmine_btn")->isTouchEnabled());
    EXPECT_TRUE(panel->GetChilderByName("all_btn")->isTouchEnabled());
    // The prison tab has no button: every button is normal.
    panel->SetNewsTag(CNewsPanel::NEWS_TAG_PRISON);
    EXPECT_EQ(panel->cardCount(), 0u);
    EXPECT_TRUE(panel->GetChilderByName("goldmine_btn")->isTouchEnabled());
    // A tag that is no tab falls back to all.
    panel->SetNewsTag(7);
    EXPECT_EQ(panel->getFilter(), "all");
    tap(panel->GetChilderByName("close_btn"));
    // After closing, the manager has no panel, so the local pointer must not be used again.
    EXPECT_EQ(news->GetNewsPanel(), nullptr);
}

TEST_F(ChatTest, CardsKeepTheirNoticesWhenAnAnswerArrives) {
    CNewsMgr* news = CNewsMgr::GetInst();
    news->RequestNews(true);
    answer(newsAnswer(8, 1000));
    news->ShowNativeNewsPanel(CNewsPanel::NEWS_TAG_ALL);
    CNewsPanel* panel = news->GetNewsPanel();
    ASSERT_NE(panel, nullptr);
    const std::vector<int> before = replaysOf(panel->shownNotices());
    EXPECT_EQ(before, (std::vector<int>{1000, 1001, 1002, 1003, 1004}));
    // Newer notices arrive: the manager's list now starts with them.
    news->RequestNews(false);
    answer(newsAnswer(4, 5000, "mine"));
    // Makes sure the manager's list really moved; otherwise the unchanged cards below would prove
    // nothing.
    ASSERT_EQ(news->GetNewsData()->GetNewsData()[0].replay, 5000);
    EXPECT_EQ(replaysOf(panel->shownNotices()), before);
    // The second card's replay is its own notice's, not what sits at its index now.
    tap(panel->getCard(1)->findChildByName("replay_btn"));
    ASSERT_EQ(sent().size(), 1u);
    EXPECT_EQ(sent()[0].act, "get");
    EXPECT_EQ(sent()[0].mod, "replay");
    EXPECT_EQ(sent()[0].args, R"({"place":"mine","id":1001})");
    answer(R"({"code":7})");
    EXPECT_EQ(labelText(panel->getCard(1), "news_info_tx"), panel->shownNotices()[1].text);
    // The next page goes on where the list was, without repeats.
    auto* list = dynamic_cast<kv::ui::ScrollView*>(panel->GetChilderByName("news_sv"));
    list->jumpToBottom();
    EXPECT_EQ(replaysOf(panel->shownNotices()),
              (std::vector<int>{1000, 1001, 1002, 1003, 1004, 1005, 1006, 1007}));
    // Choosing a tab again takes the new notices in.
    panel->SetNewsTag(CNewsPanel::NEWS_TAG_ALL);
    EXPECT_EQ(panel->shownNotices()[0].replay, 5000);
}

TEST_F(ChatTest, PanelOpenedBeforeTheFirstAnswerFillsWhenItComes) {
    CNewsMgr* news = CNewsMgr::GetInst();
    news->ShowNativeNewsPanel(CNewsPanel::NEWS_TAG_ALL);
    CNewsPanel* panel = news->GetNewsPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->cardCount(), 0u);
    news->RequestNews(true);
    answer(newsAnswer(3, 1000));
    // Cards keep their notices when an answer arrives, but a panel that has none yet takes the
    // first answer in without a tab being chosen.
    EXPECT_EQ(panel->cardCount(), 3u);
}

}  // namespace
