/*
 * Runs a shared grid of mine pits that players and made-up lords hold for gold. Time moves only
 * when a request arrives: getPage(), occupy(), occupyRandom() and leave() lock mutex_ and call
 * advance() before they look at a pit. A held pit is recorded twice, in pits_ and in the holder's
 * MinePlayer, and the two have to change together. Gold goes to the player store, and
 * mirrorIntoStore() then copies the mine record there. The helpers that expect the lock to be held
 * do not take it themselves.
 */
#include "devserver/GoldMines.h"

#include <algorithm>

#include "devserver/NewsEntries.h"
#include "engine/files/FileSystem.h"
#include "engine/log/Log.h"

namespace kvdev {

namespace {

constexpr const char* kLords[] = {"Cao Cao",  "Sun Quan",    "Yuan Shao", "Dong Zhuo", "Lu Bu",
                                  "Ma Teng",  "Gongsun Zan", "Liu Biao",  "Zhang Lu",  "Meng Huo",
                                  "Yuan Shu", "Tao Qian",    "Kong Rong", "Zhang Jiao"};
// An owner at or above this number is a lord: step() evicts only those, and advance() pays only
// owners below it. Player uids must therefore stay under 900000.
constexpr int kLordIds = 900000;  // lords' ids, far from the players'

// Each level adds a twentieth of the type's base rate. Multiplying before the integer division
// keeps the fraction: a base of 100 at level 10 gives 100 * 30 / 20 = 150.
int hourlyOf(int type, int level) {
    return kMineHourly[type] * (20 + level) / 20;
}

// A file that cannot be read and an empty file both give an empty string.
std::string readText(const std::string& path) {
    auto bytes = kv::FileSystem::readFile(path);
    if (!bytes) return {};
    return std::string(reinterpret_cast<const char*>(bytes->data()), bytes->size());
}

}  // namespace

// Pages 1 to 4 are their own type and the later ones share type 5. A page outside the range gives
// 0, which holding() treats as worth nothing.
int MinePageType(int page) {
    if (page >= 1 && page <= 4) return page;
    return page >= 5 && page <= kMinePages ? 5 : 0;
}

GoldMineWorld::GoldMineWorld(std::shared_ptr<PlayerStore> players,
                             std::shared_ptr<UserAccounts> accounts,
                             std::shared_ptr<ReplayBook> replays)
    : players_(std::move(players)), accounts_(std::move(accounts)), replays_(std::move(replays)) {}

void GoldMineWorld::setBattleReports(std::vector<std::string> reports) {
    std::lock_guard<std::mutex> lock(mutex_);
    reports_ = std::move(reports);
}

void GoldMineWorld::setNoticeSink(NoticeSink sink) {
    std::lock_guard<std::mutex> lock(mutex_);
    notices_ = std::move(sink);
}

// Gold in a pit is its output plus what has accrued since timer, kept between 0 and three hours'
// yield. At 150 an hour, an output of 40 and two hours held give 40 + 300 = 340, under the cap of
// 450. Output may be negative after a plunder, hence the lower bound.
int GoldMineWorld::holding(const MinePit& pit, int type, int64_t now) {
    if (pit.empty() || type < 1) return 0;
    const int hourly = hourlyOf(type, pit.level);
    const int64_t held = pit.output + (now - pit.timer) * hourly / 3600;
    return static_cast<int>(std::clamp<int64_t>(held, 0, 3 * int64_t(hourly)));
}

// Fills the world from a linear congruential generator, so the same starting dice_ and time give
// the same lords. Setting lastStep_ at the end keeps advance() from populating again.
void GoldMineWorld::populate(int64_t now) {
    for (int page = 1; page <= kMinePages; ++page) {
        for (int pos = 1; pos <= kMinePits; ++pos) {
            dice_ = dice_ * 1103515245u + 12345u;
            // An even value here leaves the pit empty.
            if ((dice_ >> 16) % 2 == 0) continue;
            MinePit& pit = pits_[page][pos];
            const int lord = static_cast<int>((dice_ >> 8) % std::size(kLords));
            // The id encodes the place: page 3, pit 7 gives 900307.
            pit.owner = kLordIds + page * 100 + pos;
            pit.name = kLords[lord];
            // On page 2 this gives levels 14 to 21, so later pages hold stronger lords.
            pit.level = 8 + page * 3 + static_cast<int>((dice_ >> 4) % 8);
            // Starts are spread over the seven hours before now, so the lords do not all reach the
            // hold limit at the same moment.
            pit.timer = now - static_cast<int64_t>((dice_ >> 12) % (7 * 3600));
            pit.output = static_cast<int>((dice_ >> 3) % 150);
            pit.headpic = std::to_string(10001 + lord % 2);
        }
    }
    lastStep_ = now;
}

// One change of the world: the step's pit gets a lord when empty, loses its lord when a lord
// holds it; a player's pit is left alone.
void GoldMineWorld::step(int64_t now) {
    // The counter alone picks the pit and the lord, so a given number of steps takes the same walk
    // through the pages. The + 1 matches the 1-based indexes of pits_.
    ++steps_;
    const int page = steps_ % kMinePages + 1;
    const int pos = (steps_ * 7) % kMinePits + 1;
    MinePit& pit = pits_[page][pos];
    if (pit.empty()) {
        const int lord = steps_ % static_cast<int>(std::size(kLords));
        // The values are positional: owner, level, timer, output, name and headpic.
        pit = MinePit{
            kLordIds + page * 100 + pos,     8 + page * 3 + steps_ % 8, now, 0, kLords[lord],
            std::to_string(10001 + lord % 2)};
    } else if (pit.owner >= kLordIds) {
        pit = MinePit{};
    }
}

// Brings the world up to now, first by playing the steps that are due and then by clearing pits
// held too long. The caller must hold mutex_.
void GoldMineWorld::advance(int64_t now) {
    if (lastStep_ == 0) populate(now);
    // At most 64 steps are played in one call. After a gap of 100 steps, 64 run and the line below
    // the loop drops the other 36 by moving lastStep_ to now.
    for (int n = 0; now - lastStep_ >= kMineStepSeconds && n < 64; ++n) {
        lastStep_ += kMineStepSeconds;
        step(lastStep_);
    }
    if (now - lastStep_ >= kMineStepSeconds) lastStep_ = now;
    for (int page = 1; page <= kMinePages; ++page) {
        for (int pos = 1; pos <= kMinePits; ++pos) {
            MinePit& pit = pits_[page][pos];
            if (pit.empty() || now - pit.timer < kMineHoldSeconds) continue;
            if (pit.owner < kLordIds) {
                MinePlayer& p = player(pit.owner);
                // The holder may not be the one asking, so the gold waits in pendingGold until
                // that player's next getPage(). It is worked out before the pit is cleared, which
                // would erase its timer and output.
                p.pendingGold += holding(pit, MinePageType(page), now);
                // Reset before mirroring, because mirrorIntoStore() takes a positive pos as a pit
                // still held.
                p.page = p.pos = p.level = -1;
                mirrorIntoStore(pit.owner, now);
            }
            pit = MinePit{};
        }
    }
}

// Indexing creates a default record for a uid seen for the first time, so callers need no check.
MinePlayer& GoldMineWorld::player(int uid) {
    return minePlayers_[uid];
}

// The player's record as the client's mine block reads it.
void GoldMineWorld::writeRecord(int uid, kv::JsonValue data) {
    const MinePlayer& p = player(uid);
    data.setInt("occupied", p.occupied);
    data.setInt("cash_occ", p.cashOcc);
    data.setInt("count_day", p.occupied + p.cashOcc);
    // "occupying" is written only while a pit is held; its absence tells the reader that there is
    // none.
    if (p.pos > 0) {
        kv::JsonValue occupying = data.setObject("occupying");
        occupying.setInt("id", p.page);
        occupying.setInt("level", p.level);
        occupying.setInt("pos", p.pos);
    }
}

// The store's "mine" block follows the world, so that the login and the city's prompt agree.
void GoldMineWorld::mirrorIntoStore(int uid, int64_t now) {
    kv::JsonDocument record = loginRecordLocked(uid);
    const MinePlayer& p = player(uid);
    // Without a held pit, page and pos can be -1, so the test also guards the array access.
    const int64_t since = p.pos > 0 ? pits_[p.page][p.pos].timer : 0;
    (void)now;
    players_->withPlayer(uid, [&](kv::JsonDocument& data) {
        // This replaces the whole block, so occupy_time has to be set after it.
        data.setValue("mine", record);
        data.getObject("mine").setInt64("occupy_time", since);
    });
}

// For callers that already hold mutex_; loginRecord() is the same with the lock taken.
kv::JsonDocument GoldMineWorld::loginRecordLocked(int uid) {
    kv::JsonDocument record = kv::JsonDocument::object();
    writeRecord(uid, record);
    record.setInt("cash", 0);
    return record;
}

kv::JsonDocument GoldMineWorld::loginRecord(int uid) {
    std::lock_guard<std::mutex> lock(mutex_);
    return loginRecordLocked(uid);
}

// Builds the part that mine answers share: the player's record, the pits of one page and the
// number of free pits on each page. The page must already be checked, as it indexes pits_
// directly.
kv::JsonDocument GoldMineWorld::answerFor(int uid, int page, int64_t now) {
    kv::JsonDocument data = kv::JsonDocument::object();
    writeRecord(uid, data);
    data.setInt("page", page);
    kv::JsonValue mines = data.setObject("mines");
    for (int pos = 1; pos <= kMinePits; ++pos) {
        const MinePit& pit = pits_[page][pos];
        kv::JsonValue m = mines.setObject(std::to_string(pos));
        m.setInt("owner", pit.owner);
        if (pit.empty()) continue;
        m.setInt("level", pit.level);
        m.setInt64("timer", pit.timer);
        // The output at the start of the occupation as the client counts it on.
        m.setInt("output", pit.output);
        m.setString("name", pit.name);
        m.setString("headpic", pit.headpic);
    }
    kv::JsonValue lefts = data.setObject("lefts");
    for (int p = 1; p <= kMinePages; ++p) {
        int free = 0;
        for (int pos = 1; pos <= kMinePits; ++pos) free += pits_[p][pos].empty() ? 1 : 0;
        lefts.setInt(std::to_string(p), free);
    }
    (void)now;
    return data;
}

kv::JsonDocument GoldMineWorld::getPage(int uid, int page, int64_t now) {
    std::lock_guard<std::mutex> lock(mutex_);
    advance(now);
    kv::JsonDocument doc = kv::JsonDocument::object();
    if (page < 1 || page > kMinePages) {
        doc.setInt("code", kCodeBadPit);
        doc.setString("desc", "no such page");
        return doc;
    }
    kv::JsonDocument data = answerFor(uid, page, now);
    MinePlayer& p = player(uid);
    // Pays the gold of a pit that ran out earlier. The amount goes into both the answer and the
    // store, and is then zeroed so that it is paid once.
    if (p.pendingGold != 0) {
        data.setInt("gold", p.pendingGold);
        players_->withPlayer(uid, [&](kv::JsonDocument& d) {
            kv::JsonValue status = d.getObject("status");
            status.setInt("gold", status.getInt("gold") + p.pendingGold);
        });
        p.pendingGold = 0;
    }
    doc.setValue("data", data);
    return doc;
}

// Uses up one free or one bought occupation and reports the cash spent in *price. A false return
// has changed neither the counters nor the account.
bool GoldMineWorld::spendOccupation(int uid, bool cash, int* price) {
    MinePlayer& p = player(uid);
    *price = 0;
    if (!cash) {
        if (p.occupied >= kMineFreeOccupations) return false;
        ++p.occupied;
        return true;
    }
    if (p.cashOcc >= kMineBuyableOccupations) return false;
    UserAccount account = accounts_->get(uid);
    // The price rises with each purchase: 20, then 40, then 60.
    const int cost = 20 * (p.cashOcc + 1);
    if (account.cash < cost) return false;
    account.cash -= cost;
    accounts_->set(uid, account);
    ++p.cashOcc;
    *price = cost;
    return true;
}

// Takes an empty pit or plunders a held one, as takeEmpty says. The refusals come before any
// change to the pit, the gold or the player's counters, so a refused request costs nothing.
kv::JsonDocument GoldMineWorld::occupy(int uid, int page, int pos, bool cash, bool takeEmpty,
                                       int64_t now) {
    std::lock_guard<std::mutex> lock(mutex_);
    advance(now);
    kv::JsonDocument doc = kv::JsonDocument::object();
    auto refuse = [&doc](int code, const char* desc) {
        doc.setInt("code", code);
        doc.setString("desc", desc);
        return doc;
    };
    if (page < 1 || page > kMinePages || pos < 1 || pos > kMinePits)
        return refuse(kCodeBadPit, "no such pit");
    MinePlayer& p = player(uid);
    // A player holds one pit at a time, and this also bars a holder from plundering others.
    if (p.pos > 0) return refuse(kCodeAlreadyHolding, "a pit is held already");
    MinePit& pit = pits_[page][pos];
    const int type = MinePageType(page);
    if (pit.owner == uid) return refuse(kCodeBadPit, "the player's own pit");
    // Someone came first, or the holder went: nothing spent, the page tells.
    if (takeEmpty != pit.empty()) {
        kv::JsonDocument data = answerFor(uid, page, now);
        // "already" means the pit wanted as empty has a holder; "already_go" means the holder to
        // be plundered has left.
        data.setInt(takeEmpty ? "already" : "already_go", 1);
        doc.setValue("data", data);
        return doc;
    }
    kv::JsonDocument me = players_->loginData(uid);
    const int level = me.getObject("status").getInt("level", 1);
    const int gold = me.getObject("status").getInt("gold", 0);
    int shown = 0, cost = 0;
    if (!takeEmpty) {
        if (now - pit.timer < kMineTruceSeconds[type]) return refuse(kCodeUnderTruce, "truce");
        // The percentage is applied twice: to the gold in the pit for the prize, and to the prize
        // for the stake. With 400 held and a rate of 50, a win brings 200 and a defeat costs 100.
        shown = holding(pit, type, now) * kMinePlunderPercent[type] / 100;
        cost = shown * kMinePlunderPercent[type] / 100;
        if (gold < cost) return refuse(kCodeNotEnoughGold, "not enough gold");
    }
    int price = 0;
    // Comes last because it spends. From here on the occupation is gone, even if the fight is
    // lost.
    if (!spendOccupation(uid, cash, &price)) return refuse(kCodeNoOccupations, "no occupation");

    kv::JsonDocument extra = kv::JsonDocument::object();
    if (takeEmpty) {
        // The pit and the player's record are set together: expiry starts from the pit, while
        // leave() starts from the record.
        pit = MinePit{uid, level, now, 0, me.getObject("info").getString("un", "Lord"), "1"};
        p.page = page;
        p.pos = pos;
        p.level = level;
    } else {
        // The attacker wins against holders up to five levels above it.
        const bool won = level + 5 >= pit.level;
        const int change = won ? shown : -cost;
        // A win takes gold but not the pit. Lowering output instead of moving timer leaves the
        // hold time and the truce counting from the holder's start.
        if (won) pit.output -= shown;
        players_->withPlayer(uid, [change](kv::JsonDocument& d) {
            kv::JsonValue status = d.getObject("status");
            status.setInt("gold", status.getInt("gold") + change);
        });
        extra.setInt("gold", change);
        int replay = 0;
        // Without loaded reports the plunder still counts, but the answer has no battle and the
        // notices carry replay 0.
        if (!reports_.empty()) {
            kv::JsonDocument report =
                kv::JsonDocument::parseQuiet(reports_[steps_ % reports_.size()]);
            report.setString("atk_name", me.getObject("info").getString("un", "Lord"));
            report.setString("def_name", pit.name);
            report.setInt("success", won ? 1 : 0);
            replay = replays_ ? replays_->record("mine", report.toString()) : 0;
            extra.setValue("battle", report);
            extra.setInt("replay_id", replay);
        }
        kv::log("devserver: mine %d/%d plundered by %d: %+d gold", page, pos, uid, change);
        // The sink is called with mutex_ held, so it must not call back into this world's locking
        // methods.
        if (notices_) {
            const int lost = won ? -shown : shown;
            notices_(uid,
                     mineNewsEntry(pit.name, pit.owner, won ? 1 : 0, 1, change, lost, now, replay));
            // Lords are not players, so only a player who was plundered gets a notice.
            if (pit.owner < kLordIds)
                notices_(pit.owner, mineNewsEntry(me.getObject("info").getString("un", "Lord"), uid,
                                                  won ? 1 : 0, 0, change, lost, now, replay));
        }
    }
    mirrorIntoStore(uid, now);
    kv::JsonDocument data = answerFor(uid, page, now);
    for (const kv::JsonMember& m : extra.members()) data.setValue(m.name, m.value);
    // Sent as a change, not a balance: a price of 40 appears as -40.
    if (price > 0) data.setInt("cash", -price);
    doc.setValue("data", data);
    return doc;
}

// Finds the first empty pit in page order and hands it to occupy(). Type 5 searches from page 5 to
// the last, and types 1 to 4 search their one page.
kv::JsonDocument GoldMineWorld::occupyRandom(int uid, int type, bool cash, int64_t now) {
    int page = 0, pos = 0;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        advance(now);
        const int first = type == 5 ? 5 : type, last = type == 5 ? kMinePages : type;
        for (int pg = first; pg >= 1 && pg <= last && !page; ++pg)
            for (int ps = 1; ps <= kMinePits && !page; ++ps)
                if (pits_[pg][ps].empty()) page = pg, pos = ps;
        // With no free pit, or a type below 1 that never enters the loop, the answer holds just
        // the player's record and no error code.
        if (!page) {
            kv::JsonDocument doc = kv::JsonDocument::object();
            kv::JsonDocument data = kv::JsonDocument::object();
            writeRecord(uid, data);
            doc.setValue("data", data);
            return doc;
        }
    }
    // The block above has released mutex_, which occupy() locks again. It also checks the pit
    // anew, so one taken in between is answered with "already".
    return occupy(uid, page, pos, cash, true, now);
}

