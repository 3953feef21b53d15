#include "devserver/DevServer.h"

#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "devserver/EchoHandler.h"
#include "devserver/FormData.h"
#include "devserver/LogText.h"
#include "devserver/PlayerHandlers.h"
#include "devserver/TeamHandlers.h"
#include "devserver/World.h"
#include "engine/log/Log.h"

namespace kvdev {

namespace {

// Request bodies (after any transfer or content decoding) are refused past this.
constexpr size_t kMaxBody = 1 << 20;
// Feedback kept for tests and the console: the latest ones only.
constexpr size_t kMaxFeedback = 256;
// Enough workers that a crowd of slow clients leaves room for the others, and a read time-out
// that frees a worker whose client stopped sending.
constexpr size_t kWorkers = 64;
constexpr time_t kReadTimeoutSeconds = 2;

// Reads a request body through its content reader, which sees the bytes after chunked and
// compressed encodings are undone, and stops at the cap. False when the body went past it or
// could not be read.
bool readCappedBody(const httplib::ContentReader& reader, std::string* body) {
    bool over = false;
    bool read = reader([&](const char* data, size_t length) {
        if (body->size() + length > kMaxBody) {
            over = true;
            return false;
        }
        body->append(data, length);
        return true;
    });
    return read && !over;
}

// The library listens with a backlog of 5: a burst of connects beyond it loses SYNs, and each
// lost one waits a second for its retransmit. Find our listening socket and widen it.
void widenBacklog(int port) {
    for (int fd = 0; fd < 4096; ++fd) {
        int listening = 0;
        socklen_t len = sizeof listening;
        if (getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &len) != 0 || !listening)
            continue;
        sockaddr_storage addr{};
        len = sizeof addr;
        if (getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) continue;
        int bound = 0;
        if (addr.ss_family == AF_INET)
            bound = ntohs(reinterpret_cast<sockaddr_in*>(&addr)->sin_port);
        else if (addr.ss_family == AF_INET6)
            bound = ntohs(reinterpret_cast<sockaddr_in6*>(&addr)->sin6_port);
        if (bound == port) {
            ::listen(fd, SOMAXCONN);
            return;
        }
    }
}

void refuseBody(httplib::Response& res) {
    res.status = 413;
    res.set_content("request body too large or unreadable", "text/plain");
}

// The decoded query of a request; a name given twice leaves the form empty.
Form queryOf(const httplib::Request& req) {
    size_t q = req.target.find('?');
    Form form;
    if (q != std::string::npos && !decodeForm(std::string_view(req.target).substr(q + 1), form))
        form.clear();
    return form;
}

}  // namespace

struct DevServer::Impl {
    // Held by start(), run() (while binding) and stop(), so a stop never misses a server that
    // is being bound.
    std::mutex lifeMutex;
    std::unique_ptr<httplib::Server> server;
    std::thread thread;
    std::atomic<bool> serving{false};
    std::atomic<bool> stopping{false};
    std::atomic<int> port{0};

    std::mutex waitMutex;
    std::condition_variable wake;

    mutable std::mutex feedbackMutex;
    std::vector<FeedbackEntry> feedback;

    // Waits for a fault's delay; stop() cuts it short.
    void delay(int ms) {
        std::unique_lock<std::mutex> lock(waitMutex);
        wake.wait_for(lock, std::chrono::milliseconds(ms), [this] { return stopping.load(); });
    }

    // Plays the transport part of a fault; true when the answer was replaced.
    bool playTransportFault(const Fault& fault, const std::string& body, httplib::Response& res) {
        if (fault.delayMs > 0) delay(fault.delayMs);
        if (fault.httpStatus != 0) {
            res.status = fault.httpStatus;
            res.set_content("development server fault", "text/plain");
            return true;
        }
        if (fault.closeMidAnswer) {
            auto shared = std::make_shared<std::string>(body);
            res.set_content_provider(shared->size(), "application/json",
                                     [shared](size_t offset, size_t, httplib::DataSink& sink) {
                                         size_t half = shared->size() / 2;
                                         if (offset >= half)
                                             return false;  // abort: the connection closes
                                         sink.write(shared->data() + offset, half - offset);
                                         return true;
                                     });
            return true;
        }
        return false;
    }
};

