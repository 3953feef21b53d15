#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "devserver/GameProtocol.h"
#include "devserver/PlayerStore.h"
#include "engine/json/JsonDocument.h"

namespace kvdev {

// A player the server makes up: it talks in the world channel every `period` seconds (at the
// seconds where (t + offset) % period == 0); legion members also talk in the legion and now
// and then post a red bag there; the herald also speaks through the loudspeaker.
struct SimulatedPlayer {
    int uid = 0;
    std::string name;
    int period = 30;
    int offset = 0;
    bool legion = false;
    bool herald = false;
};

// The chat channels the feed carries.
enum class ChatChannel { World = 0, Legion = 1, Headline = 2 };

// The world's talk and news: what every player said, the simulated players' lines and red
// bags, and each player's news (plunders of their mine, rank changes, legion news). The world
// moves on with the server clock each time someone asks for the feed. Thread-safe.
class ChatWorld {
public:
    // The default cast: three simulated players (two of them in the player's legion).
    ChatWorld();
    void setPlayers(std::vector<SimulatedPlayer> players);
    const std::vector<SimulatedPlayer>& players() const { return players_; }

    // A line a player sent; it reaches the others' feeds, never the sender's.
    void say(ChatChannel channel, int uid, const std::string& name, const std::string& content,
             int64_t now);
    // A red bag posted into the legion channel; its id.
    int postRedBag(int uid, const std::string& name, kv::JsonDocument awards, int64_t now);
    // A notice for one player's news (an entry of "messages").
    void addNotice(int uid, kv::JsonDocument entry);
    // What the player has not been sent yet, as the "data" of "get"/"message": "ims",
    // "legiontalks", "headlines", "chat_red_bag", "messages" and "legion_war". With `all` the
    // recent lines and all the player's news come again. Legion talk and red bags only with
    // `legion`.
    kv::JsonDocument feed(int uid, bool legion, bool all, int64_t now);

    // Opens a red bag for the player: 0 and its awards, kCodeUnknownRedBag or
    // kCodeRedBagOpened.
    int openRedBag(int uid, int id, kv::JsonDocument& awards);

    // How the simulation seeds a player's news: a replay id for a battle of `place`
    // (default: counting from 1 per place).
    void setReplayRecorder(std::function<int(const std::string& place)> recorder);

    // Lines and news kept: the newest kKeepLines per channel, kBacklog of them sent with `all`.
    static constexpr size_t kKeepLines = 200;
    static constexpr size_t kBacklog = 10;
    // How far back the simulation starts on the first ask, and how much it catches up at most.
    static constexpr int64_t kHistorySeconds = 90;
    static constexpr int64_t kMaxCatchUp = 3600;
    // A new notice in each player's news every kNewsPeriod seconds.
    static constexpr int64_t kNewsPeriod = 240;

private:
    struct Line {
        int64_t seq = 0;
        int uid = 0;
        std::string name;
        std::string content;
    };
    struct RedBag {
        int64_t seq = 0;
        int id = 0;
        int uid = 0;
        std::string name;
        kv::JsonDocument awards;
        std::set<int> openedBy;
    };
    struct Reader {
        bool seeded = false;
        int64_t seenLine = 0;
        size_t seenNotices = 0;
        size_t seenWars = 0;
        int64_t nextNotice = 0;
        int noticeTurn = 0;
        std::vector<kv::JsonDocument> notices;
        std::vector<kv::JsonDocument> wars;
    };

    // With the lock held.
    void simulate(int64_t now);
    void speak(const SimulatedPlayer& p, int64_t t);
    void addLine(ChatChannel channel, int uid, const std::string& name, const std::string& content);
    void seedNews(int uid, Reader& reader, int64_t now);
    void moveNews(Reader& reader, int64_t now);
    int replayId(const std::string& place);
    kv::JsonDocument mineNotice(const SimulatedPlayer& by, int succ, int flag, int gold,
                                int64_t time);
    kv::JsonDocument rankNotice(const SimulatedPlayer& by, int succ, int flag, int rank,
                                int64_t time);

    mutable std::mutex mutex_;
    std::vector<SimulatedPlayer> players_;
    std::map<ChatChannel, std::vector<Line>> lines_;
    std::vector<RedBag> bags_;
    std::map<int, Reader> readers_;
    std::function<int(const std::string&)> recorder_;
    std::map<std::string, int> replayIds_;
    int64_t seq_ = 0;
    int64_t simulatedTo_ = 0;  // 0: not started
    int nextBag_ = 1;
    int turn_ = 0;
};

constexpr int kCodeBadChatLine = 7;    // no "name" or "content" text, or a wrong "key"
constexpr int kCodeNoSpeaker = 8;      // no small speaker (world) or loudspeaker (headline)
constexpr int kCodeUnknownRedBag = 9;  // no red bag of that id
constexpr int kCodeRedBagOpened = 10;  // the player opened it already
constexpr int kSmallSpeakerItem = 38;  // material ids
constexpr int kLoudSpeakerItem = 39;

// "get"/"message" {"legion", "all"}: {"args": {"all"}, "data": <the player's feed>}.
// "im"/"message" {"name", "content", "key"} uses up a small speaker, "headline"/"message"
// {"name", "content"} a loudspeaker, "legiontalk"/"message" {"name", "content"} nothing; each
// answers {"args": {"name", "content"}} and passes the line on to the other players.
// "open_chat_bag"/"redbag" {"id"}: {"args": {"id"}, "data": {"awards": [...]}}, once per player.
void registerChatHandlers(GameProtocol& protocol, const std::shared_ptr<ChatWorld>& world,
                          const std::shared_ptr<PlayerStore>& players);

}  // namespace kvdev
