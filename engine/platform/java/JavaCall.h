#pragma once

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

namespace kv {

// One argument of a Java call: a Java int, boolean or String (a null String too).
class JavaArg {
public:
    enum class Kind { Int, Bool, String };

    template <class T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>, int> = 0>
    JavaArg(T v) : kind_(Kind::Int), int_(static_cast<int32_t>(v)) {}  // NOLINT: implicit
    JavaArg(bool v) : kind_(Kind::Bool), bool_(v) {}                   // NOLINT: implicit
    JavaArg(const char* s)  // NOLINT: implicit; null gives a null Java String
        : kind_(Kind::String), str_(s ? s : ""), null_(s == nullptr) {}
    JavaArg(std::string s) : kind_(Kind::String), str_(std::move(s)) {}  // NOLINT: implicit

    Kind kind() const { return kind_; }
    int32_t asInt() const { return int_; }
    bool asBool() const { return bool_; }
    const std::string& asString() const { return str_; }
    bool isNullString() const { return null_; }
    // As recorded: 7, true, "text", null.
    std::string text() const;

private:
    Kind kind_;
    int32_t int_ = 0;
    bool bool_ = false;
    std::string str_;
    bool null_ = false;
};

// What a call asks of Java. With a `getter`, the static getter of `cls` (signature
// `getterSig`) gives an object and `method` is an instance method called on it; otherwise
// `method` is a static method of `cls`. Class names use slashes: "com/example/Main".
struct JavaCall {
    std::string cls;
    std::string getter;
    std::string getterSig;
    std::string method;
    std::string sig;
    std::vector<JavaArg> args;
};

// What came back. `ok` is false when the call was skipped or Java threw; the values are then
// 0, false and "".
struct JavaResult {
    bool ok = false;
    int32_t intValue = 0;
    bool boolValue = false;
    std::string stringValue;
};

}  // namespace kv
