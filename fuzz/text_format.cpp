// Local texts come from downloaded tables and are used as formats: any text, with any of the
// argument lists the game passes, must format or come back as written, never crash.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "Classes/data/TextFormat.h"
#include "engine/log/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (kv::setLogEcho(false), true);
    (void)quiet;
    const std::string fmt(reinterpret_cast<const char*>(data), size);  // stops at a NUL
    const char* f = fmt.c_str();
    const std::string name = "Cao Cao";
    int x = 0;

    std::string out = FormatText(f);
    out = FormatText(f, 42);
    out = FormatText(f, -7, 250);
    out = FormatText(f, name, 3, 0.25);
    out = FormatText(f, 2, 8, 5, 0);
    out = FormatText(f, static_cast<const char*>(nullptr), 9000000000LL, 'c', &x, 4000000000u);
    char buf[128];
    FormatTextTo(buf, sizeof buf, f, name.c_str(), 1.5f);
    if (!std::memchr(buf, '\0', sizeof buf)) __builtin_trap();
    return 0;
}
