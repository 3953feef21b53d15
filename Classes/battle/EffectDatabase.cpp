/*
 * Loads the skill effect table into a map and answers lookups by soldier type and skill. The
 * shared instance reads its file on first use, and the getters go through GetElement, turning a
 * missing row into null or zero. Each row holds four HitElements, whose names may carry a list of
 * squares and delays that startPv and nextPv walk with a cursor inside the element. Sound delays
 * are scaled by the unit time when asked for, the other delays are given as stored.
 */
#include "Classes/battle/EffectDatabase.h"

#include <climits>
#include <memory>

#include "Classes/app/base/ScriptBridge.h"
#include "Classes/battle/BattleTableText.h"
#include "Classes/data/TableRow.h"
#include "engine/json/JsonDocument.h"

namespace {

std::unique_ptr<EffectDatabase>& Instance() {
    static std::unique_ptr<EffectDatabase> db;
    return db;
}

// "%d" as scanf reads it: blanks, a sign, digits (clamped to the int range). False without
// digits.
bool ReadInt(std::string_view s, size_t& i, int& out) {
    while (i < s.size() && (s[i] == ' ' || (s[i] >= '\t' && s[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    if (i >= s.size() || s[i] < '0' || s[i] > '9') return false;
    long long v = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
        // Accumulation stops once the value passes INT_MAX, so it cannot overflow the long long,
        // yet the remaining digits are still consumed and the caller finds the character after the
        // number.
        if (v <= INT_MAX) v = v * 10 + (s[i] - '0');
        ++i;
    }
    // Negating in long long lets -2147483648 come out exactly, while anything lower is clamped to
    // it.
    if (negative) v = -v;
    out = v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : static_cast<int>(v);
    return true;
}

}  // namespace

HitElement::HitElement(std::string name, int descr, std::string sound, float soundDelay, float fixX,
                       float fixY)
    : name_(std::move(name)),
      descr_(descr),
      sound_(std::move(sound)),
      soundDelay_(soundDelay),
      fixX_(fixX),
      fixY_(fixY) {
    // The skin name is derived from the name, so this must run again if the name ever changes.
    updateSkinName();
}

float HitElement::GetSoundDelay() const {
    // The unit time is read at each call, so a speed change takes effect at once: a stored 2 gives
    // 0.2 at unit time 0.1.
    return soundDelay_ * GetUnitTime();
}

void HitElement::updateSkinName() {
    size_t star = name_.find('*');
    // Without a "*" find gives npos, the minimum becomes 1023, and substr stops at the end of a
    // shorter name.
    skin_ = name_.substr(0, std::min(star, kMaxSkinLength));
}

bool HitElement::startPv() {
    cursor_ = name_.find('*');
    return cursor_ != std::string::npos;
}

// Example: for "fire*3:2;5:4;" startPv sets the cursor to 4, the first call gives square 3 with
// delay 2 and leaves the cursor at 8, the second gives 5 and 4, and the third finds no further ";"
// and returns false.
bool HitElement::nextPv(int& pos, int& delay) {
    if (cursor_ == std::string::npos) return false;
    size_t end = name_.find(';', cursor_ + 1);
    if (end == std::string::npos) return false;
    std::string_view pair(name_);
    pair = pair.substr(cursor_ + 1, std::min(end - cursor_ - 1, kMaxPairLength));
    // The cursor moves before the pair is read, so after a malformed pair the next call goes on
    // with the following one; pos and delay are set only on success.
    cursor_ = end;
    size_t i = 0;
    int p = 0, d = 0;
    if (!ReadInt(pair, i, p)) return false;
    // The ":" must follow the first number directly: "3 :2" fails, while blanks before either
    // number are skipped.
    if (i >= pair.size() || pair[i] != ':') return false;
    ++i;
    if (!ReadInt(pair, i, d)) return false;
    pos = p;
    delay = d;
    return true;
}

EffectDatabase* EffectDatabase::sharedDb() {
    std::unique_ptr<EffectDatabase>& db = Instance();
    if (!db) {
        db = std::make_unique<EffectDatabase>();
        db->Reload();
    }
    return db.get();
}

void EffectDatabase::purge() {
    Instance().reset();
}

void EffectDatabase::Reload() {
    // Cleared first because InitData keeps the rows it already has.
    items_.clear();
    InitData(ReadBattleTableFile(kFileName));
}

int EffectDatabase::GetKey(int soldierType, int skill) {
    // Type 2 with skill 5 gives 517. Keys are unique only while skill stays in 0..255: type 1 with
    // skill 256 and type 2 with skill 0 both give 512. The unsigned arithmetic makes large types
    // wrap instead of overflowing.
    return static_cast<int>(static_cast<unsigned>(soldierType) * 256u +
                            static_cast<unsigned>(skill));
}

int EffectDatabase::InitData(std::string_view text) {
    int kept = 0;
    ForEachBattleTableLine(text, kFieldCount, [&](const std::vector<std::string_view>& c) {
        int key = GetKey(CellToInt(c[0]), CellToInt(c[1]));
        if (items_.count(key)) return;
        // Reads six neighbouring columns from b on, which is why the four elements start at 2, 8,
        // 14 and 20 and the texts at 26.
        auto hit = [&](size_t b) {
            return HitElement(std::string(c[b]), CellToInt(c[b + 1]), std::string(c[b + 2]),
                              CellToFloat(c[b + 3]), CellToFloat(c[b + 4]), CellToFloat(c[b + 5]));
        };
        EffectElement e;
        e.self = hit(2);
        e.hit = hit(8);
        e.foot = hit(14);
        e.opFoot = hit(20);
        e.text = std::string(c[26]);
        e.buffActivator = std::string(c[27]);
        e.buffActivatorOffset = kv::Vec2(CellToFloat(c[28]), CellToFloat(c[29]));
        e.opBuffActivator = std::string(c[30]);
        e.opBuffActivatorOffset = kv::Vec2(CellToFloat(c[31]), CellToFloat(c[32]));
        e.buffActivatorDelay = CellToFloat(c[33]);
        e.whiteScreen = CellToInt(c[34]);
        e.whiteScreenDelay = CellToFloat(c[35]);
        e.shakeScreen = CellToInt(c[36]);
        // Column 37 is the last one, so a carriage return at the line's end is still in this cell.
        e.shakeScreenDelay = CellToFloat(c[37]);
        items_.emplace(key, std::move(e));
        ++kept;
    });
    return kept;
}

const EffectElement* EffectDatabase::GetElement(int soldierType, int skill) const {
    // The pointer given out refers into the map and is valid until the next Reload or purge.
    auto it = items_.find(GetKey(soldierType, skill));
    return it == items_.end() ? nullptr : &it->second;
}

namespace {
const HitElement* UnlessNA(const HitElement& h) {
    return h.isActionNA() ? nullptr : &h;
}
// The text belongs to the row, and an empty cell gives an empty string, not null.
const char* TextUnlessNA(const std::string& s) {
    return s == "NA" ? nullptr : s.c_str();
}
}  // namespace

const HitElement* EffectDatabase::GetEffectSelf(int soldierType, int skill) const {
    const EffectElement* e = GetElement(soldierType, skill);
    return e ? UnlessNA(e->self) : nullptr;
}

const HitElement* EffectDatabase::GetHit(int soldierType, int skill) const {
    const EffectElement* e = GetElement(soldierType, skill);
    // An element named "NA" is returned as well, so callers have to test isActionNA themselves.
    return e ? &e->hit : nullptr;
}

const HitElement* EffectDatabase::GetFoot(int soldierType, int skill) const {
    const EffectElement* e = GetElement(soldierType, skill);
    return e ? UnlessNA(e->foot) : nullptr;
}

const HitElement* EffectDatabase::GetOpFoot(int soldierType, int skill) const {
    const EffectElement* e = GetElement(soldierType, skill);
    return e ? UnlessNA(e->opFoot) : nullptr;
}

const char* EffectDatabase::GetText(int soldierType, int skill) const {
    const EffectElement* e = GetElement(soldierType, skill);
    return e ? TextUnlessNA(e->text) : nullptr;
}

const char* EffectDatabase::GetBuffActivator(int soldierType, int skill) const {
    const EffectElement* e = GetElement(soldierType, skill);
    return e ? TextUnlessNA(e->buffActivator) : nullptr;
}

const char* EffectDatabase::GetOpBuffActivator(int soldierType, int skill) const {
    const EffectElement* e = GetElement(soldierType, skill);
    return e ? TextUnlessNA(e->opBuffActivator) : nullptr;
}

kv::Vec2 EffectDatabase::GetBuffActivatorOffset(int soldierType, int skill) const {
    const EffectElement* e = GetElement(soldierType, skill);
    // A missing row looks the same as a stored zero offset; use GetElement to tell them apart.
    return e ? e->buffActivatorOffset : kv::Vec2();
}

kv::Vec2 EffectDatabase::GetOpBuffActivatorOffset(int soldierType, int skill) const {
    const EffectElement* e = GetElement(soldierType, skill);
    return e ? e->opBuffActivatorOffset : kv::Vec2();
}

float EffectDatabase::GetBuffActivatorDelay(int soldierType, int skill) const {
    const EffectElement* e = GetElement(soldierType, skill);
    return e ? e->buffActivatorDelay : 0;
}

int EffectDatabase::GetWhiteScreen(int soldierType, int skill) const {
    const EffectElement* e = GetElement(soldierType, skill);
    return e ? e->whiteScreen : 0;
}

float EffectDatabase::GetWhiteScreenDelay(int soldierType, int skill) const {
    const EffectElement* e = GetElement(soldierType, skill);
    // Not scaled by the unit time, unlike HitElement::GetSoundDelay.
    return e ? e->whiteScreenDelay : 0;
}

int EffectDatabase::GetShakeScreen(int soldierType, int skill) const {
    const EffectElement* e = GetElement(soldierType, skill);
    return e ? e->shakeScreen : 0;
}

float EffectDatabase::GetShakeScreenDelay(int soldierType, int skill) const {
    const EffectElement* e = GetElement(soldierType, skill);
    return e ? e->shakeScreenDelay : 0;
}

const char* EffectDatabase::GetEffectSelfJson(int soldierType, int skill) {
    const HitElement* h = GetEffectSelf(soldierType, skill);
    if (!h) return nullptr;
    kv::JsonDocument doc = kv::JsonDocument::object();
    // The delay is already scaled here, so a text fetched before a speed change holds the old
    // timing.
    doc.setDouble("GetSoundDelay", h->GetSoundDelay());
    doc.setBool("isSkinStarred", h->isSkinStarred());
    doc.setBool("isDescr", h->isDescr());
    doc.setString("getSkinName", h->getSkinName());
    // This is false in each text produced, since GetEffectSelf has already turned "NA" into null.
    doc.setBool("isActionNA", h->isActionNA());
    doc.setString("sound", h->getSound());
    doc.setDouble("fix_x", h->getFixX());
    doc.setDouble("fix_y", h->getFixY());
    // Kept in a member so that the returned pointer outlives the call; a call that returns null
    // leaves the earlier text in place.
    selfJson_ = doc.toString();
    return selfJson_.c_str();
}
