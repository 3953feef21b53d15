#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/java/JavaBridge.h"

namespace kv {

// One call as the recording bridge saw it.
struct JavaCallRecord {
    std::string cls;
    std::string getter;  // "" for a static call
    std::string method;
    std::string sig;
    std::vector<std::string> args;  // JavaArg::text() of each argument
    bool skipped = false;           // the method (or getter) was marked missing
    // "cls.method(sig) 1, \"a\"" or "cls.getter().method(sig) ..." for assertions.
    std::string text() const;
};

// Desktop bridge used when no JVM is attached: it records what the game asked Java to do and
// answers from values the test scripted. Every class and method exists unless marked missing;
// unscripted results are 0, false and "".
class RecordingJavaBridge : public JavaBridge {
public:
    bool hasClass(const std::string& cls) override { return !missingClasses_.count(cls); }

    // Scripted answers of `cls.method` (static methods, getters' instance methods alike).
    void setResult(const std::string& cls, const std::string& method, JavaResult result);
    void returnString(const std::string& cls, const std::string& method, std::string value);
    void returnInt(const std::string& cls, const std::string& method, int value);
    void returnBool(const std::string& cls, const std::string& method, bool value);
    // Makes `cls.method` (any signature) behave as absent: calls are logged and skipped.
    void markMissing(const std::string& cls, const std::string& method);
    void markClassMissing(const std::string& cls) { missingClasses_.insert(cls); }
    // Makes the getter `cls.getter` return null.
    void returnNullObject(const std::string& cls, const std::string& getter);
    // Runs `responder` after each call of `cls.method` that was not skipped, the way the Java
    // side would react (a desktop host answering the SDK's login, say). The call is recorded
    // first; the responder may call the bridge again. An empty responder removes it.
    using Responder = std::function<void(const JavaCallRecord&)>;
    void respond(const std::string& cls, const std::string& method, Responder responder);

    const std::vector<JavaCallRecord>& calls() const { return calls_; }
    std::vector<std::string> callTexts() const;
    void clearCalls() { calls_.clear(); }

protected:
    JavaResult invoke(const JavaCall& call, const JavaSignature& sig) override;

private:
    using Key = std::pair<std::string, std::string>;

    std::vector<JavaCallRecord> calls_;
    std::map<Key, JavaResult> results_;
    std::set<Key> missing_;
    std::set<Key> nullObjects_;
    std::map<Key, Responder> responders_;
    std::set<std::string> missingClasses_;
};

}  // namespace kv
