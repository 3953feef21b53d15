#pragma once

#include <string>
#include <vector>

#include "devserver/GameProtocol.h"

namespace kvdev {

// One entry of the server list: every entry's gateway is this server's.
struct ListedServer {
    int id = 1;
    std::string name = "Development";
    int status = 1;
};

// The sample world a development server plays: read from <dir>/world.json.
struct World {
    std::string name = "development";
    StatusFlags flags;
    std::string bulletin = "Welcome to the development server.";
    std::vector<ListedServer> servers{ListedServer{}};
};

// Missing members keep their defaults. False (with a log line) when the file is missing or
// is not a JSON object.
bool loadWorld(const std::string& dir, World& out);

}  // namespace kvdev