kv::JsonDocument GoldMineWorld::leave(int uid, int64_t now) {
    std::lock_guard<std::mutex> lock(mutex_);
    advance(now);
    kv::JsonDocument doc = kv::JsonDocument::object();
    MinePlayer& p = player(uid);
    if (p.pos < 1) {
        doc.setInt("code", kCodeNotHolding);
        doc.setString("desc", "no pit held");
        return doc;
    }
    // Kept aside because p.page becomes -1 before answerFor() needs it.
    const int page = p.page;
    MinePit& pit = pits_[page][p.pos];
    // Must be read before the pit is cleared, since its timer and output decide the payout.
    const int gold = holding(pit, MinePageType(page), now);
    pit = MinePit{};
    p.page = p.pos = p.level = -1;
    players_->withPlayer(uid, [gold](kv::JsonDocument& d) {
        kv::JsonValue status = d.getObject("status");
        status.setInt("gold", status.getInt("gold") + gold);
    });
    mirrorIntoStore(uid, now);
    kv::JsonDocument data = answerFor(uid, page, now);
    data.setInt("gold", gold);
    doc.setValue("data", data);
    return doc;
}

// Returns a copy without advancing the world, so a pit past its hold time still shows until the
// next request.
MinePit GoldMineWorld::pit(int page, int pos) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (page < 1 || page > kMinePages || pos < 1 || pos > kMinePits) return {};
    return pits_[page][pos];
}

