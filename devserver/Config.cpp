/*
 * Supplies configuration defaults from the deployment settings, with one environment override, and
 * judges a host by its text alone.
 */
#include "devserver/Config.h"

#include <cstdlib>

#include "engine/config/DeploySettings.h"

namespace kvdev {

std::string defaultRequestSalt() {
    return kv::DeploySettings::instance().requestSalt();
}

std::string defaultSignWord() {
    return kv::DeploySettings::instance().signWord();
}

Config configFromEnvironment() {
    Config config;
    // The pointer is tested first because getenv gives null for an unset name.
    if (const char* salt = std::getenv("KV_REQUEST_SALT"); salt && *salt) config.salt = salt;
    return config;
}

bool isLoopbackHost(const std::string& host) {
    return host == "localhost" || host == "::1" || host.rfind("127.", 0) == 0;
}

}  // namespace kvdev
