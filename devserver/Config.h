#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace kvdev {

// The deployment's request salt (the "request_salt" deployment setting), shared with the client.
std::string defaultRequestSalt();
// The word the server-list sign is made with (the "sign_word" deployment setting).
std::string defaultSignWord();

struct Config {
    std::string host = "127.0.0.1";
    bool allowRemote = false;                  // binding to anything but loopback must be asked for
    std::string salt = defaultRequestSalt();   // never logged; empty refuses to start
    std::string signWord = defaultSignWord();  // never logged
    std::string worldDir;                      // sample world data; empty: built-in defaults
    int64_t stimeWindow = 900;                 // accepted |server clock - stime| in seconds; 0: any
    size_t compressAbove = 4096;  // answers longer than this many bytes go compressed; 0: never
};

// The defaults, with the salt from KV_REQUEST_SALT when that is set and not empty.
Config configFromEnvironment();
bool isLoopbackHost(const std::string& host);

}  // namespace kvdev
