#include "devserver/EchoHandler.h"

#include "devserver/Json.h"

namespace kvdev {

void registerEchoHandler(GameProtocol& protocol) {
    HandlerOptions options;
    options.needsSession = false;
    protocol.registerHandler(
        "ping", "test",
        [](const Request& request) {
            rapidjson::Document doc = newObject();
            rapidjson::Value args(request.args, doc.GetAllocator());
            setMember(doc, "args", std::move(args));
            setMember(doc, "seq", static_cast<int64_t>(request.seq));
            return doc;
        },
        options);
}

}  // namespace kvdev
