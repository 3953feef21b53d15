// kelvora-devserver: the development game server on loopback.
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "devserver/ContentPublisher.h"
#include "devserver/DevServer.h"
#include "engine/config/DeploySettings.h"

namespace {

void usage() {
    std::fprintf(
        stderr,
        "usage: kelvora-devserver [--port N] [--host ADDR] [--world DIR]\n"
        "                         [--deploy FILE] [--allow-remote]\n"
        "                         [--publish SRC [--content DIR] [--content-version NAME]\n"
        "                          [--date-version N]]\n"
        "  --port 0 (the default) takes any free port and prints it.\n"
        "  The request salt is KV_REQUEST_SALT when set, else the request_salt of the\n"
        "  deployment settings file given with --deploy (key = value lines), else the\n"
        "  built-in deployment default.\n"
        "  --publish SRC publishes the files below SRC as resource-update content into\n"
        "  --content DIR (default: a new temporary folder) and serves it under /content;\n"
        "  the version data for the server list is printed.\n");
}

}  // namespace

int main(int argc, char** argv) {
    std::string world = KV_DEVSERVER_WORLD;
    std::string host = "127.0.0.1";
    bool allowRemote = false;
    int port = 0;
    std::string publishSource;
    std::string contentDir;
    kvdev::PublishOptions publish;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        bool takesValue = !std::strcmp(arg, "--port") || !std::strcmp(arg, "--host") ||
                          !std::strcmp(arg, "--world") || !std::strcmp(arg, "--deploy") ||
                          !std::strcmp(arg, "--publish") || !std::strcmp(arg, "--content") ||
                          !std::strcmp(arg, "--content-version") ||
                          !std::strcmp(arg, "--date-version");
        if (takesValue && !value) {
            std::fprintf(stderr, "kelvora-devserver: %s needs a value\n", arg);
            return 2;
        }
        if (!std::strcmp(arg, "--port")) {
            char* end = nullptr;
            long n = std::strtol(value, &end, 10);
            if (*end || n < 0 || n > 65535) {
                std::fprintf(stderr, "kelvora-devserver: bad port %s\n", value);
                return 2;
            }
            port = static_cast<int>(n);
        } else if (!std::strcmp(arg, "--host")) {
            host = value;
        } else if (!std::strcmp(arg, "--world")) {
            world = value;
        } else if (!std::strcmp(arg, "--deploy")) {
            if (!kv::DeploySettings::instance().loadOverrideFile(value)) {
                std::fprintf(stderr, "kelvora-devserver: cannot read %s\n", value);
                return 2;
            }
        } else if (!std::strcmp(arg, "--publish")) {
            publishSource = value;
        } else if (!std::strcmp(arg, "--content")) {
            contentDir = value;
        } else if (!std::strcmp(arg, "--content-version")) {
            publish.version = value;
        } else if (!std::strcmp(arg, "--date-version")) {
            char* end = nullptr;
            long n = std::strtol(value, &end, 10);
            if (*end || n <= 0 || n > 1000000000) {
                std::fprintf(stderr, "kelvora-devserver: bad date version %s\n", value);
                return 2;
            }
            publish.dateVersion = static_cast<int>(n);
        } else if (!std::strcmp(arg, "--allow-remote")) {
            allowRemote = true;
        } else if (!std::strcmp(arg, "--help") || !std::strcmp(arg, "-h")) {
            usage();
            return 0;
        } else {
            std::fprintf(stderr, "kelvora-devserver: unknown option %s\n", arg);
            usage();
            return 2;
        }
        if (takesValue) ++i;
    }
    kvdev::Config config = kvdev::configFromEnvironment();
    config.worldDir = world;
    config.host = host;
    config.allowRemote = allowRemote;

    // Signals are taken synchronously below; block them before any thread starts.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    kvdev::DevServer server(config);
    if (!publishSource.empty()) {
        if (contentDir.empty()) {
            char tmpl[] = "/tmp/kelvora-content-XXXXXX";
            if (!mkdtemp(tmpl)) {
                std::fprintf(stderr, "kelvora-devserver: cannot make a content folder\n");
                return 1;
            }
            contentDir = tmpl;
        }
        kvdev::ContentPublisher publisher;
        kvdev::PublishedContent published;
        if (!publisher.addFolder(publishSource) ||
            !publisher.publish(contentDir, publish, &published)) {
            std::fprintf(stderr, "kelvora-devserver: cannot publish %s\n", publishSource.c_str());
            return 1;
        }
        server.content().serve(published);
        std::printf("content %s: %zu files, version %s\n", contentDir.c_str(),
                    publisher.fileCount(), published.version.c_str());
    } else if (!contentDir.empty()) {
        std::fprintf(stderr, "kelvora-devserver: --content needs --publish\n");
        return 2;
    }
    if (!server.start(port)) return 1;
    std::printf("kelvora-devserver: %s (game %s, feedback %s)\n", server.baseUrl().c_str(),
                kvdev::kGamePath, kvdev::kFeedbackPath);
    if (server.content().serving()) std::printf("version data %s\n", server.versionData().c_str());
    std::printf("port %d\n", server.port());
    std::fflush(stdout);

    int received = 0;
    sigwait(&signals, &received);
    std::fprintf(stderr, "kelvora-devserver: stopping\n");
    server.stop();
    return 0;
}
