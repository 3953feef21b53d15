// The request manager's answer decoder on arbitrary bodies. The first byte picks what the rest
// is: the body itself, the bytes of a "resp" (so broken streams reach the inflater), or a
// payload that is compressed properly first (so any text reaches the inner parse).
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Classes/net/CMessageMgr.h"
#include "engine/crypto/Base64.h"
#include "engine/log/Log.h"

namespace {

CMessageMgr& manager() {
    static CMessageMgr* mgr = [] {
        kv::setLogEcho(false);
        CMessageMgr* made = CMessageMgr::GetNewInst(false);
        made->retain();
        return made;
    }();
    return *mgr;
}

std::string wrap(const std::string& packed) {
    return "{\"resp\":\"" + kv::base64Encode(packed) + "\"}";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
    std::string body;
    switch (data[0] % 3) {
        case 0:
            body = rest;
            break;
        case 1:
            body = wrap(rest);
            break;
        default: {
            uLongf packedSize = compressBound(rest.size());
            std::string packed(packedSize, '\0');
            if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
                          reinterpret_cast<const Bytef*>(rest.data()), rest.size(),
                          Z_BEST_SPEED) != Z_OK)
                return 0;
            packed.resize(packedSize);
            body = wrap(packed);
        }
    }
    std::unique_ptr<kv::JsonDocument> answer = manager().decodeResponse(body);
    // Never null, always an object: the callers read "code" and the flags from it.
    if (!answer || !answer->isObject()) std::abort();
    (void)answer->getInt("code", -1);
    return 0;
}
