/*
 * Keeps the pits of each mine page in a map from position to occupant, and translates between page
 * numbers and mine types. An answer enters through replacePage, which parses each pit and swaps in
 * the whole page; lookups then hand out pointers or references into that storage.
 */
#include "Classes/goldmine/GoldmineData.h"

#include <charconv>

#include "engine/log/Log.h"

int getGoldMineTypeFromPageID(int page) {
    if (page >= 1 && page <= 4) return page;
    if (page >= 5 && page <= kGoldminePages) return 5;
    return 0;
}

// Each type starts at the page of its own number; anything outside the known types falls back to
// page 1.
int getFirstPageIDFromType(int type) {
    return type >= 2 && type <= kGoldmineTypes ? type : 1;
}

ST_OccupyInfo ParseOccupyInfo(const kv::JsonValue& json) {
    ST_OccupyInfo pit;
    pit.owner = json.getIntLenient("owner", -1);
    pit.ownerLevel = json.getIntLenient("level", 0);
    pit.timer = json.getIntLenient("timer", 0);
    pit.output = json.getIntLenient("output", 0);
    pit.name = json.getString("name");
    // The picture id may arrive as text or as a number; both end up as a string, and other kinds
    // leave the field at its default.
    const kv::JsonValue headpic = json.get("headpic");
    if (headpic.isString()) {
        pit.headpic = headpic.asString();
    } else if (headpic.isInt()) {
        pit.headpic = std::to_string(headpic.asInt());
    }
    return pit;
}

const ST_OccupyInfo* CGoldmineData::getOccupyInfo(int page, int pos) const {
    if (!IsGoldminePage(page)) return nullptr;
    auto it = pages_[page].find(pos);
    return it == pages_[page].end() ? nullptr : &it->second;
}

const CGoldmineData::Page& CGoldmineData::getPage(int page) const {
    // Shared empty page, so that a reference can be returned for an invalid number too.
    static const Page empty;
    return IsGoldminePage(page) ? pages_[page] : empty;
}

bool CGoldmineData::replacePage(int page, const kv::JsonValue& mines) {
    if (!IsGoldminePage(page)) {
        kv::log("Gold mine: page %d is no page, answer ignored", page);
        return false;
    }
    if (!mines.isObject()) return false;
    // Built aside and moved in at the end, so pits absent from the answer disappear, while a
    // non-object answer leaves the old page untouched.
    Page fresh;
    for (const kv::JsonMember& member : mines.members()) {
        int pos = 0;
        const char* end = member.name.data() + member.name.size();
        auto [p, ec] = std::from_chars(member.name.data(), end, pos);
        // The whole key must be a number: "12" is accepted, "12a" stops before the end and only
        // that pit is skipped.
        if (ec != std::errc() || p != end || !member.value.isObject()) {
            kv::log("Gold mine: pit \"%.16s\" of page %d skipped", std::string(member.name).c_str(),
                    page);
            continue;
        }
        fresh[pos] = ParseOccupyInfo(member.value);
    }
    pages_[page] = std::move(fresh);
    return true;
}

void CGoldmineData::clear() {
    for (Page& page : pages_) page.clear();
}
