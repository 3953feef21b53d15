// Effect names come from the battle tables and the scripts: any text must resolve to a file
// below "Music/Snd/" or to nothing, and a variant's format must never read a missing argument.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Classes/util/SndName.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string name(reinterpret_cast<const char*>(data), size);
    for (int k : {1, 7, 2147483647}) {
        const std::string file = Snd::effectFileFor(name, [k](int n) { return n < k ? n : k; });
        if (!file.empty() && file.compare(0, 10, Snd::kEffectDir) != 0) __builtin_trap();
    }
    int count = 0;
    std::string format, out;
    if (Snd::parseVariantName(name, count, format) && count <= 0) __builtin_trap();
    Snd::formatVariant(name, -5, out);
    return 0;
}
