#pragma once

#include <string>
#include <utility>

#include "engine/platform/java/JavaCall.h"
#include "engine/platform/java/JavaSignature.h"

namespace kv {

// Calls from native code into Java. Every call names its class, method and JNI signature; the
// arguments are checked against the signature before anything reaches Java, a missing class or
// method skips the call with a log line, and a skipped call returns 0, false or "".
//
//   bridge.callStaticVoid("com/example/Main", "ping", "(ILjava/lang/String;)V", 3, "hi");
//   bridge.callStaticObjectThen("com/example/Main", "getInstance", "()Lcom/example/Main;",
//                               "login", "()V");
class JavaBridge {
public:
    virtual ~JavaBridge() = default;

    // True when Java can load the class.
    virtual bool hasClass(const std::string& cls) = 0;

    // Static methods of `cls`.
    template <class... A>
    bool callStaticVoid(const std::string& cls, const std::string& method, const std::string& sig,
                        A&&... args) {
        return run({cls, "", "", method, sig, {JavaArg(std::forward<A>(args))...}},
                   JavaSignature::Type::Void)
            .ok;
    }
    template <class... A>
    std::string callStaticString(const std::string& cls, const std::string& method,
                                 const std::string& sig, A&&... args) {
        return run({cls, "", "", method, sig, {JavaArg(std::forward<A>(args))...}},
                   JavaSignature::Type::String)
            .stringValue;
    }
    template <class... A>
    int callStaticInt(const std::string& cls, const std::string& method, const std::string& sig,
                      A&&... args) {
        return run({cls, "", "", method, sig, {JavaArg(std::forward<A>(args))...}},
                   JavaSignature::Type::Int)
            .intValue;
    }
    template <class... A>
    bool callStaticBool(const std::string& cls, const std::string& method, const std::string& sig,
                        A&&... args) {
        return run({cls, "", "", method, sig, {JavaArg(std::forward<A>(args))...}},
                   JavaSignature::Type::Bool)
            .boolValue;
    }

    // Instance methods on the object that a static getter of `cls` returns (the usual
    // "getInstance" of an activity). A null object skips the call with a log line.
    template <class... A>
    bool callStaticObjectThen(const std::string& cls, const std::string& getter,
                              const std::string& getterSig, const std::string& method,
                              const std::string& sig, A&&... args) {
        return run({cls, getter, getterSig, method, sig, {JavaArg(std::forward<A>(args))...}},
                   JavaSignature::Type::Void)
            .ok;
    }
    template <class... A>
    std::string callStaticObjectThenString(const std::string& cls, const std::string& getter,
                                           const std::string& getterSig, const std::string& method,
                                           const std::string& sig, A&&... args) {
        return run({cls, getter, getterSig, method, sig, {JavaArg(std::forward<A>(args))...}},
                   JavaSignature::Type::String)
            .stringValue;
    }

    // The engine's platform dialog (the back key's question): the static method
    // showDialog(String title, String message) of the engine's Java helper class.
    static constexpr const char* kHelperClass = "org/kelvora/engine/KvHelper";
    bool showDialog(const std::string& title, const std::string& message) {
        return callStaticVoid(kHelperClass, "showDialog", "(Ljava/lang/String;Ljava/lang/String;)V",
                              title, message);
    }

    // Checks `call` against its signature and the result type the caller expects, then runs it.
    JavaResult run(const JavaCall& call, JavaSignature::Type expected);

protected:
    // Runs a call already checked against `sig`. Backends skip a missing class, getter or
    // method through the log helpers below and return a result with ok false.
    virtual JavaResult invoke(const JavaCall& call, const JavaSignature& sig) = 0;

    static void logMissingClass(const std::string& cls);
    static void logMissingMethod(const std::string& cls, const std::string& method,
                                 const std::string& sig);
    static void logNullObject(const JavaCall& call);
};

}  // namespace kv
