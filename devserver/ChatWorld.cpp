/*
 * Keeps a chat world moving by catching up on elapsed seconds when a request comes in. say,
 * postRedBag and feed first run simulate, which lets the simulated players speak for the seconds
 * since the last run. Lines and red bags draw their numbers from one shared counter, and feed
 * sends a reader what lies above the number it had reached. The private helpers run with the mutex
 * already held and must not lock it again. registerChatHandlers turns protocol requests into calls
 * on this world.
 */
#include "devserver/ChatWorld.h"

#include <algorithm>

#include "devserver/LogText.h"
#include "devserver/NewsEntries.h"
#include "engine/log/Log.h"

namespace kvdev {

namespace {

// What the simulated players say, in turn.
constexpr const char* kPhrases[] = {
    "Anyone up for the tower tonight?",
    "The gold mine by the river is under truce again.",
    "Recruiting for the legion: level 10 and up.",
    "Who raided my mine? Show yourself!",
    "Cao Cao's cavalry is no match for our spears.",
    "Selling iron ore, ask me.",
    "Good luck in the arena, everyone.",
    "The farm gives more food after the upgrade.",
    "Long live the Han!",
    "Meet at the east gate.",
    "What is long divided must unite.",
};
constexpr size_t kPhraseCount = sizeof kPhrases / sizeof kPhrases[0];

constexpr const char* kLegionName = "Peach Garden";

}  // namespace

ChatWorld::ChatWorld() {
    // With period 17 and offset 3 the first player speaks at t = 14, 31, 48 and so on. The periods
    // are different primes, so all three speak in the same second just once in 11339 seconds.
    players_ = {
        {9001, "Zhang Yide", 17, 3, true, false},
        {9002, "Guan Yunchang", 23, 11, true, true},
        {9003, "Zhou Gongjin", 29, 5, false, true},
    };
}

void ChatWorld::setPlayers(std::vector<SimulatedPlayer> players) {
    std::lock_guard<std::mutex> lock(mutex_);
    players_ = std::move(players);
}

void ChatWorld::setReplayRecorder(std::function<int(const std::string&)> recorder) {
    std::lock_guard<std::mutex> lock(mutex_);
    recorder_ = std::move(recorder);
}

int ChatWorld::replayId(const std::string& place) {
    // The recorder runs while the mutex is held, so one that calls back into a locking method of
    // this world would deadlock.
    if (recorder_) return recorder_(place);
    return ++replayIds_[place];
}

void ChatWorld::addLine(ChatChannel channel, int uid, const std::string& name,
                        const std::string& content) {
    std::vector<Line>& list = lines_[channel];
    // The number is shared by the three channels and the red bags, so one seenLine per reader is
    // enough to tell old from new.
    list.push_back({++seq_, uid, name, content});
    // One line goes in per call, so dropping one from the front holds the channel at kKeepLines. A
    // reader who stays away too long misses the dropped lines.
    if (list.size() > kKeepLines) list.erase(list.begin());
}

void ChatWorld::say(ChatChannel channel, int uid, const std::string& name,
                    const std::string& content, int64_t now) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Catching up first gives the simulated lines of earlier seconds lower numbers than this one,
    // which keeps the channel in time order.
    simulate(now);
    addLine(channel, uid, name, content);
}

int ChatWorld::postRedBag(int uid, const std::string& name, kv::JsonDocument awards, int64_t now) {
    std::lock_guard<std::mutex> lock(mutex_);
    simulate(now);
    RedBag bag;
    // seq decides whether a reader has seen the bag; id, counted separately, is what a player
    // names to open it.
    bag.seq = ++seq_;
    bag.id = nextBag_++;
    bag.uid = uid;
    bag.name = name;
    // Anything but an array becomes an empty array, so whoever opens the bag gets an array in any
    // case.
    bag.awards = awards.isArray() ? std::move(awards) : kv::JsonDocument::array();
    bags_.push_back(std::move(bag));
    return bags_.back().id;
}

void ChatWorld::addNotice(int uid, kv::JsonDocument entry) {
    std::lock_guard<std::mutex> lock(mutex_);
    // This creates the reader if the uid is new but leaves it unseeded, so the starter news is
    // appended behind this notice at the first feed.
    readers_[uid].notices.push_back(std::move(entry));
}

