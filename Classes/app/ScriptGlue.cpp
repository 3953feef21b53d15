/*
 * Free functions for the scripts, none of which keeps state: a version check against fixed
 * numbers, an empty device id, and a purchase call that is logged and then handed to the SDK
 * bridge.
 */
#include "Classes/app/ScriptGlue.h"

#include <cstdlib>

#include "Classes/net/login/Third.h"
#include "engine/log/Log.h"

bool isGreaterThanMe(const std::string& version) {
    // The running client is 1.0.00.
    constexpr int kMajor = 1;
    constexpr int kMinor = 0;
    // strtol saturates instead of overflowing; a missing number reads as 0.
    const char* p = version.c_str();
    char* end = nullptr;
    const long major = std::strtol(p, &end, 10);
    long minor = 0;
    // end marks where the first number stopped: "1.2.5" gives minor 2 and the answer true, while
    // "1.0.9" gives false because the third number is not read.
    if (*end == '.') minor = std::strtol(end + 1, &end, 10);
    return major > kMajor || (major == kMajor && minor > kMinor);
}

std::string getUniqueDeviceID() {
    return std::string();
}

void exchangeCash(int kind, int amount, int price, const std::string& product,
                  const std::string& extra) {
    (void)kind;
    kv::log("exchangeCash calling...%s", product.c_str());
    Third::Inst()->setBuyCashNum(amount, price, product, extra);
}
