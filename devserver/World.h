#pragma once

#include <string>

#include "devserver/GameProtocol.h"

namespace kvdev {

// The sample world a development server plays: read from <dir>/world.json.
struct World {
    std::string name = "development";
    StatusFlags flags;
};

// Missing members keep their defaults. False (with a log line) when the file is missing or
// is not a JSON object.
bool loadWorld(const std::string& dir, World& out);

}  // namespace kvdev
