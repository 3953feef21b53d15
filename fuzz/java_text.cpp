// Texts bound for Java (player names, chat) come from the server: any bytes must convert, and
// converting back and forth must be stable.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/platform/java/JavaText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::u16string wide = kv::utf8ToUtf16(bytes);
    std::string utf8 = kv::utf16ToUtf8(wide);
    if (kv::utf8ToUtf16(utf8) != wide) std::abort();
    if (wide.size() > size) std::abort();  // never more code units than bytes

    // The same bytes read as UTF-16 (lone surrogates included) must survive a round trip too.
    std::u16string units(size / 2, u'\0');
    for (size_t i = 0; i < units.size(); ++i)
        units[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
    std::string fromUnits = kv::utf16ToUtf8(units);
    if (kv::utf16ToUtf8(kv::utf8ToUtf16(fromUnits)) != fromUnits) std::abort();
    return 0;
}
