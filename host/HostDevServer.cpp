/*
 * Starts the development server inside the host process and points the client's global records at
 * it. start() brings the server up, publishes update content if the environment asks for it, opens
 * a session, and only then writes the session's identity and the server's addresses into the login
 * data. The finished server is handed to Impl last, so a failed start leaves neither a server nor
 * changed login data behind. Builds without the server keep the same interface, and there start()
 * simply reports false.
 */
#include "host/HostDevServer.h"

#include "Classes/net/CGlobalData.h"
#include "Classes/player/Userdata.h"
#include "engine/config/DeploySettings.h"
#include "engine/log/Log.h"

#if KV_HAVE_DEVSERVER
#include <cstdlib>
#include <filesystem>

#include "devserver/ContentPublisher.h"
#include "devserver/DevServer.h"
#endif

namespace kvhost {

namespace {

constexpr int kDevUid = 1;
constexpr const char* kDevOpenId = "dev-player";

#if KV_HAVE_DEVSERVER
// KV_DEVSERVER_PUBLISH=DIR: the files below DIR become the server's resource-update content
// (published into DIR's sibling "<DIR>.published"), so the login plays a real update.
bool publishFromEnvironment(kvdev::DevServer& server) {
    const char* source = std::getenv("KV_DEVSERVER_PUBLISH");
    // An unset or empty variable means there is nothing to publish, which counts as success.
    if (!source || !*source) return true;
    const std::string folder = std::string(source) + ".published";
    std::error_code ec;
    // Clears what an earlier run published, so old files do not mix with the new ones. The error
    // code form keeps a file system error from throwing.
    std::filesystem::remove_all(folder, ec);
    kvdev::ContentPublisher publisher;
    kvdev::PublishedContent published;
    if (!publisher.addFolder(source) || !publisher.publish(folder, {}, &published)) {
        kv::log("host: cannot publish %s as update content", source);
        return false;
    }
    server.content().serve(published);
    kv::log("host: update content %s published: %zu files, version %s", source,
            publisher.fileCount(), published.version.c_str());
    return true;
}
#endif

}  // namespace

// Keeps the server type out of the header, so code using HostDevServer needs neither the server's
// headers nor its build switch.
struct HostDevServer::Impl {
#if KV_HAVE_DEVSERVER
    // Null until start() has succeeded, and again after stop().
    std::unique_ptr<kvdev::DevServer> server;
#endif
};

HostDevServer::HostDevServer() : impl_(std::make_unique<Impl>()) {}

HostDevServer::~HostDevServer() {
    stop();
}

bool HostDevServer::start() {
#if KV_HAVE_DEVSERVER
    kvdev::Config config = kvdev::configFromEnvironment();
    config.worldDir = KV_DEVSERVER_WORLD;
    auto server = std::make_unique<kvdev::DevServer>(config);
    // The addresses read further down depend on the port, which is settled only once the server
    // has started.
    if (!server->start(0)) {
        kv::log("host: the development server did not start");
        return false;
    }
    if (!publishFromEnvironment(*server)) return false;
    kvdev::Session session = server->protocol().openSession(kDevUid, kDevOpenId);
    CGlobalData* login = CGlobalData::GetInst();
    login->setGameServerUrl(server->gameUrl());
    login->setFeedbackUrl(server->feedbackUrl());
    login->setUserID(session.uid);
    login->setOpenID(session.openid);
    login->setAuthKey(session.authKey);
    login->setAuthTime(session.authTime);
    // The server list would name the gift-code service; there is no list in this shortcut.
    CUserdata::GetInst()->setCdKeyCheckUrl(server->cdKeyUrl());
    // The login starts at the server list: the SDK login's result goes through the whole chain.
    kv::DeploySettings::instance().set(kv::DeploySettings::kServerListUrl, server->serverListUrl());
    kv::log("host: development server at %s, session for uid %d", server->baseUrl().c_str(),
            session.uid);
    impl_->server = std::move(server);
    return true;
#else
    kv::log("host: built without the development server");
    return false;
#endif
}

void HostDevServer::stop() {
#if KV_HAVE_DEVSERVER
    // The pointer is empty after the first call or a failed start, so stop() may be repeated; the
    // destructor relies on that.
    if (impl_->server) impl_->server->stop();
    impl_->server.reset();
#endif
}

}  // namespace kvhost
