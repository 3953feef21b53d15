// The chat and the news against the development server on loopback: simulated players, the
// player's own lines, red bags and the news the world makes.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>

#include "devserver/DevServer.h"
#include "tests/chat/ChatFixture.h"

namespace {

constexpr int64_t kStart = 1767002400;

class ChatServerTest : public chattest::ChatTest {
protected:
    void SetUp() override {
        ChatTest::SetUp();
        stopRecording();
        kvdev::Config config;
        config.worldDir = KV_SOURCE_DIR "/devserver/world";
        config.stimeWindow = 0;
        server_ = std::make_unique<kvdev::DevServer>(config);
        server_->protocol().setClock([this] { return now.load(); });
        ASSERT_TRUE(server_->start());
        server_->protocol().addSession({chattest::kUid, "open-42", chattest::kAuthKey, 1700000000});
        CGlobalData::GetInst()->setGameServerUrl(server_->gameUrl());
        client_ = std::make_unique<kv::HttpClient>();
        CMessageMgr::setHttpClient(client_.get());
        CUserdata::GetInst()->setServerTime(int(kStart));
        CNewsMgr::GetInst()->registerNewsReader(chat());
    }
    void TearDown() override {
        CChatMgr::purgeInstance();
        CNewsMgr::purgeInstance();
        CMessageMgr::purgeInstance();
        client_->shutdown();
        CMessageMgr::setHttpClient(nullptr);
        client_.reset();
        server_->stop();
        ChatTest::TearDown();
    }
    // Plays frames until `done` or a generous limit (a hang fails the test, not the suite).
    void pumpUntil(const std::function<bool()>& done, int limitMs = 10000) {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
        while (!done() && std::chrono::steady_clock::now() < end) {
            client_->waitForAnswers(std::chrono::milliseconds(10));
            kv::Director::instance().mainLoop(1.0f / 60);
        }
    }
    void settle() {
        pumpUntil([] { return CMessageMgr::GetInst()->isReady(); });
    }
    void fetchNews(bool all) {
        CNewsMgr* news = CNewsMgr::GetInst();
        news->RequestNews(all);
        pumpUntil([news] { return news->requestManager()->isReady(); });
    }
    size_t pending(int channel) { return chat()->pendingLines(channel).size(); }

