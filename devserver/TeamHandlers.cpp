/*
 * Checks a requested battle line-up and stores it in the player's data. The handler runs saveTeam
 * inside PlayerStore::withPlayer, so checking and writing happen under one lock, and builds its
 * answer from the returned TeamSave afterwards. The limit on heroes comes from TeamRules, a list
 * of level and count pairs that can be loaded from a JSON file. Nothing is written to the player
 * until every check has passed.
 */
#include "devserver/TeamHandlers.h"

#include <set>
#include <string_view>

#include "engine/files/FileSystem.h"
#include "engine/log/Log.h"

namespace kvdev {

namespace {

constexpr int kSlots = 9;

// The slot a member name stands for ("0".."8"), or -1.
int slotOf(std::string_view name) {
    return name.size() == 1 && name[0] >= '0' && name[0] <= '8' ? name[0] - '0' : -1;
}

TeamSave refuse(int code, const char* desc) {
    TeamSave save;
    save.code = code;
    save.desc = desc;
    return save;
}

}  // namespace

int TeamRules::maxFighters(int level) const {
    // Without rules the only limit is the number of slots.
    if (fighters.empty()) return kSlots;
    int count = fighters.front().second;
    // The last pair whose level is reached wins, which needs the list in rising order. With {1, 3}
    // and {10, 5}, level 12 allows 5 heroes and level 9 allows 3; a level below the first pair
    // still gets the first count.
    for (const auto& [from, n] : fighters)
        if (level >= from) count = n;
    return count;
}

bool loadTeamRules(const std::string& dir, TeamRules& out) {
    const std::string path =
        dir.empty() || dir.back() == '/' ? dir + "team.json" : dir + "/team.json";
    auto bytes = kv::FileSystem::readFile(path);
    if (!bytes) return false;
    kv::JsonDocument doc = kv::JsonDocument::parseQuiet(
        std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    if (!doc.isObject()) {
        kv::log("devserver: %s is no JSON object, the default team rules stay", path.c_str());
        return false;
    }
    std::vector<std::pair<int, int>> fighters;
    kv::JsonValue list = doc.getArray("fighters");
    for (size_t i = 0; i < list.size(); ++i) {
        kv::JsonValue pair = list.at(i);
        // A malformed pair is skipped and the rest of the list still counts.
        if (pair.size() != 2 || !pair.at(0).isInt() || !pair.at(1).isInt()) continue;
        const int level = pair.at(0).asInt(), count = pair.at(1).asInt();
        // Dropping a level that does not rise above the last one kept gives maxFighters the order
        // it depends on. Counts stay within 1 to 9.
        if (count < 1 || count > kSlots || (!fighters.empty() && level <= fighters.back().first))
            continue;
        fighters.emplace_back(level, count);
    }
    // A file without a usable pair leaves the present rules in place and still counts as loaded.
    if (!fighters.empty()) out.fighters = std::move(fighters);
    return true;
}

TeamSave saveTeam(const kv::JsonValue& team, const TeamRules& rules, kv::JsonDocument& player) {
    if (!team.isObject()) return refuse(kCodeBadTeam, "team must be an object of slots");
    TeamSave save;
    // Collects the hero ids without the zeros, for the duplicate, ownership and size checks.
    std::set<int> seen;
    for (const kv::JsonMember& member : team.members()) {
        const int slot = slotOf(member.name);
        if (slot < 0) return refuse(kCodeBadTeam, "team slots are \"0\" to \"8\"");
        if (!member.value.isInt() || member.value.asInt() < 0)
            return refuse(kCodeBadTeam, "a slot holds a hero id or 0");
        const int id = member.value.asInt();
        // 0 marks an empty slot and may repeat; for other ids, insert reports false when the hero
        // was already placed.
        if (id != 0 && !seen.insert(id).second)
            return refuse(kCodeBadTeam, "a hero stands on two slots");
        save.slots[slot] = id;
    }
    kv::JsonValue heroes = player.getObject("role");
    for (int id : seen) {
        // Heroes are looked up by id as the member name, so an id counts as owned only when "role"
        // holds an object under it.
        if (!heroes.getObject(std::to_string(id)).isObject())
            return refuse(kCodeNotYourHero, "the team names a hero the player does not have");
    }
    // A player without a stored level is treated as level 1.
    const int level = player.getObject("status").getInt("level", 1);
    if (seen.empty()) return refuse(kCodeTeamSize, "at least one hero must stand on the field");
    if (int(seen.size()) > rules.maxFighters(level))
        return refuse(kCodeTeamSize, "more heroes than the player's level allows");
    kv::JsonValue stored = player.getObject("team");
    if (!stored) stored = player.setObject("team");
    // Removes what the old team held before all nine slots are written, so no former member is
    // left over.
    stored.clear();
    for (int i = 0; i < kSlots; ++i) stored.setInt(std::to_string(i), save.slots[i]);
    return save;
}

void registerTeamHandlers(GameProtocol& protocol, const std::shared_ptr<PlayerStore>& players,
                          TeamRules rules) {
    protocol.registerHandler("save_team", "battle",
                             [players, rules = std::move(rules)](const Request& request) {
                                 TeamSave save;
                                 // The lambda runs before withPlayer returns, so capturing save by
                                 // reference is fine. It must not call the store itself, whose
                                 // mutex is already held here.
                                 players->withPlayer(request.uid, [&](kv::JsonDocument& player) {
                                     save = saveTeam(request.args.get("team"), rules, player);
                                 });
                                 kv::JsonDocument doc = kv::JsonDocument::object();
                                 if (save.code != 0) {
                                     doc.setInt("code", save.code);
                                     doc.setString("desc", save.desc);
                                     return doc;
                                 }
                                 kv::JsonValue team = doc.setObject("data").setObject("team");
                                 // Sends back the line-up as stored, with all nine slots, even if
                                 // the request named fewer.
                                 for (int i = 0; i < kSlots; ++i)
                                     team.setInt(std::to_string(i), save.slots[i]);
                                 return doc;
                             });
}

}  // namespace kvdev
