#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace kvdev {

// The request salt the development deployment uses when nothing else is configured (53
// characters). Real deployments set their own through KV_REQUEST_SALT or a salt file.
extern const char kDefaultRequestSalt[];

struct Config {
    std::string host = "127.0.0.1";
    bool allowRemote = false;  // binding to anything but loopback must be asked for
    std::string salt = kDefaultRequestSalt;
    std::string worldDir;         // sample world data; empty: built-in defaults
    int64_t stimeWindow = 900;    // accepted |server clock - stime| in seconds; 0: any
    size_t compressAbove = 4096;  // answers longer than this many bytes go compressed; 0: never
};

// The defaults with the salt taken from KV_REQUEST_SALT when that is set and not empty.
Config configFromEnvironment();
// Reads the salt from the first line of a file (trailing CR/LF and spaces dropped).
bool readSaltFile(const std::string& path, std::string& salt);
bool isLoopbackHost(const std::string& host);

}  // namespace kvdev
