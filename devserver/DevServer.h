#pragma once

#include <memory>
#include <string>
#include <vector>

#include "devserver/CdKeys.h"
#include "devserver/ChatWorld.h"
#include "devserver/Config.h"
#include "devserver/ContentServer.h"
#include "devserver/Fault.h"
#include "devserver/Feedback.h"
#include "devserver/GameProtocol.h"
#include "devserver/GoldMines.h"
#include "devserver/LoginService.h"
#include "devserver/PlayerStore.h"
#include "devserver/Replays.h"
#include "devserver/UserHandlers.h"

namespace kvdev {

// Paths served besides each other on one port.
constexpr const char kGamePath[] = "/game";              // POST: the game protocol
constexpr const char kFeedbackPath[] = "/feedback";      // GET: feedback messages
constexpr const char kServerListPath[] = "/serverlist";  // GET: the server list
constexpr const char kGatewayPath[] = "/gateway";        // GET: the gateway login
// kContentPath (ContentServer.h)                           GET: published content
constexpr const char kCdKeyPath[] = "/cdkey";  // GET: the gift-code exchange

// The development game server over HTTP (plain, loopback by default). It serves the game
// protocol and the feedback URL; handlers and faults go to its protocol.
class DevServer {
public:
    explicit DevServer(const Config& config = Config());
    ~DevServer();
    DevServer(const DevServer&) = delete;
    DevServer& operator=(const DevServer&) = delete;

    // Binds (port 0: any free port) and serves on a background thread. False when the host is
    // not allowed or the port cannot be bound.
    bool start(int port = 0);
    // Binds and serves on the calling thread until stop() is called from elsewhere.
    bool run(int port);
    // Stops serving, wakes delayed answers and waits for the server thread. Idempotent.
    void stop();

    int port() const;
    std::string baseUrl() const;  // "http://127.0.0.1:<port>"
    std::string gameUrl() const { return baseUrl() + kGamePath; }
    std::string feedbackUrl() const { return baseUrl() + kFeedbackPath; }
    std::string serverListUrl() const { return baseUrl() + kServerListPath; }
    std::string gatewayUrl() const { return baseUrl() + kGatewayPath; }
    std::string cdKeyUrl() const { return baseUrl() + kCdKeyPath; }

    GameProtocol& protocol() { return protocol_; }
    // The server list, the gateway and "login"/"user".
    LoginService& login() { return login_; }
    void registerHandler(const std::string& act, const std::string& mod, Handler handler,
                         HandlerOptions options = HandlerOptions()) {
        protocol_.registerHandler(act, mod, std::move(handler), options);
    }
    void pushFault(const Fault& fault) { protocol_.pushFault(fault); }
    void clearFaults() { protocol_.clearFaults(); }

    // The players' cash and feature-opening state ("get_cash", "tutorial_open").
    UserAccounts& accounts() { return *accounts_; }
    // Each player's login data, changed by "merge"/"gem".
    PlayerStore& players() { return *players_; }
    // The chat channels, red bags and news ("get"/"message" and the sends).
    ChatWorld& chat() { return *chat_; }
    // The gift codes of the world ("cdkeys.json").
    CdKeyBook& cdKeys() { return *cdKeys_; }
    // Recorded battles for "get"/"replay" (the world's "replays.json" and the mine's plunders).
    ReplayBook& replays() { return *replays_; }
    // The shared gold mine ("get", "occupy", "occupy_rand", "leave" of mod "mine").
    GoldMineWorld& mines() { return *mines_; }

    // The latest feedback messages received (at most 256), oldest first.
    std::vector<FeedbackEntry> feedback() const;

    // The content server under kContentPath (resource updates).
    ContentServer& content() { return content_; }
    // The version data block of the server list ("version" member): "" while no content is
    // published.
    std::string versionData() const { return content_.versionDataText(baseUrl()); }
    std::string contentUrl() const { return baseUrl() + kContentPath; }

private:
    struct Impl;
    bool bind(int port);

    GameProtocol protocol_;
    LoginService login_;
    std::shared_ptr<UserAccounts> accounts_ = std::make_shared<UserAccounts>();
    ContentServer content_;
    std::shared_ptr<PlayerStore> players_ = std::make_shared<PlayerStore>();
    std::shared_ptr<CdKeyBook> cdKeys_ = std::make_shared<CdKeyBook>();
    std::shared_ptr<ReplayBook> replays_ = std::make_shared<ReplayBook>();
    std::shared_ptr<GoldMineWorld> mines_;
    std::shared_ptr<ChatWorld> chat_ = std::make_shared<ChatWorld>();
    std::unique_ptr<Impl> impl_;
};

}  // namespace kvdev
