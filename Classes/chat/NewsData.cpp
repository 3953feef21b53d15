/*
 * Turns the server's news answers into notices with ready-made text and keeps the raw messages for
 * the scripts. ParseNewsData takes one answer: it runs the show or hide script, copies each entry
 * to the script array, drops entries without a string name and repeated neighbours, composes the
 * text of mine and rank entries, and sorts the whole list. The script array therefore also holds
 * entries that made no notice.
 */
#include "Classes/chat/NewsData.h"

#include <algorithm>
#include <cstdlib>

#include "Classes/chat/ChatData.h"
#include "Classes/data/LocalText.h"
#include "Classes/data/TextFormat.h"
#include "engine/script/ScriptHost.h"

namespace {

constexpr const char* kShowNewMsg = "require ('ceremony/checkStatus') \t\t\tshowNewMsg()";
constexpr const char* kHideNewMsg = "require ('ceremony/checkStatus') \t\t\thideNewMsg()";

std::string L(const char* key) {
    return getLocalStringValue(key);
}

// The local text formatted with one number, as a 256-byte buffer holds it.
std::string F(const char* key, int v) {
    return Utf8CutBytes(FormatLocalText(key, v), CNewsData::kMaxText);
}

int magnitude(int v) {
    // |INT_MIN| has no int: the largest one stands for it.
    return v == INT32_MIN ? INT32_MAX : std::abs(v);
}

// Keeps the low byte as a signed number: 256 becomes 0 and 255 becomes -1. The tests of succ and
// flag see this result, not the number sent.
int8_t low8(int v) {
    return static_cast<int8_t>(static_cast<uint32_t>(v) & 0xFFu);
}

}  // namespace

// The object is autoreleased, so whoever keeps it must retain it, as CNewsMgr does.
CNewsData* CNewsData::create() {
    auto* data = new CNewsData();
    data->autorelease();
    return data;
}

CNewsData::CNewsData() : forLua_(kv::JsonDocument::object()) {
    forLua_.setArray("newsforlua");
}

std::string CNewsData::getNewsJsonData() const {
    return forLua_.toString();
}

// succ and flag choose the sentence. Both set: the player took gold, shown from atkgold. succ
// alone: the player lost gold, shown from defgold. With both 0 the mine was held, and full chooses
// between the plain and the full-mine wording. A flag without succ is the player's failed attempt.
std::string CNewsData::ComposeMineText(const kv::JsonValue& entry, const std::string& name) {
    const int a = entry.getInt("atkgold", 0);
    const int d = entry.getInt("defgold", 0);
    const int8_t s = low8(entry.getInt("succ", 0));
    const int8_t f = low8(entry.getInt("flag", 0));
    const int full = entry.getInt("full", 0);
    if (s != 0 && f != 0)
        return L("E_STR_YOU_PLUNDERED") + name + F("E_STR_SNATCHED_GOLD", magnitude(a));
    if (s != 0) return name + F("E_STR_PLUNDER_YOUR_GOLDMINE", magnitude(d));
    if (f == 0 && full == 0) return name + F("E_STR_KEEP_MINE_SUCCESS", magnitude(d));
    if (f == 0 && full == 1)
        return Utf8CutBytes(name + L("E_STR_KEEP_MINE_SUCCESS_AND_FULL"), kMaxText);
    return L("E_STR_YOU_WANT_TO_PLUNDER") + name + F("E_STR_GRAB_MINE_FAILED", magnitude(a));
}

std::string CNewsData::ComposeRankText(const kv::JsonValue& entry, const std::string& name) {
    const int8_t s = low8(entry.getInt("succ", 0));
    const int8_t f = low8(entry.getInt("flag", 0));
    const int r = entry.getInt("rank", 0);
    std::string text = f != 0 ? L("E_STR_YOU_CHALLENGE") + name : name + L("E_STR_CHALLENGE_YOU");
    // Equal values mean the player won: 1 and 1 is a challenge won, 0 and 0 a challenge beaten
    // off. In both branches rank 0 selects the wording for an unchanged ranking.
    if (s == f) {
        if (r == 0) return text + L("E_STR_YOU_WIN_RANKING_UNCHANGED");
        return Utf8CutBytes(text + L("E_STR_YOU_WIN_RANK_UP") + std::to_string(r), kMaxText);
    }
    if (r == 0) return text + L("E_STR_YOU_DEFEATED_RANKING_UNCHANGED");
    return text + F("E_STR_YOU_DEFEATED_RANK_DOWN", r);
}

void CNewsData::ParseNewsData(const kv::JsonValue& feed, int all) {
    kv::JsonValue messages = feed.getArray("messages");
    const size_t m = messages.size();
    const size_t w = feed.getArray("legion_war").size();
    // Messages alone are enough to show; legion_war entries count only when the answer's "all" is
    // 0.
    kv::ScriptHost::instance().executeString(m > 0 || (w > 0 && all == 0) ? kShowNewMsg
                                                                          : kHideNewMsg);
    kv::JsonValue forLua = forLua_.getArray("newsforlua");
    for (size_t i = 0; i < m; ++i) {
        kv::JsonValue entry = messages.at(i);
        forLua.appendValue(entry);
        if (!entry.isObject()) continue;
        kv::JsonValue nameValue = entry.get("name");
        if (!nameValue.isString()) continue;
        const std::string name = nameValue.asString();
        SNewsData notice;
        notice.full = entry.getInt("full", 0);
        notice.type = entry.getString("type");
        notice.time = static_cast<uint32_t>(entry.getUint64("time", 0));
        notice.replay = entry.getInt("replay", 0);
        // Of a run of equal entries only the last one makes a notice.
        kv::JsonValue next = messages.at(i + 1);
        // Only neighbours are compared, by type, time and name: of A, A, B the first A is dropped,
        // while A, B, A keeps all three.
        if (next.isObject() && next.getString("type") == notice.type &&
            static_cast<uint32_t>(next.getUint64("time", 0)) == notice.time &&
            next.get("name").isString() && next.getString("name") == name)
            continue;
        if (notice.type == "mine") {
            notice.succ = low8(entry.getInt("succ", 0));
            notice.text = ComposeMineText(entry, name);
        } else if (notice.type == "rank") {
            notice.succ = low8(entry.getInt("succ", 0));
            notice.text = ComposeRankText(entry, name);
        }
        news_.push_back(std::move(notice));
    }
    // The sort covers the notices of earlier answers too; equal times keep the order in which they
    // were added.
    std::stable_sort(news_.begin(), news_.end(),
                     [](const SNewsData& a, const SNewsData& b) { return a.time > b.time; });
}
