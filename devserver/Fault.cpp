/*
 * Joins the effects set in a fault into one text; its act, mod and desc are left out.
 */
#include "devserver/Fault.h"

namespace kvdev {

std::string describeFault(const Fault& fault) {
    std::string out;
    auto add = [&](const std::string& part) {
        if (!out.empty()) out += ", ";
        out += part;
    };
    if (fault.code != 0) add("code " + std::to_string(fault.code));
    if (fault.badResp) add("bad resp");
    if (fault.delayMs > 0) add("delay " + std::to_string(fault.delayMs) + " ms");
    if (fault.httpStatus != 0) add("http " + std::to_string(fault.httpStatus));
    if (fault.closeMidAnswer) add("close mid-answer");
    // A fault with none of these effects reads "nothing", so the log never shows a blank.
    return out.empty() ? "nothing" : out;
}

}  // namespace kvdev
