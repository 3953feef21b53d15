#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "devserver/Config.h"
#include "devserver/FormData.h"
#include "devserver/GameProtocol.h"
#include "devserver/World.h"
#include "engine/json/JsonDocument.h"

namespace kvdev {

// An HTTP answer of the login services: status and JSON body.
struct LoginAnswer {
    int status = 200;
    std::string body;
};

// The services a client passes through before the game protocol, and the login itself:
//
//  - the server list (GET, query uid token channel sign mac device greenversion): checks the
//    sign (MD5 of the lower-cased channel followed by the sign word), gives the SDK user an
//    open id and open key, the world's bulletin and its servers, every one with this server's
//    gateway as host;
//  - the gateway (GET, query openkey act=login openid user openkey_qq name friends headpic):
//    checks the open id and key the server list gave and opens a game session;
//  - "login"/"user" (game protocol, session needed): the sample player as the login data.
//
// Thread-safe.
class LoginService {
public:
    explicit LoginService(std::string signWord);

    // The "data" of every login answer (the world's sample player). Without one the answer
    // carries a minimal player.
    void setPlayerTemplate(const kv::JsonDocument& data);
    // Where each user's login data comes from instead (the player store, with the account's
    // currency over it); the template is used while none is set.
    using PlayerSource = std::function<kv::JsonDocument(int uid)>;
    void setPlayerSource(PlayerSource source);
    // The notice and the servers of the list (by default one, "Development").
    void setServerList(std::string bulletin, std::vector<ListedServer> servers);

    // `versionData`: the resource-update block handed on as the text of "version" (none when
    // empty).
    LoginAnswer serverList(const Form& query, const std::string& baseUrl,
                           const std::string& versionData = "");
    LoginAnswer gateway(const Form& query, const std::string& gameUrl, GameProtocol& protocol);
    kv::JsonDocument login(const Request& request);

    // Registers "login"/"user" on the protocol (this service must outlive it).
    void registerHandlers(GameProtocol& protocol);

    // The sign the server list expects for a channel.
    std::string expectedSign(const std::string& channel) const;

private:
    struct Account {
        int uid = 0;
        std::string openid;
        std::string openkey;
        int logins = 0;
    };

    std::string signWord_;
    std::mutex mutex_;
    kv::JsonDocument player_;
    PlayerSource source_;
    std::string bulletin_ = World{}.bulletin;
    std::vector<ListedServer> servers_ = World{}.servers;
    std::map<std::string, Account> byOpenId_;
    int nextUid_ = 1;
};

// Reads <dir>/player.json (the login data of the sample player). False (logged) when it is
// missing or not a JSON object.
bool loadPlayerTemplate(const std::string& dir, kv::JsonDocument& out);

}  // namespace kvdev
