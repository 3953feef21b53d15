#pragma once

#include <string_view>

// Name colours of items by the quality name of their table row, packed like the hero name
// colour: red in the low byte, green in the next, blue in the third.
namespace itemcolors {

constexpr int Pack(int r, int g, int b) {
    return (r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16);
}

constexpr int kWhite = Pack(255, 255, 255);
constexpr int kBlack = Pack(0, 0, 0);

// "orange", "green", "blue", "purple"; white for any other name.
int GemNameColor(std::string_view quality);
// The gem colours and "red"; black for any other name.
int MaterialNameColor(std::string_view quality);

}  // namespace itemcolors
