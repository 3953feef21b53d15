/*
 * Checks each Java call before a backend sees it and words the log lines for skipped calls. run()
 * parses the signature, collects the first problem found and either logs it or passes the call to
 * the backend's invoke() with the parsed signature.
 */
#include "engine/platform/java/JavaBridge.h"

#include "engine/log/Log.h"

namespace kv {

JavaResult JavaBridge::run(const JavaCall& call, JavaSignature::Type expected) {
    JavaSignature sig = JavaSignature::parse(call.sig);
    std::string wrong = sig.mismatch(call.args);
    // Each check runs only while wrong is empty, so the log names the first problem.
    if (wrong.empty() && sig.result != expected) wrong = "unexpected result type";
    if (wrong.empty() && !call.getter.empty()) {
        JavaSignature getter = JavaSignature::parse(call.getterSig);
        // The getter must take no parameters, because the call's arguments are matched against the
        // method's signature alone.
        if (!getter.valid || !getter.params.empty() || getter.result != JavaSignature::Type::Object)
            wrong = "getter " + call.getter + call.getterSig + " does not return an object";
    }
    if (!wrong.empty()) {
        log("Java: %s.%s%s: %s, call skipped", call.cls.c_str(), call.method.c_str(),
            call.sig.c_str(), wrong.c_str());
        // A default result is what callers get for a skipped call.
        return {};
    }
    return invoke(call, sig);
}

void JavaBridge::logMissingClass(const std::string& cls) {
    log("Java: class %s not found, call skipped", cls.c_str());
}

void JavaBridge::logMissingMethod(const std::string& cls, const std::string& method,
                                  const std::string& sig) {
    log("Java: method %s.%s%s not found, call skipped", cls.c_str(), method.c_str(), sig.c_str());
}

void JavaBridge::logNullObject(const JavaCall& call) {
    log("Java: %s.%s%s gave no object, %s skipped", call.cls.c_str(), call.getter.c_str(),
        call.getterSig.c_str(), call.method.c_str());
}

}  // namespace kv
