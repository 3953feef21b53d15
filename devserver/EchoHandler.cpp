/*
 * Registers a probe handler that sends a request's args and seq back, with the session check
 * turned off so that a signature suffices.
 */
#include "devserver/EchoHandler.h"

namespace kvdev {

void registerEchoHandler(GameProtocol& protocol) {
    HandlerOptions options;
    options.needsSession = false;
    protocol.registerHandler(
        "ping", "test",
        [](const Request& request) {
            kv::JsonDocument doc = kv::JsonDocument::object();
            doc.setValue("args", request.args);
            doc.setInt("seq", request.seq);
            return doc;
        },
        options);
}

}  // namespace kvdev