DevServer::DevServer(const Config& config)
    : protocol_(config), login_(config.signWord), impl_(std::make_unique<Impl>()) {
    registerEchoHandler(protocol_);
    login_.registerHandlers(protocol_);
    registerUserHandlers(protocol_, accounts_);
    registerGemHandlers(protocol_, players_);
    registerRoleHandlers(protocol_, players_);
    registerCityHandlers(protocol_, players_);
    registerReplayHandlers(protocol_, replays_);
    TeamRules teamRules;
    if (!config.worldDir.empty()) loadTeamRules(config.worldDir, teamRules);
    registerTeamHandlers(protocol_, players_, std::move(teamRules));
    mines_ = std::make_shared<GoldMineWorld>(players_, accounts_, replays_);
    registerMineHandlers(protocol_, mines_);
    registerChatHandlers(protocol_, chat_, players_);
    // A plunder is news for the raider (and for the holder when it is a player).
    mines_->setNoticeSink([chat = chat_](int uid, kv::JsonDocument entry) {
        chat->addNotice(uid, std::move(entry));
    });
    // A login shows the player's own copy (merges stay) with the account's purchases over it.
    login_.setPlayerSource([players = players_, accounts = accounts_, mines = mines_](int uid) {
        kv::JsonDocument data = players->loginData(uid);
        accountIntoPlayer(accounts->get(uid), data);
        // The mine block is the world's: the sample player's own names no pit of it.
        data.setValue("mine", mines->loginRecord(uid));
        return data;
    });
    if (!config.worldDir.empty()) {
        kv::JsonDocument player;
        if (loadPlayerTemplate(config.worldDir, player)) {
            login_.setPlayerTemplate(player);
            players_->setTemplate(player);
            UserAccount account;
            accountFromPlayer(player, account);
            accounts_->setTemplate(account);
        }
        loadGemIds(config.worldDir, *players_);
        loadCdKeys(config.worldDir, *cdKeys_);
        loadReplays(config.worldDir, *replays_);
        loadMineBattles(config.worldDir, *mines_);
        // The battles of the news (raids on the player's mine, arena challenges) replay the
        // world's short sample battle.
        chat_->setReplayRecorder([replays = replays_](const std::string& place) {
            std::string report = replays->find("arena", 101);
            return report.empty() ? 0 : replays->record(place, std::move(report));
        });
        World world;
        if (loadWorld(config.worldDir, world)) {
            protocol_.setStatusFlags(world.flags);
            login_.setServerList(world.bulletin, world.servers);
            kv::log("devserver: world \"%s\" from %s", logText(world.name).c_str(),
                    config.worldDir.c_str());
        }
    }
}

DevServer::~DevServer() {
    stop();
}

int DevServer::port() const {
    return impl_->port;
}

std::string DevServer::baseUrl() const {
    const std::string& host = protocol_.config().host;
    std::string shown = host.find(':') != std::string::npos ? "[" + host + "]" : host;
    return "http://" + shown + ":" + std::to_string(impl_->port);
}

std::vector<FeedbackEntry> DevServer::feedback() const {
    std::lock_guard<std::mutex> lock(impl_->feedbackMutex);
    return impl_->feedback;
}

// A bound httplib server keeps its listening socket until its accept loop has run and been
// stopped (its destructor leaves the socket open), so every bound server is handed to
// listen_after_bind() and stop() waits for that loop to run before stopping it.
bool DevServer::start(int port) {
    Impl& impl = *impl_;
    std::lock_guard<std::mutex> life(impl.lifeMutex);
    if (impl.server || !bind(port)) return false;
    httplib::Server* server = impl.server.get();
    impl.serving = true;
    impl.thread = std::thread([&impl, server] {
        server->listen_after_bind();
        impl.serving = false;
    });
    return true;
}

bool DevServer::run(int port) {
    Impl& impl = *impl_;
    httplib::Server* server = nullptr;
    {
        std::lock_guard<std::mutex> life(impl.lifeMutex);
        if (impl.server || !bind(port)) return false;
        server = impl.server.get();
        impl.serving = true;
    }
    server->listen_after_bind();
    impl.serving = false;
    return true;
}

