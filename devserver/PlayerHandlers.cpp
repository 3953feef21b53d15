/*
 * Connects the protocol's requests to PlayerStore: each handler reads its arguments, calls the
 * store, which does its own locking, and turns the result struct into a JSON answer. Where the
 * store can refuse, a non-zero code is answered as "code" and "desc" before any success member is
 * added. The handlers share ownership of the store through the captured pointer. Apart from them,
 * an account's currency and purchases can be copied into a player's login data.
 */
#include "devserver/PlayerHandlers.h"

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

namespace kvdev {

namespace {

// Clearing first makes the object an exact copy of the map: a slot that is gone from the account
// also goes from the player data. The integer slots become text, since JSON member names are
// strings.
void writeSlots(kv::JsonValue object, const std::map<int, int>& slots) {
    object.clear();
    for (const auto& [slot, value] : slots) object.setInt(std::to_string(slot), value);
}

// Returns the existing member where there is one, so its other values survive; setObject runs only
// when getObject found no object.
kv::JsonValue objectMember(kv::JsonValue parent, const char* name) {
    kv::JsonValue member = parent.getObject(name);
    return member ? member : parent.setObject(name);
}

}  // namespace

// Each view is used before its parent gains the next member (a parent may move its members).
void accountIntoPlayer(const UserAccount& account, kv::JsonValue player) {
    kv::JsonValue status = objectMember(player, "status");
    status.setInt("cash", account.cash);
    status.setInt("vip", account.vip);
    objectMember(player, "mark").setInt("tutorial_open", account.tutorialOpen);
    kv::JsonValue activity = objectMember(player, "activity");
    activity.setInt("paid", account.paid);
    writeSlots(objectMember(activity, "pay_list"), account.payList);
    writeSlots(objectMember(activity, "vip_buy"), account.vipBuy);
    writeSlots(objectMember(activity, "vip_got_times"), account.vipGotTimes);
    kv::JsonValue card = objectMember(activity, "month_card");
    card.setInt("got_day", account.monthCardGotDay);
    card.setInt("left_days", account.monthCardLeftDays);
}

void registerGemHandlers(GameProtocol& protocol, const std::shared_ptr<PlayerStore>& players) {
    protocol.registerHandler("merge", "gem", [players](const Request& request) {
        kv::JsonDocument doc = kv::JsonDocument::object();
        kv::JsonValue gid = request.args.get("gid");
        kv::JsonValue count = request.args.get("count");
        // An argument that is missing or no integer is passed as 0, which mergeGems refuses as
        // below 1. Past the code check both are therefore real integers, and the plain asInt calls
        // below rely on that.
        GemMerge merge = players->mergeGems(request.uid, gid.isInt() ? gid.asInt() : 0,
                                            count.isInt() ? count.asInt() : 0);
        if (merge.code != 0) {
            doc.setInt("code", merge.code);
            doc.setString("desc", merge.desc);
            return doc;
        }
        kv::JsonValue args = doc.setObject("args");
        args.setInt("gid", gid.asInt());
        args.setInt("count", count.asInt());
        kv::JsonValue gems = doc.setObject("gem");
        gems.setInt(std::to_string(gid.asInt()), merge.left);
        // The addition cannot overflow, because mergeGems has already refused a gid of INT_MAX.
        // With 10 gems of id 5, 2 of id 6 and a count of 3, the answer holds "5": 1 and "6": 5.
        gems.setInt(std::to_string(gid.asInt() + 1), merge.made);
        return doc;
    });
}

void registerRoleHandlers(GameProtocol& protocol, const std::shared_ptr<PlayerStore>& players) {
    protocol.registerHandler("get_roles", "role", [players](const Request& request) {
        kv::JsonDocument data = players->loginData(request.uid);
        std::vector<std::tuple<int, int, int>> roles;  // id, level, fight force
        for (const kv::JsonMember& member : kv::JsonMembers(data.getObject("role"))) {
            const kv::JsonValue& role = member.value;
            if (!role.isObject()) continue;
            roles.emplace_back(role.getInt("id", 0), role.getInt("level", 0),
                               role.getInt("fight_force", 0));
        }
        // Tuples compare by their first element, so this sorts by numeric id, with level and force
        // only breaking ties. The order of the answer then does not depend on the order of the
        // members in the login data.
        std::sort(roles.begin(), roles.end());
        kv::JsonDocument doc = kv::JsonDocument::object();
        kv::JsonValue list = doc.setArray("roles");
        for (const auto& [id, level, force] : roles) {
            kv::JsonValue entry = list.appendObject();
            entry.setInt("id", id);
            entry.setInt("level", level);
            entry.setInt("fight_force", force);
        }
        return doc;
    });
}

void registerCityHandlers(GameProtocol& protocol, const std::shared_ptr<PlayerStore>& players) {
    // The handlers that need the clock copy this raw pointer, which owns nothing. The protocol
    // object must stay at the same address for as long as they can run.
    GameProtocol* server = &protocol;
    protocol.registerHandler("harvest", "farm", [players, server](const Request& request) {
        kv::JsonDocument doc = kv::JsonDocument::object();
        // The store has already added the food and moved the timer when this returns, so a second
        // request straight afterwards gets the refusal.
        FarmHarvest harvest = players->harvestFarm(request.uid, server->now());
        if (harvest.code != 0) {
            doc.setInt("code", harvest.code);
            doc.setString("desc", harvest.desc);
            return doc;
        }
        kv::JsonValue data = doc.setObject("data");
        data.setInt("food", harvest.food);
        data.setInt64("timer", harvest.timer);
        return doc;
    });
    protocol.registerHandler("get_dailytask", "task", [players](const Request& request) {
        kv::JsonDocument doc = kv::JsonDocument::object();
        doc.setObject("data").setInt("got_score", players->dailyTaskScore(request.uid));
        return doc;
    });
    protocol.registerHandler("get_prompt", "mine", [players, server](const Request& request) {
        kv::JsonDocument doc = kv::JsonDocument::object();
        MinePrompt prompt = players->minePrompt(request.uid, server->now());
        kv::JsonValue data = doc.setObject("data");
        data.setBool("harvest", prompt.harvest);
        data.setInt64("occopy_time", prompt.occupyTime);
        return doc;
    });
}

}  // namespace kvdev
