#pragma once

#include <cstdint>
#include <string>

// Who is logged in and where the servers are. The login flow fills it from the server list,
// the gateway answer and the scripts; the request manager reads the identity at every request.
// A plain record: no behaviour beyond its getters and setters. Main thread only.
//
// Every text starts empty except the open key, which starts as the deployment's placeholder;
// numbers start at 0 and the first-login flag starts set. Nothing clears it: a new login
// overwrites what it fetches, a reset to the login screen only sets the first-login flag again.
class CGlobalData {
public:
    // Created on first use; lives for the process.
    static CGlobalData* GetInst();

    // --- bound for scripts
    void SetName(const std::string& name) { name_ = name; }
    void SetGateWayUrl(const std::string& url) { gatewayUrl_ = url; }
    void SetServerID(int id) { serverId_ = id; }
    const std::string& getGateWayUrl() const { return gatewayUrl_; }
    const std::string& getGameServerUrl() const { return gameServerUrl_; }
    const std::string& getNoticeContent() const { return noticeContent_; }
    const std::string& getOpenID() const { return openId_; }
    const std::string& getOpenKey() const { return openKey_; }
    int getServerID() const { return serverId_; }
    int getWhiteFlag() const { return white_; }
    void SetCdkeyType(int type) { cdkeyType_ = type; }
    int getCdkeyType() const { return cdkeyType_; }

    // --- native only
    const std::string& getServerPlatform() const { return serverPlatform_; }
    void SetServerPlatform(const std::string& platform) { serverPlatform_ = platform; }
    // Where a new client package is downloaded from (a deployment setting).
    std::string getClientDownUrl() const;
    void setFeedbackUrl(const std::string& url) { feedbackUrl_ = url; }
    const std::string& getFeedbackUrl() const { return feedbackUrl_; }

    // --- written by the login flow, read by the request protocol and the login
    const std::string& getName() const { return name_; }
    const std::string& getFriends() const { return friends_; }
    void setFriends(const std::string& v) { friends_ = v; }
    void setOpenID(const std::string& v) { openId_ = v; }
    const std::string& getOpenKeyQQ() const { return openKeyQQ_; }
    void setOpenKeyQQ(const std::string& v) { openKeyQQ_ = v; }
    void setOpenKey(const std::string& v) { openKey_ = v; }
    // A secret of the session: never log it.
    const std::string& getAuthKey() const { return authKey_; }
    void setAuthKey(const std::string& v) { authKey_ = v; }
    void setGameServerUrl(const std::string& v) { gameServerUrl_ = v; }
    const std::string& getHeadPic() const { return headPic_; }
    void setHeadPic(const std::string& v) { headPic_ = v; }
    void setNoticeContent(const std::string& v) { noticeContent_ = v; }
    int getRoll() const { return roll_; }
    void setRoll(int v) { roll_ = v; }
    void setWhiteFlag(int v) { white_ = v; }
    uint64_t getAuthTime() const { return authTime_; }
    void setAuthTime(uint64_t v) { authTime_ = v; }
    int getUserID() const { return userId_; }
    void setUserID(int v) { userId_ = v; }
    bool isFirstLogin() const { return firstLogin_; }
    void setFirstLogin(bool v) { firstLogin_ = v; }

    // Back to the starting values (tests; the process never needs it).
    void resetForTests();

private:
    CGlobalData();

    std::string gatewayUrl_;
    std::string friends_;
    std::string openId_;
    std::string serverPlatform_;
    std::string openKeyQQ_;
    std::string openKey_;
    std::string authKey_;
    std::string gameServerUrl_;
    std::string name_;
    std::string headPic_;
    std::string noticeContent_;
    int cdkeyType_ = 0;
    int roll_ = 0;
    int white_ = 0;
    uint64_t authTime_ = 0;
    int userId_ = 0;
    int serverId_ = 0;
    bool firstLogin_ = true;
    std::string feedbackUrl_;
};
