#pragma once

#include <string>

#include "Classes/ui/XNodeOptions.h"
#include "engine/json/JsonValue.h"

// Readers of layout option objects: each gives the default when the member (for the nested
// readers, either level) is missing or of the wrong type. Numbers outside the target type's
// range are clamped, so hostile layouts read as large values, not as undefined casts.
int _RII(const kv::JsonValue& value, const char* key, int def);
float _RIF(const kv::JsonValue& value, const char* key, float def);
std::string _RIS(const kv::JsonValue& value, const char* key, const char* def);
// Booleans accept numbers too (non-zero is true); false when missing.
bool _RIB(const kv::JsonValue& value, const char* key);
XOptionalBool _TIB(const kv::JsonValue& value, const char* key);
int _RRI(const kv::JsonValue& value, const char* outer, const char* inner, int def);
std::string _RRS(const kv::JsonValue& value, const char* outer, const char* inner, const char* def);

// File names from a layout are resource names found through the file search: an absolute name,
// one with a ".." segment, a backslash or a NUL byte is logged and read as "".
std::string resourceName(const std::string& name);
// _RRS of a file name, through resourceName.
std::string _RRSFile(const kv::JsonValue& value, const char* outer, const char* inner);

// A float cut to a whole number (toward zero), clamped to the int range; NaN gives 0.
int cutToInt(float value);
