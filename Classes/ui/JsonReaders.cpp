/*
 * Turns the members of layout JSON objects into plain C++ values that need no further checking for
 * type or range. The nested readers fetch the outer object first and then read from it as the flat
 * ones do, so a gap at either level ends in the same default. File names pass through resourceName
 * as well, which replaces unwanted ones with an empty string. No state is kept between calls.
 */
#include "Classes/ui/JsonReaders.h"

#include <cfloat>
#include <climits>
#include <cmath>

#include "engine/log/Log.h"

int _RII(const kv::JsonValue& value, const char* key, int def) {
    kv::JsonValue v = value.get(key);
    if (!v.isNumber()) return def;
    double d = v.asDouble(def);
    if (std::isnan(d)) return def;
    // Clamped before the cast, since converting an out-of-range double to int is undefined: 3e9
    // gives INT_MAX, while -2.7 is cut to -2.
    if (d >= double(INT_MAX)) return INT_MAX;
    if (d <= double(INT_MIN)) return INT_MIN;
    return static_cast<int>(d);
}

float _RIF(const kv::JsonValue& value, const char* key, float def) {
    kv::JsonValue v = value.get(key);
    if (!v.isNumber()) return def;
    double d = v.asDouble(def);
    if (std::isnan(d)) return def;
    if (d > double(FLT_MAX)) return FLT_MAX;
    if (d < -double(FLT_MAX)) return -FLT_MAX;
    return static_cast<float>(d);
}

std::string _RIS(const kv::JsonValue& value, const char* key, const char* def) {
    return value.getString(key, def);
}

bool _RIB(const kv::JsonValue& value, const char* key) {
    return value.getBoolLenient(key, false);
}

XOptionalBool _TIB(const kv::JsonValue& value, const char* key) {
    // Keeps a missing key apart from one that is present and false, which _RIB cannot do.
    if (!value.has(key)) return {};
    return {value.getBoolLenient(key, false), true};
}

int _RRI(const kv::JsonValue& value, const char* outer, const char* inner, int def) {
    kv::JsonValue o = value.getObject(outer);
    return o ? _RII(o, inner, def) : def;
}

std::string _RRS(const kv::JsonValue& value, const char* outer, const char* inner,
                 const char* def) {
    kv::JsonValue o = value.getObject(outer);
    return o ? o.getString(inner, def) : std::string(def);
}

std::string resourceName(const std::string& name) {
    bool bad = !name.empty() && (name[0] == '/' || name.find('\\') != std::string::npos ||
                                 name.find('\0') != std::string::npos);
    // Compares whole segments between slashes, so "a/../b" is refused while "a..b/c" passes.
    for (size_t start = 0; !bad && start <= name.size();) {
        size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        if (name.compare(start, end - start, "..") == 0) bad = true;
        start = end + 1;
    }
    if (!bad) return name;
    kv::log("layout: \"%s\" is not a resource name, ignored", name.c_str());
    return std::string();
}

std::string _RRSFile(const kv::JsonValue& value, const char* outer, const char* inner) {
    return resourceName(_RRS(value, outer, inner, ""));
}

int cutToInt(float value) {
    if (std::isnan(value)) return 0;
    // float(INT_MAX) rounds up to 2147483648, so the test must be >=; with > that value would
    // reach the cast.
    if (value >= float(INT_MAX)) return INT_MAX;
    if (value <= float(INT_MIN)) return INT_MIN;
    return static_cast<int>(value);
}
