/*
 * Packs JSON answers as base64 of zlib data inside a small JSON object, and unpacks them again.
 * compressAnswer goes through zlibCompress; decodeAnswer takes the reverse path through
 * zlibInflate under the client's size limit. The functions share no state.
 */
#include "devserver/Codec.h"

#include <zlib.h>

#include "engine/crypto/Base64.h"
#include "engine/json/JsonDocument.h"

namespace kvdev {

bool zlibCompress(std::string_view data, std::string& out) {
    // compressBound gives the worst-case size, so one compress2 call has enough room. The call
    // overwrites size with the real length, to which out is then cut.
    uLongf size = compressBound(data.size());
    out.resize(size);
    int rc = compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                       reinterpret_cast<const Bytef*>(data.data()), data.size(), Z_BEST_SPEED);
    if (rc != Z_OK) {
        out.clear();
        return false;
    }
    out.resize(size);
    return true;
}

bool zlibInflate(std::string_view data, std::string& out, size_t limit) {
    out.clear();
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK) return false;
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    zs.avail_in = static_cast<uInt>(data.size());
    char chunk[16384];
    int rc = Z_OK;
    while (rc == Z_OK) {
        zs.next_out = reinterpret_cast<Bytef*>(chunk);
        zs.avail_out = sizeof chunk;
        rc = inflate(&zs, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END) break;
        size_t produced = sizeof chunk - zs.avail_out;
        // Checked before appending, so out never grows past limit; a result of exactly limit bytes
        // still passes.
        if (out.size() + produced > limit) {
            rc = Z_BUF_ERROR;
            break;
        }
        out.append(chunk, produced);
        if (rc == Z_OK && produced == 0 && zs.avail_in == 0) {
            rc = Z_DATA_ERROR;  // stream ended early
            break;
        }
    }
    inflateEnd(&zs);
    // Only Z_STREAM_END means the stream is complete and its checksum matched, so partial output
    // is discarded.
    if (rc != Z_STREAM_END) out.clear();
    return rc == Z_STREAM_END;
}

std::string compressAnswer(std::string_view json) {
    std::string packed;
    // An empty string signals failure; a wrapped answer is never empty.
    if (!zlibCompress(json, packed)) return std::string();
    kv::JsonDocument doc = kv::JsonDocument::object();
    doc.setString("resp", kv::base64Encode(packed));
    return doc.toString();
}

bool decodeAnswer(std::string_view body, std::string& json) {
    kv::JsonDocument doc = kv::JsonDocument::parseQuiet(body);
    if (!doc.isObject()) return false;
    if (!doc.has("resp")) {
        json.assign(body);
        return true;
    }
    kv::JsonValue resp = doc.get("resp");
    if (!resp.isString()) return false;
    std::optional<std::string> packed = kv::base64Decode(resp.asStringView());
    if (!packed) return false;
    // A payload that inflates to nothing counts as a failure too.
    return zlibInflate(*packed, json, kClientInflateLimit) && !json.empty();
}

}  // namespace kvdev
