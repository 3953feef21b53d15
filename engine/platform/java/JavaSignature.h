#pragma once

#include <string>
#include <vector>

#include "engine/platform/java/JavaCall.h"

namespace kv {

// The parts of a JNI method signature such as "(ILjava/lang/String;Z)V" that calls need.
struct JavaSignature {
    // Int "I", Bool "Z", String "Ljava/lang/String;", Object any other class, Void "V"
    // (return only); Other covers the rest (long, float, arrays, ...), which calls do not pass.
    enum class Type { Void, Int, Bool, String, Object, Other };

    bool valid = false;
    std::vector<Type> params;
    Type result = Type::Void;

    static JavaSignature parse(const std::string& sig);
    // "" when `args` fit the parameters, else what is wrong (for the log line).
    std::string mismatch(const std::vector<JavaArg>& args) const;
};

}  // namespace kv
