#pragma once

#include <memory>

namespace kvhost {

// The development game server running inside the host, with the client pointed at it.
class HostDevServer {
public:
    HostDevServer();
    ~HostDevServer();

    // Starts the server on a free loopback port, opens a development session and puts its
    // identity and the server's game and feedback addresses into the login record, and makes
    // its server list the one the login asks. False (and a log line) when the server cannot
    // start or was not built.
    bool start();
    void stop();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace kvhost