// The turn counter is shared by the whole cast and picks both the phrase and the extras. On turn
// 36 a legion herald says phrase 3 (36 % 11) in the world channel, repeats it in the legion and as
// a headline, and posts a red bag of 110 gold (36 % 5 is 1, 36 % 7 is 1).
void ChatWorld::speak(const SimulatedPlayer& p, int64_t t) {
    const int turn = turn_++;
    const std::string phrase = kPhrases[static_cast<size_t>(turn) % kPhraseCount];
    addLine(ChatChannel::World, p.uid, p.name, phrase);
    if (p.legion && turn % 2 == 0) addLine(ChatChannel::Legion, p.uid, p.name, phrase);
    if (p.herald && turn % 3 == 0)
        addLine(ChatChannel::Headline, p.uid, p.name, "Hear ye: " + phrase);
    // A red bag from a legion member now and then, and a system headline.
    if (p.legion && turn % 5 == 1) {
        kv::JsonDocument awards = kv::JsonDocument::array();
        kv::JsonValue gold = awards.appendArray();
        gold.appendString("user");
        gold.appendString("gold");
        gold.appendInt(100 + 10 * (turn % 7));
        RedBag bag;
        bag.seq = ++seq_;
        bag.id = nextBag_++;
        bag.uid = p.uid;
        bag.name = p.name;
        bag.awards = std::move(awards);
        bags_.push_back(std::move(bag));
    }
    // The time shown is the hour of day in t: 50400 / 3600 gives "14:00". Uid 0 keeps the line
    // from being filtered out as a player's own.
    if (turn % 7 == 3)
        addLine(ChatChannel::Headline, 0, "System",
                "The realm's arena opens at " + std::to_string((t / 3600) % 24) + ":00.");
}

void ChatWorld::simulate(int64_t now) {
    // The first call starts in the past so that the first reader finds some talk. At now = 1000 it
    // plays seconds 911 to 1000, in which a player with period 17 and offset 3 speaks six times,
    // from 915 to 1000.
    if (simulatedTo_ == 0) simulatedTo_ = now - kHistorySeconds;
    // After a longer pause the older seconds are skipped, which bounds the loop below to
    // kMaxCatchUp rounds.
    if (now - simulatedTo_ > kMaxCatchUp) simulatedTo_ = now - kMaxCatchUp;
    for (int64_t t = simulatedTo_ + 1; t <= now; ++t) {
        for (const SimulatedPlayer& p : players_) {
            // The test for a positive period comes first because a period of 0 would divide by
            // zero; such a player stays silent.
            if (p.period > 0 && (t + p.offset) % p.period == 0) speak(p, t);
        }
    }
    // The mark never moves back, so a clock that steps backwards does not make seconds play twice.
    if (now > simulatedTo_) simulatedTo_ = now;
}

kv::JsonDocument ChatWorld::mineNotice(const SimulatedPlayer& by, int succ, int flag, int gold,
                                       int64_t time) {
    // Building a notice uses up a replay id, so call this once per entry that is kept.
    return mineNewsEntry(by.name, by.uid, succ, flag, gold, -gold, time, replayId("mine"));
}

kv::JsonDocument ChatWorld::rankNotice(const SimulatedPlayer& by, int succ, int flag, int rank,
                                       int64_t time) {
    kv::JsonDocument e = kv::JsonDocument::object();
    e.setString("type", "rank");
    e.setString("name", by.name);
    e.setInt("uid", by.uid);
    e.setInt("succ", succ);
    e.setInt("flag", flag);
    e.setInt("rank", rank);
    e.setInt64("time", time);
    e.setInt("replay", replayId("rank"));
    return e;
}

