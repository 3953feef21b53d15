/*
 * Stands in for Java by keeping a list of calls and answering from scripted tables keyed by class
 * and method name. invoke() first decides from the missing and null-object sets whether the call
 * would go through, records it either way, then runs a responder and looks up the result.
 * Signatures are not part of the keys, so overloads share one script.
 */
#include "engine/platform/java/recording/RecordingJavaBridge.h"

namespace kv {

std::string JavaCallRecord::text() const {
    std::string out = cls + ".";
    if (!getter.empty()) out += getter + "().";
    out += method + sig;
    // The first argument follows a space and later ones a comma: "com/example/Main.log(I)V 7,
    // true".
    for (size_t i = 0; i < args.size(); ++i) out += (i ? ", " : " ") + args[i];
    return out;
}

void RecordingJavaBridge::setResult(const std::string& cls, const std::string& method,
                                    JavaResult result) {
    // Scripted answers always count as successful, whatever the caller put in ok; a later script
    // for the same method replaces this one.
    result.ok = true;
    results_[{cls, method}] = std::move(result);
}

void RecordingJavaBridge::returnString(const std::string& cls, const std::string& method,
                                       std::string value) {
    JavaResult r;
    r.stringValue = std::move(value);
    setResult(cls, method, std::move(r));
}

void RecordingJavaBridge::returnInt(const std::string& cls, const std::string& method, int value) {
    JavaResult r;
    r.intValue = value;
    setResult(cls, method, std::move(r));
}

void RecordingJavaBridge::returnBool(const std::string& cls, const std::string& method,
                                     bool value) {
    JavaResult r;
    r.boolValue = value;
    setResult(cls, method, std::move(r));
}

void RecordingJavaBridge::markMissing(const std::string& cls, const std::string& method) {
    // The same set serves methods and getters, so marking a getter's name skips the calls made
    // through it.
    missing_.insert({cls, method});
}

void RecordingJavaBridge::returnNullObject(const std::string& cls, const std::string& getter) {
    nullObjects_.insert({cls, getter});
}

void RecordingJavaBridge::respond(const std::string& cls, const std::string& method,
                                  Responder responder) {
    if (responder) {
        responders_[{cls, method}] = std::move(responder);
    } else {
        responders_.erase({cls, method});
    }
}

JavaResult RecordingJavaBridge::invoke(const JavaCall& call, const JavaSignature&) {
    JavaCallRecord rec{call.cls, call.getter, call.method, call.sig, {}, false};
    for (auto& a : call.args) rec.args.push_back(a.text());

    bool run = true;
    // Checked in the order the JNI bridge meets these problems: class, getter, null object,
    // method. Only the first one is logged.
    if (missingClasses_.count(call.cls)) {
        logMissingClass(call.cls);
        run = false;
    } else if (!call.getter.empty() && missing_.count({call.cls, call.getter})) {
        logMissingMethod(call.cls, call.getter, call.getterSig);
        run = false;
    } else if (!call.getter.empty() && nullObjects_.count({call.cls, call.getter})) {
        logNullObject(call);
        run = false;
    } else if (missing_.count({call.cls, call.method})) {
        logMissingMethod(call.cls, call.method, call.sig);
        run = false;
    }
    rec.skipped = !run;
    // Stores a copy, so the responder's reference to rec stays valid even if it makes further
    // calls that grow the list or clears it.
    calls_.push_back(rec);
    if (!run) return {};
    auto responder = responders_.find({call.cls, call.method});
    if (responder != responders_.end()) {
        const Responder fn = responder->second;  // it may replace itself
        fn(rec);
    }

    // Looked up after the responder has run, so a responder can script the answer to the very call
    // it reacts to.
    auto it = results_.find({call.cls, call.method});
    if (it != results_.end()) return it->second;
    JavaResult neutral;
    neutral.ok = true;
    return neutral;
}

std::vector<std::string> RecordingJavaBridge::callTexts() const {
    std::vector<std::string> out;
    for (auto& c : calls_) out.push_back(c.text());
    return out;
}

}  // namespace kv
