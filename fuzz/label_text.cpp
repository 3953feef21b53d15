// Label texts come from the server and from other players (names, chat): any bytes must decode
// and lay out within the box without faults.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/label/Font.h"
#include "engine/label/TextLayout.h"
#include "engine/label/Utf8.h"
#include "engine/log/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static auto font = (kv::setLogEcho(false), kv::FontCache::instance().font(""));
    if (size < 1) return 0;
    std::u32string text =
        kv::decodeUtf8(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
    for (char32_t c : text)
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) std::abort();
    kv::TextLayoutParams p;
    p.fontSize = float(data[0] % 48);
    p.width = float((data[0] >> 2) % 4) * 40;
    p.height = float(data[0] >> 6) * 30;
    kv::TextLayout shown = kv::layoutText(text, font.get(), p);
    kv::layoutText(text, nullptr, p);
    if (p.width > 0 && shown.width != p.width) std::abort();
    // Labels size themselves by the measure alone: it must agree with the layout.
    kv::Size measured = kv::measureText(text, font.get(), p);
    if (measured.width != shown.width || measured.height != shown.height) std::abort();
    std::string_view utf8(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (!(kv::measureTextUtf8(utf8, font.get(), p) == measured)) std::abort();
    if (text.size() < 64) {
        int w = 0, h = 0;
        kv::rasterizeText(shown, font.get(), p.fontSize, w, h);
    }
    return 0;
}
