/*
 * Takes a client from an SDK user id to a game session in three steps. The server list call checks
 * the channel's sign, finds or creates the account for the open id and issues a fresh open key;
 * the gateway call exchanges that pair for a session; the login handler then builds the player
 * data for the session's uid. Accounts live in memory, keyed by open id, and mutex_ guards them
 * together with the template, the source and the server list. The sign word is set by the
 * constructor and read without the lock.
 */
#include "devserver/LoginService.h"

#include <random>

#include "devserver/LogText.h"
#include "devserver/Signature.h"
#include "engine/crypto/Md5.h"
#include "engine/files/FileSystem.h"
#include "engine/log/Log.h"

namespace kvdev {

namespace {

std::string field(const Form& form, const char* name) {
    const std::string* v = findField(form, name);
    return v ? *v : std::string();
}

std::string randomHex(int digits) {
    static const char kHex[] = "0123456789abcdef";
    std::random_device random;
    std::string out;
    // The mask keeps four random bits per digit, so the 16 digits of an open key carry 64 bits.
    for (int i = 0; i < digits; ++i) out += kHex[random() & 15];
    return out;
}

// A readable open id for plain SDK user ids, a digest for anything else: open ids travel
// unescaped in some of the client's requests.
std::string openIdFor(const std::string& sdkUid) {
    // For example "joe_1" stays readable as "dev-joe_1", while "joe 1" or an id over 32 bytes
    // becomes "dev-" plus the first 16 digits of its MD5, 20 characters in all. The result depends
    // on the id alone, which is how a returning user finds the same account.
    bool plain = !sdkUid.empty() && sdkUid.size() <= 32;
    for (char c : sdkUid) {
        plain = plain && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                          (c >= '0' && c <= '9') || c == '-' || c == '_');
    }
    return "dev-" + (plain ? sdkUid : kv::md5Hex(sdkUid).substr(0, 16));
}

LoginAnswer refuse(int status, int code, const char* desc) {
    kv::JsonDocument doc = kv::JsonDocument::object();
    doc.setInt("code", code);
    doc.setString("desc", desc);
    return {status, doc.toString()};
}

std::string lowerAscii(std::string s) {
    for (char& c : s) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return s;
}

}  // namespace

LoginService::LoginService(std::string signWord) : signWord_(std::move(signWord)) {}

void LoginService::setPlayerTemplate(const kv::JsonDocument& data) {
    std::lock_guard<std::mutex> lock(mutex_);
    player_ = data;
}

void LoginService::setPlayerSource(PlayerSource source) {
    std::lock_guard<std::mutex> lock(mutex_);
    source_ = std::move(source);
}

void LoginService::setServerList(std::string bulletin, std::vector<ListedServer> servers) {
    std::lock_guard<std::mutex> lock(mutex_);
    bulletin_ = std::move(bulletin);
    servers_ = std::move(servers);
}

std::string LoginService::expectedSign(const std::string& channel) const {
    // The sign word is lower-cased along with the channel, so the case of neither matters: channel
    // "Ab" with word "Cd" hashes "abcd". The digest itself is compared as kv::md5Hex writes it.
    return kv::md5Hex(lowerAscii(channel + signWord_));
}

LoginAnswer LoginService::serverList(const Form& query, const std::string& baseUrl,
                                     const std::string& versionData) {
    const std::string uid = field(query, "uid");
    const std::string token = field(query, "token");
    const std::string channel = field(query, "channel");
    if (uid.empty() || token.empty()) {
        kv::log("devserver: server list refused: no uid or token");
        return refuse(400, 1, "uid and token needed");
    }
    // Checked before the account lookup, so a refused request neither creates an account nor
    // replaces an open key.
    if (!sameSecret(field(query, "sign"), expectedSign(channel))) {
        kv::log("devserver: server list refused: bad sign for channel %s",
                logText(channel).c_str());
        return refuse(403, 1, "bad sign");
    }
    Account account;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        const std::string openid = openIdFor(uid);
        Account& a = byOpenId_[openid];
        // The lookup above adds a blank account when the open id is new; uids are handed out from
        // 1, so 0 marks that case. A known user keeps both uid and login count.
        if (a.uid == 0) {
            a.uid = nextUid_++;
            a.openid = openid;
        }
        a.openkey = randomHex(16);  // a new key for every list: the last one counts
        // Copied so that the answer can be built after the lock is released.
        account = a;
    }
    kv::JsonDocument doc = kv::JsonDocument::object();
    std::string bulletin;
    std::vector<ListedServer> servers;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        bulletin = bulletin_;
        servers = servers_;
    }
    doc.setString("bulletin", bulletin);
    doc.setString("openid", account.openid);
    doc.setString("openkey", account.openkey);
    doc.setInt("cdkeytype", 0);
    doc.setInt("roll", 0);
    doc.setString("cdkey", baseUrl + "/cdkey");
    doc.setInt("white", 1);
    doc.setString("platform", "devserver");
    doc.setString("feedback", baseUrl + "/feedback");
    if (!versionData.empty()) doc.setString("version", versionData);
    kv::JsonValue list = doc.setArray("server_list");
    for (const ListedServer& listed : servers) {
        kv::JsonValue server = list.appendObject();
        server.setInt("id", listed.id);
        server.setString("name", listed.name);
        server.setString("host", baseUrl + "/gateway");
        server.setInt("status", listed.status);
    }
    kv::log("devserver: server list for %s (channel %s)", logText(account.openid).c_str(),
            logText(channel).c_str());
    return {200, doc.toString()};
}

