#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/json/JsonValue.h"

// One entry of the server list, in the order the list gives its fields.
struct serverMapStruct {
    std::string serverName;
    std::string serverUrl;  // the server's gateway address
    int serverID = 0;
    int status = 0;
};

// The account-wide values of the login data: user id, line-up and helper team, the JSON texts
// some screens read back, the server clock and the server list. The login ingest fills them;
// created on first use, lives for the process. Main thread only.
class CUserdata {
public:
    static CUserdata* GetInst();
    // Everything back to the state of a new store (tests; script handlers are dropped unused).
    void resetForTests();

    int GetUserID() const { return userId_; }
    void SetUserID(int id) { userId_ = id; }

    // The line-up: hero ids in formation order.
    const std::vector<int>& GetTeam() const { return team_; }
    void SetTeam(std::vector<int> team) { team_ = std::move(team); }
    bool IsInTeam(int heroId) const;
    // The first line-up entry equal to `oldId` becomes `newId`; false when there is none.
    bool ReplaceInTeam(int oldId, int newId);
    // The line-up from the member values of a JSON object, ordered by member name (names
    // that are numbers by their value), then announced to the scripts.
    void SetTeamFromJson(const kv::JsonValue& team);
    // {"0":id,"1":id,...} by position in the line-up.
    std::string GetTeamJson() const;

    // Helper positions to hero ids.
    const std::map<int, int>& GetHelperTeam() const { return helpers_; }
    // Rebuilt from a JSON object: atoi(name) to the int value, the first of a position wins.
    void SetHelperTeamFromJson(const kv::JsonValue& team);
    std::string GetHelperTeamJson() const;
    bool IsHelper(int heroId) const;

    // --- the login ingest
    // The whole login answer; only its "data" object is read (nothing without it).
    void ParseJsonUserData(const kv::JsonValue& response);
    // One hero from its own JSON object (outside the login: a feature answer).
    void ParseRoleDataEx(const kv::JsonValue& heroJson);
    // Before each login: user id, farm timer, open time, line-up and the clock back to 0.
    void ReLoadClearData();
    // A one-shot handler (script handler handle) for the section `key` of the next login data.
    void registerLoginUserProcessor(const std::string& key, int handler);
    // Kept until exit; the ingest never calls these (the "duplicate" section is dropped).
    void registerDuplicateProcessor(const std::string& key, int handler);
    size_t LoginUserProcessorCount() const { return loginProcessors_.size(); }

    // --- JSON texts kept for the scripts. The setters read the text as the ingest reads the
    // section and keep it written out again; text that is no JSON changes nothing.
    void setSignInJsonData(const std::string& text);
    const std::string& getSignInJsonData() const { return signJson_; }
    void setLoginJsonData(const std::string& text);
    const std::string& getLoginJsonData() const { return loginJson_; }
    // Only fills the self object's mark block; the getter writes that block out.
    void setMarkJsonData(const std::string& text);
    std::string getMarkJsonData() const;
    void setSystemRewardJsonData(const std::string& text);
    const std::string& getSystemRewardJsonData() const { return systemRewardJson_; }
    // Kept as given.
    void setChallengeTowerJsonData(const std::string& text) { towerJson_ = text; }
    const std::string& getChallengeTowerJsonData() const { return towerJson_; }

    // --- the server clock
    // Once per frame: whole seconds move the server time on, at most one per call.
    void incTick(float dt);
    // A fresh server time arrived: the part-second restarts.
    void reTick() { tick_ = 0.0f; }
    int getServerTime() const { return serverTime_; }
    void setServerTime(int t) { serverTime_ = t; }
    float GetClockFraction() const { return tick_; }
    // The frame loop stops in the background; coming back adds the time spent away, measured
    // on a monotonic clock (seconds, from any origin).
    void OnEnterBackground();
    void OnEnterForeground();
    using MonotonicClock = std::function<double()>;
    // Null: the process's steady clock.
    void SetMonotonicClock(MonotonicClock clock);

    int getServerOpenTime() const { return serverOpenTime_; }
    int getFarmTime() const { return farmTime_; }
    void setFarmTime(int t) { farmTime_ = t; }

    // --- servers
    // Fetches the server list with the SDK identity (a blocking GET of at most 10 s) and reads
    // it into the login record, the server map, the gift-code address and the resource
    // updater. False ("server error" for the caller) when the transfer fails, the server does
    // not answer with a 2xx status or the body is not a JSON object.
    bool GetServerList();
    const std::map<int, serverMapStruct>& GetServerMap() const { return serverMap_; }
    // Keeps the first record of an id.
    void InitServerMap(int id, const std::string& name, const std::string& address, int serverId,
                       int status);
    // {"<serverID>":{"serverName","serverUrl","serverID","status"},...}
    std::string GetServerMapJson() const;
    // The server whose id is `serverId`, or null.
    const serverMapStruct* FindServer(int serverId) const;

    // Hero experience from `heroLevel` to the next (rolelevel.dat).
    int GetLevUpExp(int heroLevel) const;

    // --- gift codes
    void setCdKeyCheckUrl(const std::string& url) { cdKeyUrl_ = url; }
    const std::string& getCdKeyCheckUrl() const { return cdKeyUrl_; }
    // Exchanges a gift code with the gift-code service (a blocking GET of at most 10 s on the
    // calling thread); the answer body, or "" when the exchange failed.
    std::string getExchangeCDKey(const std::string& code);
    // The exchange URL for a code (cut to kMaxCdKeyUrl bytes).
    std::string ExchangeCDKeyUrl(const std::string& code) const;

    static constexpr size_t kMaxCdKeyUrl = 1023;
    static constexpr int kCdKeyTimeoutSeconds = 10;

private:
    struct Processor {
        std::string key;
        int handler = 0;
    };

    CUserdata() = default;
    void RunLoginProcessors(const kv::JsonValue& data);
    void IngestItems(const kv::JsonValue& inventory);
    void AnnounceTeam();
    double Now() const;

    int userId_ = 0;
    std::vector<int> team_;
    std::map<int, int> helpers_;
    int serverTime_ = 0;
    float tick_ = 0.0f;  // the part of the current second
    int serverOpenTime_ = 0;
    int farmTime_ = 0;
    std::string cdKeyUrl_;
    std::string signJson_;
    std::string loginJson_;
    std::string systemRewardJson_;
    std::string towerJson_;
    std::map<int, serverMapStruct> serverMap_;
    std::vector<Processor> loginProcessors_;
    std::vector<Processor> duplicateProcessors_;
    MonotonicClock clock_;
    bool inBackground_ = false;
    double backgroundSince_ = 0.0;
};

namespace VX_TOOLS {
// The server time kept by the user data.
int GetCurrentTime();
// A hero from the JSON text of its own object (CUserdata::ParseRoleDataEx).
void createRoleByJson(const std::string& text);
}  // namespace VX_TOOLS
