// Answer bodies: plain JSON, or {"resp": "<base64 of a zlib stream>"} carrying the JSON.
#include <zlib.h>

#include <climits>

#include "Classes/net/CMessageMgr.h"
#include "engine/crypto/Base64.h"
#include "engine/log/Log.h"

namespace {

// Inflates a whole zlib stream into `out`; the number of bytes produced, or -1 when the stream
// is broken, truncated or does not fit.
long inflateInto(const std::string& packed, char* out, size_t capacity) {
    // zlib counts input in a uInt, so the cast below would cut a longer size; such input is
    // refused instead.
    if (packed.size() > UINT_MAX) return -1;
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK) return -1;
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    zs.avail_in = static_cast<uInt>(packed.size());
    zs.next_out = reinterpret_cast<Bytef*>(out);
    zs.avail_out = static_cast<uInt>(capacity);
    // Z_FINISH expects the whole stream and all its output in one call. Only Z_STREAM_END means
    // the stream was complete and its checksum matched; truncated input or a full buffer gives
    // another code, and the partial output is reported as -1.
    int rc = inflate(&zs, Z_FINISH);
    long produced = static_cast<long>(capacity - zs.avail_out);
    inflateEnd(&zs);
    return rc == Z_STREAM_END ? produced : -1;
}

std::unique_ptr<kv::JsonDocument> failedAnswer() {
    auto doc = std::make_unique<kv::JsonDocument>(kv::JsonDocument::object());
    doc->setInt("code", 1);
    return doc;
}

}  // namespace

std::unique_ptr<kv::JsonDocument> CMessageMgr::decodeResponse(std::string_view text) {
    auto outer = std::make_unique<kv::JsonDocument>(kv::JsonDocument::parseQuiet(text));
    if (!outer->isObject()) {
        kv::log("Response is not a JSON object (%zu bytes).", text.size());
        return failedAnswer();
    }
    kv::JsonValue resp = outer->get("resp");
    // Without "resp" the outer object is the answer itself. With it, only the unpacked payload is
    // returned and the other outer keys are dropped.
    if (!resp.isValid()) return outer;

    std::optional<std::string> packed;
    // A "resp" that is not a string leaves this empty and so fails the same way as bad base64.
    if (resp.isString()) packed = kv::base64Decode(resp.asStringView());
    long produced = packed ? inflateInto(*packed, inflateBuffer_.get(), kInflateBufferSize) : -1;
    if (produced < 0) {
        kv::log("Uncompress failed.");
        return failedAnswer();
    }
    // A valid stream may unpack to nothing, which is no JSON object.
    if (produced == 0) return failedAnswer();
    auto inner = std::make_unique<kv::JsonDocument>(
        kv::JsonDocument::parseQuiet(std::string_view(inflateBuffer_.get(), produced)));
    if (!inner->isObject()) {
        kv::log("Uncompressed response is not a JSON object (%ld bytes).", produced);
        return failedAnswer();
    }
    return inner;
}
