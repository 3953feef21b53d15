/*
 * Replaces control bytes one for one and cuts by bytes: 70 bytes at max 64 give 67 with the dots.
 */
#include "devserver/LogText.h"

namespace kvdev {

std::string logText(std::string_view text, size_t max) {
    std::string out;
    for (size_t i = 0; i < text.size() && i < max; ++i) {
        unsigned char c = text[i];
        out += c < 0x20 || c == 0x7f ? '?' : static_cast<char>(c);
    }
    if (text.size() > max) out += "...";
    return out;
}

}  // namespace kvdev
