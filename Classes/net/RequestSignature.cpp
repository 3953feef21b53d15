#include <cinttypes>
#include <cstdio>
#include <string>

#include "engine/config/DeploySettings.h"
#include "engine/crypto/Md5.h"
#include "net/CGlobalData.h"
#include "net/CMessageMgr.h"

std::string generateSignature(int64_t stime) {
    char numbers[64];
    std::snprintf(numbers, sizeof numbers, "|||%d---%" PRId64, CGlobalData::GetInst()->getUserID(),
                  stime);
    std::string text = kv::DeploySettings::instance().requestSalt();
    text += numbers;
    return kv::md5Hex(text).substr(0, 10);
}
