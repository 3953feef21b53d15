// kelvora-devserver: the development game server on loopback.
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "devserver/ContentPublisher.h"
#include "devserver/DevServer.h"
#include "devserver/DevServerOptions.h"
#include "engine/config/DeploySettings.h"

// Returns 2 for bad options or an unreadable deploy file, 1 when publishing or starting fails, and
// 0 after a stop by signal.
int main(int argc, char** argv) {
    kvdev::DevServerOptions opts;
    opts.worldDir = KV_DEVSERVER_WORLD;
    if (!kvdev::parseDevServerOptions(argc, argv, opts)) return 2;
    if (!opts.deployFile.empty() &&
        !kv::DeploySettings::instance().loadOverrideFile(opts.deployFile)) {
        std::fprintf(stderr, "kelvora-devserver: cannot read %s\n", opts.deployFile.c_str());
        return 2;
    }
    kvdev::Config config = kvdev::configFromEnvironment();
    // These three settings come from the options and replace whatever the environment gave.
    config.worldDir = opts.worldDir;
    config.host = opts.host;
    config.allowRemote = opts.allowRemote;

    // Signals are taken synchronously below; block them before any thread starts.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // Threads started later inherit this mask, so neither signal ends the process through one of
    // them, and sigwait needs both blocked. One that arrives during set-up stays pending until the
    // wait.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    kvdev::DevServer server(config);
    std::string contentDir = opts.contentDir;
    if (!opts.publishSource.empty()) {
        if (contentDir.empty()) {
            // mkdtemp writes the chosen name over the X's, so this must be a writable array, not a
            // pointer to a literal.
            char tmpl[] = "/tmp/kelvora-content-XXXXXX";
            if (!mkdtemp(tmpl)) {
                std::fprintf(stderr, "kelvora-devserver: cannot make a content folder\n");
                return 1;
            }
            contentDir = tmpl;
        }
        kvdev::ContentPublisher publisher;
        kvdev::PublishedContent published;
        if (!publisher.addFolder(opts.publishSource) ||
            !publisher.publish(contentDir, opts.publish, &published)) {
            std::fprintf(stderr, "kelvora-devserver: cannot publish %s\n",
                         opts.publishSource.c_str());
            return 1;
        }
        // Done before the start, so the content is in place when the first request can arrive.
        server.content().serve(published);
        std::printf("content %s: %zu files, version %s\n", contentDir.c_str(),
                    publisher.fileCount(), published.version.c_str());
    }
    if (!server.start(opts.port)) return 1;
    std::printf("kelvora-devserver: %s (game %s, feedback %s)\n", server.baseUrl().c_str(),
                kvdev::kGamePath, kvdev::kFeedbackPath);
    if (server.content().serving()) std::printf("version data %s\n", server.versionData().c_str());
    std::printf("port %d\n", server.port());
    // Output to a pipe is usually held in a buffer; without the flush a reader might not see the
    // port while main sleeps in sigwait.
    std::fflush(stdout);

    int received = 0;
    sigwait(&signals, &received);
    std::fprintf(stderr, "kelvora-devserver: stopping\n");
    server.stop();
    return 0;
}
