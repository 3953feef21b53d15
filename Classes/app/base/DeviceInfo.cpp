/*
 * Builds the two device texts from system properties on Android and from uname elsewhere, asking
 * the system again on each call.
 */
#include "Classes/app/base/DeviceInfo.h"

#if defined(__ANDROID__)
#include <sys/system_properties.h>
#else
#include <sys/utsname.h>
#endif

#include <cctype>

namespace {

#if defined(__ANDROID__)
std::string property(const char* name) {
    // The zeroed buffer makes a property that is not set read as an empty string.
    char value[PROP_VALUE_MAX] = {0};
    __system_property_get(name, value);
    return value;
}
#endif

std::string lower(std::string s) {
    // tolower is undefined for negative values other than EOF, hence the cast to unsigned char.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

std::string deviceSystemText() {
#if defined(__ANDROID__)
    return "android " + property("ro.build.version.release");
#else
    struct utsname u {};
    if (uname(&u) != 0) return "unknown";
    // Only the system name is lowered, so "Linux" becomes "linux"; the release keeps its case.
    return lower(u.sysname) + " " + u.release;
#endif
}

std::string deviceModelText() {
#if defined(__ANDROID__)
    return "android " + property("ro.product.model");
#else
    struct utsname u {};
    if (uname(&u) != 0) return "desktop";
    return std::string("desktop ") + u.machine;
#endif
}
