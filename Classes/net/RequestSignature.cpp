/*
 * Turns the salt, the user id and the send time into a request's short signature.
 */
#include <cinttypes>
#include <cstdio>
#include <string>

#include "Classes/net/CGlobalData.h"
#include "Classes/net/CMessageMgr.h"
#include "engine/config/DeploySettings.h"
#include "engine/crypto/Md5.h"

// User 42 at stime 1700000000 hashes the salt followed by "|||42---1700000000".
std::string generateSignature(int64_t stime) {
    char numbers[64];
    std::snprintf(numbers, sizeof numbers, "|||%d---%" PRId64, CGlobalData::GetInst()->getUserID(),
                  stime);
    std::string text = kv::DeploySettings::instance().requestSalt();
    text += numbers;
    return kv::md5Hex(text).substr(0, 10);
}
