// What the SDK is told about the player: the player information and a purchase.
#include <string>

#include "Classes/app/base/KelvoraActivity.h"
#include "Classes/app/base/ScriptBridge.h"
#include "Classes/net/CGlobalData.h"
#include "Classes/net/login/Third.h"
#include "Classes/player/PlayerCore.h"
#include "Classes/player/Userdata.h"
#include "Classes/player/VXObjectManager.h"
#include "Classes/player/VXSelfObject.h"
#include "engine/log/Log.h"

namespace {

// The values both calls begin with.
struct PlayerFacts {
    int serverId = 0;
    std::string serverName;
    std::string playerName;
    std::string uid;
    int level = 0;
    int vip = 0;
    int cash = 0;
    std::string legionName;
};

// Gathers the shared values afresh for each call, from the global data, the player object and the
// scripts. The caller must already have checked that the player exists, since it is taken by
// reference.
PlayerFacts playerFacts(const CVXSelfObject& self) {
    PlayerFacts f;
    f.serverId = CGlobalData::GetInst()->getServerID();
    f.serverName = PlayerCore::getServerName();
    f.uid = std::to_string(CUserdata::GetInst()->GetUserID());
    f.playerName = self.GetPlayerName();
    // The SDK gets the user id as the name while the player has none: user 42 without a name is
    // reported as "42".
    if (f.playerName.empty()) f.playerName = f.uid;
    f.level = self.GetPlayerLevel();
    f.vip = self.GetPlayerVIP();
    f.cash = self.GetAttrData(E_SELF_ATTR_CASH);
    f.legionName = executeStringFunc("getLegionNameAPI", "");
    return f;
}

}  // namespace

void Third::updatePlayerInfo(bool first) {
    // The player object can still be absent; then nothing is sent to Java and the call is not
    // repeated later.
    const CVXSelfObject* self = CVXObjectManager::GetInst()->GetSelfObject();
    if (!self) {
        kv::log("SDK player info: no player yet");
        return;
    }
    const PlayerFacts f = playerFacts(*self);
    const int fightForce = executeIntegerFunc("getPlayerFightForceAPI", "");
    const int legionId = executeIntegerFunc("getLegionIdAPI", "");
    const std::string legionRole = executeStringFunc("getLegionRoleNameAPI", "");
    const int uid = CUserdata::GetInst()->GetUserID();
    kv::log("SDK player info: uid %d, level %d, first login %d", uid, f.level, first ? 1 : 0);
    // The arguments must keep the order and types that the signature constant describes. The
    // creation time travels as text. The last but one is the user id only when the player has a
    // legion; with legion id 0 it is 0 as well.
    KelvoraActivity::call(KelvoraActivity::kUpdatePlayerInfo, KelvoraActivity::kUpdatePlayerInfoSig,
                          f.serverId, f.serverName, f.playerName, f.uid, f.level, f.vip, f.cash,
                          f.legionName, std::to_string(self->GetPlayCreateTime()), first,
                          fightForce, legionId, legionId != 0 ? uid : 0, legionRole);
}

void Third::setBuyCashNum(int a, int b, const std::string& text1, const std::string& text2) {
    const CVXSelfObject* self = CVXObjectManager::GetInst()->GetSelfObject();
    if (!self) {
        kv::log("SDK payment: no player yet");
        return;
    }
    const PlayerFacts f = playerFacts(*self);
    // The eight shared values come first, then an order id made for this call. Note the order of
    // the script's values: text1 goes before a and b, and text2 comes last.
    KelvoraActivity::call(KelvoraActivity::kSdkPay, KelvoraActivity::kSdkPaySig, f.serverId,
                          f.serverName, f.playerName, f.uid, f.level, f.vip, f.cash, f.legionName,
                          createOrder(), text1, a, b, text2);
}
