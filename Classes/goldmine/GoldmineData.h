#pragma once

#include <map>
#include <string>

#include "engine/json/JsonDocument.h"

// Mine types 1..4 have one page of pits each, type 5 the pages 5..10.
constexpr int kGoldminePages = 10;
constexpr int kGoldmineTypes = 5;
constexpr int kGoldminePits = 13;

// The type of page 1..10 (page p for 1..4, 5 for 5..10); 0 outside.
int getGoldMineTypeFromPageID(int page);
// The first page of a type: the type for 2..5, 1 otherwise.
int getFirstPageIDFromType(int type);
inline bool IsGoldminePage(int page) {
    return page >= 1 && page <= kGoldminePages;
}

// One pit as the server sends it.
struct ST_OccupyInfo {
    int owner = -1;      // player id of the occupier; below 1: the pit is empty
    int ownerLevel = 0;  // "level"
    int timer = 0;       // server time the occupation started
    int output = 0;      // gold already mined at `timer`
    std::string name;
    std::string headpic;  // the occupier's hero id as text

    bool isEmpty() const { return owner < 1; }
};

// Reads one pit ("owner", "level", "timer", "output", "name", "headpic"; numbers also as text).
// Missing or mistyped members keep the defaults.
ST_OccupyInfo ParseOccupyInfo(const kv::JsonValue& json);

// The pits of every page, as the last answer for that page gave them.
class CGoldmineData {
public:
    using Page = std::map<int, ST_OccupyInfo>;

    // The pit, or null (also for a page outside 1..10).
    const ST_OccupyInfo* getOccupyInfo(int page, int pos) const;
    // The page's pits; an empty page outside 1..10.
    const Page& getPage(int page) const;
    // Replaces the page wholesale from a "mines" object (member name = pit position, value = the
    // pit). False (nothing changed) for a page outside 1..10 or a "mines" that is no object;
    // members whose name is no whole number or whose value is no object are skipped.
    bool replacePage(int page, const kv::JsonValue& mines);
    void clear();

private:
    Page pages_[kGoldminePages + 1];  // 1..10 used
};
