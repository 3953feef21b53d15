// CMainLayer's part of the login: the gateway, the game login and its answer.
#include <algorithm>
#include <climits>
#include <cstdint>

#include "Classes/app/MainLayer.h"
#include "Classes/app/base/DeviceInfo.h"
#include "Classes/app/base/ScriptBridge.h"
#include "Classes/data/LocalText.h"
#include "Classes/net/CGlobalData.h"
#include "Classes/net/CMessageMgr.h"
#include "Classes/net/MessageHooks.h"
#include "Classes/net/login/CLoginMgr.h"
#include "Classes/net/login/LoginHooks.h"
#include "Classes/net/login/Third.h"
#include "Classes/player/Userdata.h"
#include "Classes/player/VXObjectManager.h"
#include "Classes/player/VXSelfObject.h"
#include "engine/json/JsonDocument.h"
#include "engine/log/Log.h"
#include "engine/net/UrlEncode.h"
#include "engine/settings/UserSettings.h"

// First step of the login; the answer arrives later in OnResponse. An empty name stops here,
// before the login record is touched.
void CMainLayer::StartEnteringGame() {
    const std::string& name = CLoginMgr::GetInst()->GetUsername();
    if (name.empty()) {
        MessageHooks::instance().messageBox(getLocalStringValue("E_STR_INPUT_NAME"), nullptr);
        return;
    }
    CGlobalData* data = CGlobalData::GetInst();
    // The name must be in the login record before FormatGatewayUrl runs, because the URL is built
    // from the record.
    data->SetName(name);
    data->setFirstLogin(false);
    const std::string url = FormatGatewayUrl();
    // The URL carries the open keys, so it goes to the log through urlForLog and not as it is.
    kv::log("login: gateway GET %s", kv::urlForLog(url).c_str());
    CMessageMgr::GetInst()->RequestGet(url, this, json_response_selector(CMainLayer::OnResponse));
}

// Encoding keeps a value from breaking the query apart: the name "A&B" goes out as "A%26B" and
// stays one parameter.
std::string CMainLayer::FormatGatewayUrl() {
    const CGlobalData* data = CGlobalData::GetInst();
    std::string url = data->getGateWayUrl();
    url += "?openkey=" + kv::urlEncode(data->getOpenKey());
    url += "&act=login";
    url += "&openid=" + kv::urlEncode(data->getOpenID());
    url += "&user=" + kv::urlEncode(kGatewayUser);
    url += "&openkey_qq=" + kv::urlEncode(data->getOpenKeyQQ());
    url += "&name=" + kv::urlEncode(data->getName());
    url += "&friends=" + kv::urlEncode(data->getFriends());
    // Sent empty here; the head picture itself goes with the game login in BuildLoginArgs.
    url += "&headpic=";
    return url;
}

// Second step: stores the gateway's credentials and sends the game login, whose answer goes to
// OnLoginResponse. An answer without a code counts as -1 and ends the login here, as does a null
// one.
void CMainLayer::OnResponse(kv::JsonDocument* answer) {
    if (!answer || answer->getInt("code", -1) != 0) return;
    const kv::JsonValue data = answer->getObject("data");
    CGlobalData* login = CGlobalData::GetInst();
    login->setAuthKey(data.getString("auth_key"));
    login->setAuthTime(data.getUint64("auth_time", 0));
    login->setGameServerUrl(data.getString("game_server"));
    login->setUserID(data.getInt("uid", 0));
    kv::log("login: gateway gave uid %d, game server %s", login->getUserID(),
            kv::urlForLog(login->getGameServerUrl()).c_str());
    // The record must be filled by now: the request goes to the server address just stored.
    CMessageMgr::GetInst()->RequestPost(login->getGameServerUrl(), "login", "user",
                                        BuildLoginArgs(), this,
                                        json_response_selector(CMainLayer::OnLoginResponse));
}

std::string CMainLayer::BuildLoginArgs() {
    const CGlobalData* data = CGlobalData::GetInst();
    kv::JsonDocument args = kv::JsonDocument::object();
    args.setString("headpic", data->getHeadPic());
    args.setString("name", data->getName());
    args.setString("system", deviceSystemText());
    args.setString("device", deviceModelText());
    args.setString("platform", data->getServerPlatform());
    // The device id that setDeviceId stored; without one the "mac" key is left out instead of
    // being sent empty.
    const std::string mac = kv::UserSettings::instance().getString("deviceSingleId");
    if (!mac.empty()) args.setString("mac", mac);
    // A roll of 0 or less is left out of the arguments as well.
    if (data->getRoll() > 0) args.setInt("roll", data->getRoll());
    std::string text = args.toString();
    // The server takes the arguments without any blanks, even inside the values.
    text.erase(std::remove(text.begin(), text.end(), '\n'), text.end());
    // A name such as "Red Fox" therefore reaches the server as "RedFox".
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    return text;
}

// Last step: replaces the objects from before the login with fresh ones and fills in the player
// from the answer.
void CMainLayer::OnLoginResponse(kv::JsonDocument* answer) {
    if (!answer) return;
    CLoginMgr* loginMgr = CLoginMgr::GetInst();
    // A refused login returns before anything is cleared, so the existing objects stay as they
    // were.
    if (answer->getInt("code", -1) != 0) {
        loginMgr->hideLoginBar();
        MessageHooks::instance().messageBox(getLocalStringValue("E_PASS_WORD_ERR"), nullptr);
        return;
    }
    // The empty signature means the script function is called without arguments; if it fails, that
    // is logged and the login goes on.
    executeVoidFunc("PlayerCoreData_markLoginDateDigital", "");
    loginMgr->registerLoginSchedule();

    CVXObjectManager* objects = CVXObjectManager::GetInst();
    // Clearing has to come before InitObject, or it would wipe the new placeholders too.
    objects->ClearAllObject();
    LoginHooks& hooks = LoginHooks::instance();
    hooks.ReLoadClearData();
    InitObject();
    objects->CreateVXObject(0, OBJECT_TYPE_SELF);

    // The self object already exists at this point, made just above with id 0.
    hooks.IngestUserData(*answer);
    // The answer's time as it is (0 when absent), kept within the clock's range.
    CUserdata::GetInst()->setServerTime(static_cast<int>(
        std::clamp<int64_t>(answer->getInt64("serverTime", 0), INT32_MIN, INT32_MAX)));

    const CVXSelfObject* self = objects->GetSelfObject();
    // Read only after the answer was ingested and the objects rebuilt; without a self object the
    // login counts as not the first.
    const bool first = self && self->GetFirstLogin() == 1;
    Third::Inst()->updatePlayerInfo(first);
    kv::log(first ? "C++ OnLoginResponse calling.....first........"
                  : "C++ OnLoginResponse calling.....not first........");
}
