#pragma once

#include "devserver/GameProtocol.h"

namespace kvdev {

// "ping"/"test": answers {"args": <the request's args>, "seq": <seq>} to any signed request.
// The protocol's probe for tests and for trying a client against the server.
void registerEchoHandler(GameProtocol& protocol);

}  // namespace kvdev
