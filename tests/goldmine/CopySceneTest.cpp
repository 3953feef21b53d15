// Replays of recorded battles: the request, the answers that play, and the ones that do not.
#include <gtest/gtest.h>

#include "Classes/battle/BattleData.h"
#include "Classes/copyscene/CopySceneHooks.h"
#include "Classes/copyscene/CopySceneMgr.h"
#include "Classes/data/LocalText.h"
#include "tests/goldmine/GoldmineFixture.h"

namespace {

// Drives the replay manager from request to outcome: doReplay posts a place and an id, answer()
// feeds back a body, and the tests look at what was played, whether the news panel hook ran,
// whether the awards were cleared and which message box is up. SetUp plants one award and a
// counting hook, so both a change and the lack of one can be seen.
class CopySceneTest : public minetest::MineTest {
protected:
    void SetUp() override {
        MineTest::SetUp();
        CopySceneHooks::instance().closeNewsPanel = [this] { ++newsClosed; };
        CBattleData::getInst()->updateAwardView(R"([["user","gold",500]])");
        auto text = kv::FileSystem::instance().readText("battle/short.json");
        ASSERT_TRUE(text.has_value());
        report = *text;
    }
    void TearDown() override {
        CCopySceneMgr::purgeInstance();
        // The hook captures this fixture and the hooks object is a singleton, so it must be reset
        // before the fixture goes away.
        CopySceneHooks::instance().reset();
        CBattleData::getInst()->clearAwardView();
        MineTest::TearDown();
    }
    // A replay answer whose "data" is `data`.
    static std::string answerWith(const std::string& data) {
        // The data is spliced in unquoted, so it must already be valid JSON text.
        return R"({"code":0,"act":"get","mod":"replay","data":)" + data + "}";
    }
    std::string battleData() const {
        kv::JsonDocument data = kv::JsonDocument::object();
        // The report travels as a string inside the data, JSON within JSON; setString does the
        // escaping.
        data.setString("battle", report);
        return data.toString();
    }

    std::string report;
    int newsClosed = 0;
};

TEST_F(CopySceneTest, ReplayAsksForPlaceAndIdAndPlaysTheAnswer) {
    CCopySceneMgr::getInst()->doReplay(nullptr, 5);
    EXPECT_TRUE(sent().empty());

    // The place is outside text: it stays one JSON string whatever it holds.
    CCopySceneMgr::getInst()->doReplay("arena\",\"id\":1,\"x\":\"", 101);
    auto out = sent();
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].act, "get");
    EXPECT_EQ(out[0].mod, "replay");
    EXPECT_EQ(out[0].args.memberNames(), (std::vector<std::string>{"place", "id"}));
    EXPECT_EQ(out[0].args.getString("place"), "arena\",\"id\":1,\"x\":\"");
    EXPECT_EQ(out[0].args.getInt("id"), 101);

    answer(answerWith(battleData()));
    EXPECT_EQ(played, (std::vector<std::string>{"2 999 Liu Bei"}));
    EXPECT_EQ(newsClosed, 1);
    EXPECT_TRUE(CBattleData::getInst()->GetAwards().empty());
    EXPECT_EQ(box(), "");
}

TEST_F(CopySceneTest, RefusedOrEmptyAnswersChangeNothing) {
    // A refusal with code 8, then a success code with no data at all. Both rounds share one
    // fixture, so the second also relies on the first having left the award in place.
    for (const char* body : {R"({"code":8,"desc":"no such battle","act":"get","mod":"replay"})",
                             R"({"code":0,"act":"get","mod":"replay"})"}) {
        CCopySceneMgr::getInst()->doReplay("arena", 999);
        answer(body);
        EXPECT_TRUE(played.empty()) << body;
        EXPECT_EQ(newsClosed, 0) << body;
        EXPECT_EQ(CBattleData::getInst()->GetAwards().size(), 1u) << body;
        EXPECT_EQ(box(), "") << body;
    }
}

TEST_F(CopySceneTest, AnswerWithoutAPlayableBattleShowsAMessage) {
    const std::string missing = getLocalStringValue("E_STR_REPLAY_NOT_FOUND");
    // If the lookup merely echoed the key, the comparison below could pass without any real text.
    ASSERT_NE(missing, "E_STR_REPLAY_NOT_FOUND");
    // In turn: no battle, a string that is not JSON, a string holding an empty object, and a
    // number instead of a string.
    for (const char* data :
         {R"({})", R"({"battle":"not json"})", R"({"battle":"{}"})", R"({"battle":7})"}) {
        CCopySceneMgr::getInst()->doReplay("arena", 3);
        answer(answerWith(data));
        EXPECT_TRUE(played.empty()) << data;
        EXPECT_EQ(box(), missing) << data;
        // Closed so that the next round cannot pass on this round's message.
        CMessageBox::GetInst()->Hide();
    }
}

TEST_F(CopySceneTest, ScriptsAskForReplays) {
    run("CCopySceneMgr:getInst():doReplay(nil, 4)");
    EXPECT_TRUE(sent().empty());
    run("CCopySceneMgr:getInst():doReplay('tower', 7)");
    auto out = sent();
    ASSERT_EQ(out.size(), 1u);
    // Comparing the whole text also pins the member order and keeps the id a number.
    EXPECT_EQ(out[0].args.toString(), R"({"place":"tower","id":7})");
}

}  // namespace