// A new reader's news: a raid on its mine, a defended attack and an arena defeat.
void ChatWorld::seedNews(int uid, Reader& reader, int64_t now) {
    (void)uid;
    reader.seeded = true;
    if (players_.empty()) return;
    const SimulatedPlayer& a = players_[0];
    // With a cast of one, the same player stands in for both attackers.
    const SimulatedPlayer& b = players_[players_.size() > 1 ? 1 : 0];
    // The entries go in oldest first, 1500, 900 and 600 seconds back, because feed sends them in
    // stored order.
    reader.notices.push_back(mineNotice(b, 0, 0, 40, now - 1500));
    reader.notices.push_back(rankNotice(a, 1, 0, 2, now - 900));
    reader.notices.push_back(mineNotice(a, 1, 0, 150, now - 600));
    kv::JsonDocument war = kv::JsonDocument::object();
    war.setString("name", kLegionName);
    war.setString("enemy", "Wu Guard");
    war.setInt("succ", 1);
    war.setInt64("time", now - 300);
    reader.wars.push_back(std::move(war));
    reader.nextNotice = now + kNewsPeriod;
}

void ChatWorld::moveNews(Reader& reader, int64_t now) {
    if (players_.empty()) return;
    int guard = 0;
    // Notices carry the time they were due, not the time of the request. One call adds at most 16:
    // if the next notice was due 4800 seconds ago, 21 are owed, and 16 come now and 5 with the
    // next feed.
    while (reader.nextNotice <= now && guard++ < 16) {
        const SimulatedPlayer& p =
            players_[static_cast<size_t>(reader.noticeTurn) % players_.size()];
        const int64_t t = reader.nextNotice;
        // Even turns report a plundered mine with a growing amount (60 at turn 0, 80 at turn 2),
        // odd turns a rank change.
        if (reader.noticeTurn % 2 == 0)
            reader.notices.push_back(mineNotice(p, 1, 0, 60 + 10 * reader.noticeTurn, t));
        else
            reader.notices.push_back(rankNotice(p, 0, 1, 1, t));
        ++reader.noticeTurn;
        reader.nextNotice += kNewsPeriod;
    }
}

kv::JsonDocument ChatWorld::feed(int uid, bool legion, bool all, int64_t now) {
    std::lock_guard<std::mutex> lock(mutex_);
    simulate(now);
    Reader& reader = readers_[uid];
    if (!reader.seeded) seedNews(uid, reader, now);
    moveNews(reader, now);

    kv::JsonDocument data = kv::JsonDocument::object();
    // Numbers start at 1, so 0 lets through whatever is still kept.
    const int64_t seen = all ? 0 : reader.seenLine;
    auto listOut = [&](const char* key, ChatChannel channel) {
        kv::JsonValue out = data.setArray(key);
        const std::vector<Line>& list = lines_[channel];
        std::vector<const Line*> picked;
        // The reader's own lines are dropped before the backlog is cut, so the kBacklog lines are
        // ones by others.
        for (const Line& l : list)
            if (l.seq > seen && l.uid != uid) picked.push_back(&l);
        if (all && picked.size() > kBacklog)
            picked.erase(picked.begin(), picked.end() - static_cast<std::ptrdiff_t>(kBacklog));
        for (const Line* l : picked) {
            kv::JsonValue e = out.appendObject();
            e.setInt("uid", l->uid);
            e.setString("name", l->name);
            e.setString("content", l->content);
        }
    };
    listOut("ims", ChatChannel::World);
    listOut("headlines", ChatChannel::Headline);
    if (legion) {
        listOut("legiontalks", ChatChannel::Legion);
        kv::JsonValue bags = data.setObject("chat_red_bag");
        for (const RedBag& bag : bags_) {
            // Opened bags and the reader's own stay out even with all set, since seen is then 0
            // but the other two tests still apply.
            if (bag.seq <= seen || bag.uid == uid || bag.openedBy.count(uid)) continue;
            kv::JsonValue e = bags.setObject(std::to_string(bag.id));
            e.setInt("uid", bag.uid);
            e.setString("name", bag.name);
        }
    }
    kv::JsonValue messages = data.setArray("messages");
    for (size_t i = all ? 0 : reader.seenNotices; i < reader.notices.size(); ++i)
        messages.appendValue(reader.notices[i]);
    kv::JsonValue wars = data.setArray("legion_war");
    if (legion)
        for (size_t i = all ? 0 : reader.seenWars; i < reader.wars.size(); ++i)
            wars.appendValue(reader.wars[i]);
    // The marks move only after the lists are built, or the new entries would count as seen.
    // seenLine covers every channel, so legion talk left out of this answer comes later only with
    // all; seenWars waits until a legion request has sent the wars.
    reader.seenLine = seq_;
    reader.seenNotices = reader.notices.size();
    if (legion) reader.seenWars = reader.wars.size();
    return data;
}