int GoldMineWorld::steps() {
    std::lock_guard<std::mutex> lock(mutex_);
    return steps_;
}

// The handlers share ownership of the world but keep a plain pointer to the protocol, which itself
// stores them. An absent "id" becomes 0 and is refused as a bad page or pit.
void registerMineHandlers(GameProtocol& protocol, const std::shared_ptr<GoldMineWorld>& world) {
    GameProtocol* server = &protocol;
    protocol.registerHandler("get", "mine", [world, server](const Request& r) {
        return world->getPage(r.uid, r.args.getInt("id", 0), server->now());
    });
    protocol.registerHandler("occupy", "mine", [world, server](const Request& r) {
        // An absent "occupy" counts as 1, so a plain request asks for an empty pit and plunders
        // nobody.
        return world->occupy(r.uid, r.args.getInt("id", 0), r.args.getInt("pos", 0),
                             r.args.getInt("cash", 0) == 1, r.args.getInt("occupy", 1) == 1,
                             server->now());
    });
    protocol.registerHandler("occupy_rand", "mine", [world, server](const Request& r) {
        return world->occupyRandom(r.uid, r.args.getInt("quality", 0),
                                   r.args.getInt("cash", 0) == 1, server->now());
    });
    protocol.registerHandler("leave", "mine", [world, server](const Request& r) {
        return world->leave(r.uid, server->now());
    });
}

// Files that are missing or empty are skipped. If both are, the list is empty and plunders go on
// without battle reports.
void loadMineBattles(const std::string& dir, GoldMineWorld& world) {
    std::vector<std::string> reports;
    for (const char* name : {"short.json", "boss.json"}) {
        std::string text = readText(dir + "/battles/" + name);
        if (!text.empty()) reports.push_back(std::move(text));
    }
    world.setBattleReports(std::move(reports));
}

}  // namespace kvdev
