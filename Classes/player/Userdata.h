#pragma once

#include <utility>
#include <vector>

// The account-wide values of the login data that the player objects read: the user id and
// the line-up (hero ids in formation order). The login ingest fills them; created on first
// use, lives for the process. Main thread only.
class CUserdata {
public:
    static CUserdata* GetInst();

    int GetUserID() const { return userId_; }
    void SetUserID(int id) { userId_ = id; }

    const std::vector<int>& GetTeam() const { return team_; }
    void SetTeam(std::vector<int> team) { team_ = std::move(team); }
    bool IsInTeam(int heroId) const;
    // The first line-up entry equal to `oldId` becomes `newId`; false when there is none.
    bool ReplaceInTeam(int oldId, int newId);

private:
    CUserdata() = default;

    int userId_ = 0;
    std::vector<int> team_;
};