    std::atomic<int64_t> now{kStart};
    std::unique_ptr<kvdev::DevServer> server_;
};

TEST_F(ChatServerTest, SimulatedPlayersTalkNowAndThen) {
    fetchNews(true);
    // The first ask brings the last minute and a half of the world: every channel has lines.
    const size_t world = pending(E_CHAT_CHANNEL_WORLD);
    EXPECT_GT(world, 0u);
    EXPECT_GT(pending(E_CHAT_CHANNEL_LEGION), 0u);
    EXPECT_GT(pending(E_CHAT_CHANNEL_LOUDSPEAKER) + pending(E_CHAT_CHANNEL_SYSTEM), 0u);
    for (const ST_ChatData& line : chat()->pendingLines(E_CHAT_CHANNEL_WORLD))
        EXPECT_NE(line.uid, chattest::kUid);
    // Nothing new within the same second; a minute later, new lines and none again.
    fetchNews(false);
    EXPECT_EQ(pending(E_CHAT_CHANNEL_WORLD), world);
    now += 60;
    fetchNews(false);
    const size_t later = pending(E_CHAT_CHANNEL_WORLD);
    EXPECT_GT(later, world);
    // Three players with periods 17, 23 and 29 s: about 2 + 2 + 2 lines a minute.
    EXPECT_LE(later - world, 9u);
}

TEST_F(ChatServerTest, WorldLineGoesOutMaskedAndReachesTheOthers) {
    CChatMainPanel* panel = openWindow();
    ASSERT_NE(panel, nullptr);
    panel->getInput()->setText("down with the sillyword");
    panel->send();
    settle();
    // The answer: the server's clock and the masked text; one small speaker less on both sides.
    ASSERT_EQ(chat()->shownLines(E_CHAT_CHANNEL_WORLD).size(), 1u);
    const ST_ChatData& line = chat()->shownLines(E_CHAT_CHANNEL_WORLD)[0];
    EXPECT_EQ(line.time, int(kStart));
    EXPECT_EQ(line.content, "down with the *********");
    EXPECT_EQ(PlayerCore::getMaterialCount(CChatMgr::kSmallSpeaker), 2);
    EXPECT_EQ(server_->players().materialCount(chattest::kUid, kvdev::kSmallSpeakerItem), 2);
    EXPECT_EQ(labelText(panel->GetRawPanel(), "number_tx"), "2/1");
    // Another player hears it; the sender's own feed does not bring it back.
    kv::JsonDocument other = server_->chat().feed(43, false, false, now);
    bool heard = false;
    for (size_t i = 0; i < other.getArray("ims").size(); ++i)
        heard = heard || other.getArray("ims").at(i).getString("content") == line.content;
    EXPECT_TRUE(heard);
    kv::JsonDocument mine = server_->chat().feed(chattest::kUid, false, true, now);
    for (size_t i = 0; i < mine.getArray("ims").size(); ++i)
        EXPECT_NE(mine.getArray("ims").at(i).getInt("uid"), chattest::kUid);
}

TEST_F(ChatServerTest, ASendTheServerRefusesChangesNothing) {
    // The server's copy holds no small speaker any more; the client still counts three.
    while (server_->players().useMaterial(chattest::kUid, kvdev::kSmallSpeakerItem)) {
    }
    CChatMainPanel* panel = openWindow();
    panel->getInput()->setText("hello");
    panel->send();
    settle();
    EXPECT_TRUE(chat()->shownLines(E_CHAT_CHANNEL_WORLD).empty());
    EXPECT_EQ(PlayerCore::getMaterialCount(CChatMgr::kSmallSpeaker), 3);
    EXPECT_EQ(panel->getInput()->getStringValue(), "hello");
}

TEST_F(ChatServerTest, RedBagsOpenOncePerPlayer) {
    kv::JsonDocument awards = kv::JsonDocument::parse(R"([["user","gold",120]])");
    const int id = server_->chat().postRedBag(9001, "Zhang Yide", awards, now);
    fetchNews(false);
    bool listed = false;
    for (const ST_ChatData& l : chat()->pendingLines(E_CHAT_CHANNEL_LEGION))
        listed = listed || (l.kind == E_CHAT_LINE_RED_BAG && l.id == id);
    EXPECT_TRUE(listed);
    calls();
    const int gold = PlayerCore::getGoldValue();
    chat()->openChatRedBag(id);
    settle();
    EXPECT_EQ(PlayerCore::getGoldValue(), gold + 120);
    EXPECT_EQ(calls(), "redbagAwardPanel user.gold:120");
    // Again: refused, nothing granted; another player still gets it.
    chat()->openChatRedBag(id);
    settle();
    EXPECT_EQ(PlayerCore::getGoldValue(), gold + 120);
    kv::JsonDocument got;
    EXPECT_EQ(server_->chat().openRedBag(43, id, got), 0);
    EXPECT_EQ(server_->chat().openRedBag(43, id, got), kvdev::kCodeRedBagOpened);
    EXPECT_EQ(server_->chat().openRedBag(43, 999, got), kvdev::kCodeUnknownRedBag);
    // An opened bag is not offered to that player again.
    fetchNews(true);
    for (const ST_ChatData& l : chat()->pendingLines(E_CHAT_CHANNEL_LEGION))
        if (l.kind == E_CHAT_LINE_RED_BAG) EXPECT_NE(l.id, id);
}

TEST_F(ChatServerTest, TheWorldsNewsReachesThePlayer) {
    fetchNews(true);
    CNewsData* news = CNewsMgr::GetInst()->GetNewsData();
    ASSERT_NE(news, nullptr);
    const std::vector<SNewsData>& list = news->GetNewsData();
    ASSERT_EQ(list.size(), 3u);
    // Newest first: the raid on the player's mine ten minutes ago, the arena, a held mine.
    EXPECT_EQ(list[0].type, "mine");
    EXPECT_EQ(list[0].text, "Zhang Yide raided your mine and seized 150 gold.");
    EXPECT_EQ(list[1].text, "Zhang Yide challenged you: you lost and fell to rank 2.");
    EXPECT_EQ(list[2].text,
              "Guan Yunchang attacked your mine; your troops held it and kept 40 gold.");
    EXPECT_GT(list[0].replay, 0);
    // The news moves on with the clock; old notices are not sent twice.
    now += kvdev::ChatWorld::kNewsPeriod;
    fetchNews(false);
    EXPECT_EQ(news->GetNewsData().size(), 4u);
    EXPECT_EQ(kv::JsonDocument::parse(news->getNewsJsonData()).getArray("newsforlua").size(), 4u);
}

}  // namespace