LoginAnswer LoginService::gateway(const Form& query, const std::string& gameUrl,
                                  GameProtocol& protocol) {
    if (field(query, "act") != "login") return refuse(400, 1, "unknown act");
    const std::string openid = field(query, "openid");
    Account account;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = byOpenId_.find(openid);
        // The end test must come first, since the key can be read only from an entry that exists.
        // This refusal travels as HTTP 200 with code 7 in the body, unlike the 400 for an unknown
        // act.
        if (it == byOpenId_.end() || !sameSecret(field(query, "openkey"), it->second.openkey)) {
            kv::log("devserver: gateway refused %s: unknown open id or key",
                    logText(openid).c_str());
            return refuse(200, 7, "unknown open id or key");
        }
        account = it->second;
    }
    const Session session = protocol.openSession(account.uid, account.openid);
    kv::JsonDocument doc = kv::JsonDocument::object();
    doc.setInt("code", 0);
    kv::JsonValue data = doc.setObject("data");
    data.setString("auth_key", session.authKey);
    data.setUint64("auth_time", session.authTime);
    data.setString("game_server", gameUrl);
    data.setInt("uid", session.uid);
    kv::log("devserver: gateway login of %s as uid %d (name %s)", logText(openid).c_str(),
            session.uid, logText(field(query, "name")).c_str());
    return {200, doc.toString()};
}

kv::JsonDocument LoginService::login(const Request& request) {
    kv::JsonDocument doc = kv::JsonDocument::object();
    int logins = 0;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Accounts are keyed by open id, so finding one by uid means walking the map. The count
        // stays 0 when no account has this uid, and that is reported as a first login below.
        for (auto& [openid, a] : byOpenId_) {
            if (a.uid == request.uid) logins = ++a.logins;
        }
        if (source_) {
            // The source runs with mutex_ held, so it must not call back into a method of this
            // service that locks it. If it returns something other than an object, the template is
            // not tried and the answer starts from empty data.
            kv::JsonDocument data = source_(request.uid);
            if (data.isObject()) doc.setValue("data", data);
        } else if (player_.isObject()) {
            doc.setValue("data", player_);
        }
        if (!doc.getObject("data")) doc.setObject("data");
    }
    kv::JsonValue data = doc.getObject("data");
    data.setInt("_id", request.uid);
    kv::JsonValue info = data.getObject("info");
    if (!info) info = data.setObject("info");
    // An empty name leaves the one from the player data in place.
    const std::string name = request.args.getString("name");
    if (!name.empty()) info.setString("un", name);
    kv::JsonValue mark = data.getObject("mark");
    if (!mark) mark = data.setObject("mark");
    mark.setInt("first_login", logins <= 1 ? 1 : 0);
    kv::log("devserver: login of uid %d (login %d, platform %s)", request.uid, logins,
            logText(request.args.getString("platform")).c_str());
    return doc;
}

void LoginService::registerHandlers(GameProtocol& protocol) {
    protocol.registerHandler("login", "user",
                             [this](const Request& request) { return login(request); });
}

bool loadPlayerTemplate(const std::string& dir, kv::JsonDocument& out) {
    // Both "data" and "data/" give "data/player.json"; an empty dir gives the bare file name,
    // relative to wherever readFile looks.
    std::string path =
        dir.empty() || dir.back() == '/' ? dir + "player.json" : dir + "/player.json";
    auto bytes = kv::FileSystem::readFile(path);
    if (!bytes) {
        kv::log("devserver: cannot read %s", path.c_str());
        return false;
    }
    kv::JsonDocument doc = kv::JsonDocument::parseQuiet(
        std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    if (!doc.isObject()) {
        kv::log("devserver: %s is not a JSON object", path.c_str());
        return false;
    }
    // Written only after the parse has succeeded, so a false return leaves the caller's document
    // as it was.
    out = std::move(doc);
    return true;
}

}  // namespace kvdev
