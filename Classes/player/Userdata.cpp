/*
 * Keeps the account-wide state in one process-wide object, and turns the teams and the server list
 * into JSON text. The server clock is a whole second count plus a fraction: incTick feeds it frame
 * by frame, and the background pair adds the time away in one step. ReLoadClearData has to run
 * before the login data is read, since it zeroes values which that data fills.
 */
#include "Classes/player/Userdata.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "Classes/app/base/ScriptBridge.h"
#include "Classes/data/GameDataMgr.h"
#include "Classes/player/ItemNotify.h"
#include "Classes/player/VXHelpers.h"
#include "engine/json/JsonDocument.h"
#include "engine/script/ScriptHost.h"

namespace {

bool IsDecimal(std::string_view s) {
    return !s.empty() &&
           std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Member names in order: decimal names by their value (so "10" follows "9"), other names by
// their bytes after them.
bool NameBefore(std::string_view a, std::string_view b) {
    const bool da = IsDecimal(a);
    const bool db = IsDecimal(b);
    // Just one of the two is a number here, and it goes first.
    if (da != db) return da;
    if (da) {
        // Without leading zeros, the longer number is the larger one, so nothing is converted and
        // no long name can overflow. "007" becomes "7" and sorts before "10"; "000" becomes "0".
        auto strip = [](std::string_view s) {
            size_t i = s.find_first_not_of('0');
            return i == std::string_view::npos ? std::string_view("0") : s.substr(i);
        };
        a = strip(a);
        b = strip(b);
        if (a.size() != b.size()) return a.size() < b.size();
    }
    // Digits of equal length order by bytes as they do by value. "1" and "01" compare as equal
    // here, and the stable sort keeps them in document order.
    return a < b;
}

}  // namespace

CUserdata* CUserdata::GetInst() {
    static CUserdata* inst = new CUserdata();
    return inst;
}

void CUserdata::resetForTests() {
    *this = CUserdata();
}

bool CUserdata::IsInTeam(int heroId) const {
    return std::find(team_.begin(), team_.end(), heroId) != team_.end();
}

bool CUserdata::ReplaceInTeam(int oldId, int newId) {
    auto it = std::find(team_.begin(), team_.end(), oldId);
    if (it == team_.end()) return false;
    *it = newId;
    return true;
}

void CUserdata::SetTeamFromJson(const kv::JsonValue& team) {
    std::vector<kv::JsonMember> members;
    for (const kv::JsonMember& member : team.members()) members.push_back(member);
    std::stable_sort(members.begin(), members.end(),
                     [](const kv::JsonMember& a, const kv::JsonMember& b) {
                         return NameBefore(a.name, b.name);
                     });
    // Only the order of the names counts, not their values: members "0", "2" and "5" fill entries
    // 0, 1 and 2.
    team_.clear();
    for (const kv::JsonMember& member : members) team_.push_back(member.value.asInt());
    AnnounceTeam();
}

void CUserdata::AnnounceTeam() {
    kv::ScriptHost::instance().executeString(itemnotify::kGuideData);
    executeVoidFunc("teammemberChangedAPI", "");
}

std::string CUserdata::GetTeamJson() const {
    kv::JsonDocument doc = kv::JsonDocument::object();
    for (size_t i = 0; i < team_.size(); ++i) doc.setInt(std::to_string(i), team_[i]);
    return doc.toString();
}

void CUserdata::SetHelperTeamFromJson(const kv::JsonValue& team) {
    helpers_.clear();
    for (const kv::JsonMember& member : team.members()) {
        // Different names can give one position, such as "1" and "01"; emplace then keeps the
        // earlier hero.
        helpers_.emplace(vxhelpers::NameToInt(member.name), member.value.asInt());
    }
}

std::string CUserdata::GetHelperTeamJson() const {
    kv::JsonDocument doc = kv::JsonDocument::object();
    for (const auto& [position, hero] : helpers_) doc.setInt(std::to_string(position), hero);
    return doc.toString();
}

bool CUserdata::IsHelper(int heroId) const {
    return std::any_of(helpers_.begin(), helpers_.end(),
                       [heroId](const auto& entry) { return entry.second == heroId; });
}

void CUserdata::ReLoadClearData() {
    userId_ = 0;
    farmTime_ = 0;
    serverOpenTime_ = 0;
    team_.clear();
    serverTime_ = 0;
    tick_ = 0.0f;
}

void CUserdata::incTick(float dt) {
    // Written as a negation so that NaN is turned away too. An infinite step would stay in tick_
    // for good, because taking 1 from infinity leaves infinity.
    if (!(dt > 0.0f) || !std::isfinite(dt)) return;
    tick_ += dt;
    if (tick_ >= 1.0f) {
        // With 0.75 kept and a step of 0.5, the sum 1.25 moves the time on by one second and
        // leaves 0.25. After a step of several seconds the rest stays in tick_, and later calls
        // work it off one second at a time.
        tick_ -= 1.0f;
        serverTime_ = vxhelpers::AddClamped(serverTime_, 1);
    }
}

void CUserdata::SetMonotonicClock(MonotonicClock clock) {
    clock_ = std::move(clock);
}

double CUserdata::Now() const {
    // Only differences between two readings are used, so the origin is free. Changing the clock
    // while in the background would mix two origins.
    if (clock_) return clock_();
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void CUserdata::OnEnterBackground() {
    // A repeated call must not move the start, or the time already spent away would be lost.
    if (inBackground_) return;
    inBackground_ = true;
    backgroundSince_ = Now();
}

void CUserdata::OnEnterForeground() {
    if (!inBackground_) return;
    inBackground_ = false;
    const double away = Now() - backgroundSince_;
    // A clock that went backwards or gave NaN adds nothing, and the fraction stays as it was.
    if (!(away > 0.0) || !std::isfinite(away)) return;
    // With 0.4 in tick_ and 90.8 seconds away the total is 91.2: the server time gains 91 and 0.2
    // stays as the fraction.
    const double total = static_cast<double>(tick_) + away;
    const double whole = std::floor(total);
    serverTime_ = vxhelpers::ToIntClamped(static_cast<double>(serverTime_) + whole);
    tick_ = static_cast<float>(total - whole);
}

void CUserdata::InitServerMap(int id, const std::string& name, const std::string& address,
                              int serverId, int status) {
    serverMap_.emplace(id, serverMapStruct{name, address, serverId, status});
}

std::string CUserdata::GetServerMapJson() const {
    kv::JsonDocument doc = kv::JsonDocument::object();
    for (const auto& entry : serverMap_) {
        const serverMapStruct& s = entry.second;
        kv::JsonValue server = doc.setObject(std::to_string(s.serverID));
        server.setString("serverName", s.serverName);
        server.setString("serverUrl", s.serverUrl);
        server.setInt("serverID", s.serverID);
        server.setInt("status", s.status);
    }
    return doc.toString();
}

const serverMapStruct* CUserdata::FindServer(int serverId) const {
    for (const auto& entry : serverMap_) {
        if (entry.second.serverID == serverId) return &entry.second;
    }
    return nullptr;
}

int CUserdata::GetLevUpExp(int heroLevel) const {
    return CGameDataMgr::GetInst()->GetLevUpExp(heroLevel);
}

namespace VX_TOOLS {

int GetCurrentTime() {
    return CUserdata::GetInst()->getServerTime();
}

void createRoleByJson(const std::string& text) {
    kv::JsonDocument doc = kv::JsonDocument::parse(text);
    if (!doc.isObject()) return;
    CUserdata::GetInst()->ParseRoleDataEx(doc);
}

}  // namespace VX_TOOLS
