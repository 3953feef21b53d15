#pragma once

#include <jni.h>

#include <optional>
#include <string>

// A Java string argument as UTF-8 (converted by us from UTF-16, so texts the VM's modified
// UTF-8 would mangle survive); nullopt for a null reference. The Java characters are released
// before it returns.
std::optional<std::string> javaStringArg(JNIEnv* env, jstring text);
