/*
 * Turns a quality name into a packed name colour. Gems and materials share four colours through
 * SharedColor and differ in their fallback.
 */
#include "Classes/player/ItemColors.h"

namespace itemcolors {

namespace {

// The four colours gems and materials share; false for other names.
bool SharedColor(std::string_view quality, int& out) {
    if (quality == "orange") {
        // Red sits in the low byte: 225 + 165 * 256 = 42465.
        out = Pack(225, 165, 0);
    } else if (quality == "green") {
        out = Pack(16, 209, 19);
    } else if (quality == "blue") {
        out = Pack(27, 166, 218);
    } else if (quality == "purple") {
        out = Pack(227, 25, 221);
    } else {
        return false;
    }
    return true;
}

}  // namespace

int GemNameColor(std::string_view quality) {
    int color = kWhite;
    // The result can be ignored because SharedColor leaves the colour untouched when no name
    // matches.
    SharedColor(quality, color);
    return color;
}

int MaterialNameColor(std::string_view quality) {
    int color = kBlack;
    if (SharedColor(quality, color)) return color;
    return quality == "red" ? Pack(230, 45, 40) : kBlack;
}

}  // namespace itemcolors