void DevServer::stop() {
    Impl& impl = *impl_;
    std::lock_guard<std::mutex> life(impl.lifeMutex);
    {
        std::lock_guard<std::mutex> lock(impl.waitMutex);
        impl.stopping = true;
    }
    impl.wake.notify_all();
    content_.wakeStalls();
    if (impl.server) {
        // The server's own stop only takes once its loop runs; until then it would be lost.
        bool stopped = false;
        while (impl.serving) {
            if (!stopped && impl.server->is_running()) {
                impl.server->stop();
                stopped = true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (impl.thread.joinable()) impl.thread.join();
        impl.server.reset();
        impl.port = 0;
    }
    std::lock_guard<std::mutex> lock(impl.waitMutex);
    impl.stopping = false;
}

// Makes the HTTP server, its routes and its socket.
bool DevServer::bind(int port) {
    Impl& impl = *impl_;
    GameProtocol& protocol = protocol_;
    const Config& config = protocol.config();
    if (config.salt.empty()) {
        kv::log("devserver: no request salt configured, not starting");
        return false;
    }
    if (!config.allowRemote && !isLoopbackHost(config.host)) {
        kv::log("devserver: refusing to listen on %s without allowing remote access",
                logText(config.host).c_str());
        return false;
    }
    auto server = std::make_unique<httplib::Server>();
    server->set_payload_max_length(kMaxBody);
    server->new_task_queue = [] { return new httplib::ThreadPool(kWorkers); };
    server->set_read_timeout(kReadTimeoutSeconds, 0);
    server->set_write_timeout(kReadTimeoutSeconds, 0);
    // Answers go out in two writes; without this the second waits for the peer's delayed ACK.
    server->set_tcp_nodelay(true);
    // Short keep-alive so stop() never waits long for an idle connection.
    server->set_keep_alive_timeout(1);
    // Address reuse for quick restarts, but no port sharing: a second server on a taken port
    // must fail instead of silently taking half the connections.
    server->set_socket_options([](socket_t sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });

    DevServer::Impl* self = &impl;
    // Bodies are read here, not by the library: its own reading has no cap for chunked or
    // compressed bodies and refuses form bodies over 8 KiB.
    server->Post(kGamePath, [self, &protocol](const httplib::Request&, httplib::Response& res,
                                              const httplib::ContentReader& reader) {
        std::string body;
        if (!readCappedBody(reader, &body)) return refuseBody(res);
        Exchange ex = protocol.handle(body);
        if (ex.fault && self->playTransportFault(*ex.fault, ex.body, res)) return;
        res.set_content(ex.body, "application/json");
    });
    // Any other path with a body: drained within the cap, then not found.
    auto elsewhere = [](const httplib::Request&, httplib::Response& res,
                        const httplib::ContentReader& reader) {
        std::string body;
        if (!readCappedBody(reader, &body)) return refuseBody(res);
        res.status = 404;
        res.set_content("not found", "text/plain");
    };
    server->Post(".*", elsewhere);
    server->Put(".*", elsewhere);
    server->Patch(".*", elsewhere);
    server->Delete(".*", elsewhere);
    server->Get(
        kFeedbackPath, [self, &protocol](const httplib::Request& req, httplib::Response& res) {
            size_t q = req.target.find('?');
            std::string query = q == std::string::npos ? std::string() : req.target.substr(q + 1);
            FeedbackEntry entry;
            std::string error;
            bool ok = parseFeedbackQuery(query, entry, &error);
            if (ok) {
                kv::log("devserver: feedback sid=%d openid=%s bytes=%zu", entry.sid,
                        logText(entry.openid).c_str(), entry.content.size());
                std::lock_guard<std::mutex> lock(self->feedbackMutex);
                if (self->feedback.size() >= kMaxFeedback)
                    self->feedback.erase(self->feedback.begin());
                self->feedback.push_back(std::move(entry));
            } else {
                kv::log("devserver: feedback refused: %s", error.c_str());
            }
            std::string body = ok ? "{\"code\":0}" : "{\"code\":1,\"desc\":\"bad feedback\"}";
            std::optional<Fault> fault = protocol.takeFault(Fault::On::Feedback, "", "");
            if (fault) kv::log("devserver: fault played: %s", describeFault(*fault).c_str());
            if (fault && self->playTransportFault(*fault, body, res)) return;
            res.set_content(body, "application/json");
        });

    LoginService& login = login_;
    DevServer* owner = this;
    server->Get(
        kServerListPath, [&login, owner](const httplib::Request& req, httplib::Response& res) {
            LoginAnswer a = login.serverList(queryOf(req), owner->baseUrl(), owner->versionData());
            res.status = a.status;
            res.set_content(a.body, "application/json");
        });
    server->Get(kGatewayPath,
                [&login, &protocol, owner](const httplib::Request& req, httplib::Response& res) {
                    LoginAnswer a = login.gateway(queryOf(req), owner->gameUrl(), protocol);
                    res.status = a.status;
                    res.set_content(a.body, "application/json");
                });
    content_.addRoutes(*server);

    server->Get(kCdKeyPath,
                [cdKeys = cdKeys_](const httplib::Request& req, httplib::Response& res) {
                    size_t q = req.target.find('?');
                    std::string_view query = q == std::string::npos
                                                 ? std::string_view()
                                                 : std::string_view(req.target).substr(q + 1);
                    res.set_content(cdKeys->exchange(query), "application/json");
                });

    int bound = port == 0 ? server->bind_to_any_port(config.host)
                          : (server->bind_to_port(config.host, port) ? port : -1);
    if (bound <= 0) {
        kv::log("devserver: cannot listen on %s:%d", logText(config.host).c_str(), port);
        return false;
    }
    widenBacklog(bound);
    impl.server = std::move(server);
    impl.port = bound;  // last: a port shown means stop() finds the server
    kv::log("devserver: listening on http://%s:%d", logText(config.host).c_str(), bound);
    return true;
}

}  // namespace kvdev
