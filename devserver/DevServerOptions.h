#pragma once

#include <string>

#include "devserver/ContentPublisher.h"

namespace kvdev {

// What kelvora-devserver was asked to do, read from its command line.
struct DevServerOptions {
    int port = 0;  // 0: any free port
    std::string host = "127.0.0.1";
    std::string worldDir;    // the caller's default stays when not given
    std::string deployFile;  // deployment settings to load (key = value lines); empty: none
    bool allowRemote = false;
    std::string publishSource;  // non-empty: publish this folder as resource-update content
    std::string contentDir;     // where to publish (empty: a new temporary folder)
    PublishOptions publish;
};

// Returns false (with the error and the usage on stderr) for a command line it cannot use;
// --help prints the usage and exits.
bool parseDevServerOptions(int argc, char** argv, DevServerOptions& out);

}  // namespace kvdev
