// The development server's readers on arbitrary bytes: the form decoder, the request parser,
// the feedback query, the answer decoder and the whole protocol path, with the signature of
// parsed requests corrected so that handlers and answers are reached too.
#include <cstddef>
#include <cstdint>
#include <string>

#include "devserver/Codec.h"
#include "devserver/EchoHandler.h"
#include "devserver/Feedback.h"
#include "devserver/FormData.h"
#include "devserver/GameProtocol.h"
#include "devserver/Request.h"
#include "devserver/Signature.h"
#include "engine/log/Log.h"
#include "engine/net/UrlEncode.h"

namespace {

kvdev::GameProtocol& protocol() {
    static kvdev::GameProtocol* p = [] {
        kv::setLogEcho(false);
        kvdev::Config config;
        config.stimeWindow = 0;
        config.compressAbove = 64;
        auto* made = new kvdev::GameProtocol(config);
        kvdev::registerEchoHandler(*made);
        made->openSession(1, "fuzz");
        return made;
    }();
    return *p;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    kvdev::GameProtocol& game = protocol();

    kvdev::FeedbackEntry feedback;
    kvdev::parseFeedbackQuery(input, feedback);
    std::string json;
    kvdev::decodeAnswer(input, json);

    kvdev::Exchange ex = game.handle(input);
    if (!kvdev::decodeAnswer(ex.body, json)) __builtin_trap();  // our own answers always decode

    kvdev::Form form;
    kvdev::Request request;
    kvdev::RequestError error;
    if (!kvdev::decodeForm(input, form) || !kvdev::parseRequest(form, request, error)) return 0;
    form["sig"] = kvdev::requestSignature(game.config().salt, request.uid, request.stime);
    std::string body;
    for (auto& [name, value] : form) {
        if (!body.empty()) body += '&';
        body += kv::urlEncode(name) + "=" + kv::urlEncode(value);
    }
    ex = game.handle(body);
    if (!kvdev::decodeAnswer(ex.body, json)) __builtin_trap();
    return 0;
}