int ChatWorld::openRedBag(int uid, int id, kv::JsonDocument& awards) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (RedBag& bag : bags_) {
        if (bag.id != id) continue;
        // insert tests and records the opening in one step, and a refused call leaves awards
        // untouched.
        if (!bag.openedBy.insert(uid).second) return kCodeRedBagOpened;
        // The awards are copied, not moved, because the bag stays for other players to open.
        awards = bag.awards;
        return 0;
    }
    return kCodeUnknownRedBag;
}

// --- handlers

namespace {

kv::JsonDocument refusal(int code, const char* desc) {
    kv::JsonDocument doc = kv::JsonDocument::object();
    doc.setInt("code", code);
    doc.setString("desc", desc);
    return doc;
}

kv::JsonDocument echoLine(const std::string& name, const std::string& content) {
    kv::JsonDocument doc = kv::JsonDocument::object();
    kv::JsonValue args = doc.setObject("args");
    args.setString("name", name);
    args.setString("content", content);
    return doc;
}

}  // namespace

void registerChatHandlers(GameProtocol& protocol, const std::shared_ptr<ChatWorld>& world,
                          const std::shared_ptr<PlayerStore>& players) {
    // The handlers share ownership of world and players but hold the protocol by plain pointer, so
    // it must stay at this address as long as they can run.
    GameProtocol* server = &protocol;
    protocol.registerHandler("get", "message", [world, server](const Request& r) {
        const int all = r.args.getInt("all", 0) != 0 ? 1 : 0;
        const bool legion = r.args.getInt("legion", 0) != 0;
        kv::JsonDocument doc = kv::JsonDocument::object();
        doc.setObject("args").setInt("all", all);
        kv::JsonDocument data = world->feed(r.uid, legion, all != 0, server->now());
        doc.setValue("data", data);
        return doc;
    });
    // One handler for the three channels: which item a line costs, and whether it needs the
    // login key.
    struct Send {
        const char* act;
        ChatChannel channel;
        int item;  // 0: free
        bool key;
    };
    for (const Send& s : {Send{"im", ChatChannel::World, kSmallSpeakerItem, true},
                          Send{"legiontalk", ChatChannel::Legion, 0, false},
                          Send{"headline", ChatChannel::Headline, kLoudSpeakerItem, false}}) {
        // s is captured by value because the table it comes from is gone once the loop ends.
        protocol.registerHandler(s.act, "message", [world, players, server, s](const Request& r) {
            kv::JsonValue name = r.args.get("name");
            kv::JsonValue content = r.args.get("content");
            if (!name.isString() || !content.isString() || content.asStringView().empty())
                return refusal(kCodeBadChatLine, "name and content texts wanted");
            if (s.key && r.args.getString("key") != r.authKey)
                return refusal(kCodeBadChatLine, "the key is not the session's");
            // Taking the speaker is the last check, so a line refused for its texts or its key
            // costs nothing.
            if (s.item != 0 && !players->useMaterial(r.uid, s.item))
                return refusal(kCodeNoSpeaker, "no speaker left");
            world->say(s.channel, r.uid, name.asString(), content.asString(), server->now());
            kv::log("devserver: %s line from uid %d: %s", s.act, r.uid,
                    logText(content.asString()).c_str());
            // feed leaves out the sender's own lines, so this echo is what carries the line back
            // to them.
            return echoLine(name.asString(), content.asString());
        });
    }
    protocol.registerHandler("open_chat_bag", "redbag", [world](const Request& r) {
        kv::JsonValue id = r.args.get("id");
        // A missing or non-integer id gets the same code as an unknown bag.
        if (!id.isInt()) return refusal(kCodeUnknownRedBag, "no red bag id");
        kv::JsonDocument awards;
        const int code = world->openRedBag(r.uid, id.asInt(), awards);
        if (code == kCodeRedBagOpened) return refusal(code, "red bag opened already");
        if (code != 0) return refusal(code, "no such red bag");
        kv::JsonDocument doc = kv::JsonDocument::object();
        doc.setObject("args").setInt("id", id.asInt());
        doc.setObject("data").setValue("awards", awards);
        return doc;
    });
}

}  // namespace kvdev
