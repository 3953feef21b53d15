/*
 * Parses arbitrary bytes as deployment settings and traps if a returned pair has an empty key or a
 * key with a newline in it; the values go unchecked.
 */
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/config/DeploySettings.h"
#include "engine/log/Log.h"

// The deployment override file is read from the writable directory.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (kv::setLogEcho(false), true);
    (void)quiet;
    auto pairs =
        kv::DeploySettings::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    for (auto& [key, value] : pairs) {
        if (key.empty() || key.find('\n') != std::string::npos) __builtin_trap();
        (void)value;
    }
    return 0;
}
