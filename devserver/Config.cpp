#include "devserver/Config.h"

#include <cstdlib>

#include "engine/files/FileSystem.h"

namespace kvdev {

const char kDefaultRequestSalt[] = "kelvora.dev.request-salt.change-me-for-deployment.v01";

Config configFromEnvironment() {
    Config config;
    if (const char* salt = std::getenv("KV_REQUEST_SALT"); salt && *salt) config.salt = salt;
    return config;
}

bool readSaltFile(const std::string& path, std::string& salt) {
    auto bytes = kv::FileSystem::readFile(path);
    if (!bytes) return false;
    std::string text(bytes->begin(), bytes->end());
    size_t end = text.find_first_of("\r\n");
    if (end != std::string::npos) text.resize(end);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.pop_back();
    if (text.empty()) return false;
    salt = text;
    return true;
}

bool isLoopbackHost(const std::string& host) {
    return host == "localhost" || host == "::1" || host.rfind("127.", 0) == 0;
}

}  // namespace kvdev
