#pragma once

#include <jni.h>

#include <string>

#include "engine/platform/java/JavaBridge.h"

namespace kv {

// The bridge over a real JVM. Each call runs inside its own JNI local frame, so every local
// reference it makes (class, strings, the getter's object, the result) is released when it
// returns. Threads that are not attached yet are attached on first use and detached when they
// end. Java exceptions are cleared and logged; the call then returns 0, false or "".
class JniJavaBridge : public JavaBridge {
public:
    // `vm` must outlive the bridge. With `anchorClass`, classes are loaded through that class's
    // loader, which also finds application classes on threads that native code attached (their
    // FindClass sees only system classes); build the bridge where the anchor can be found, e.g.
    // in JNI_OnLoad.
    explicit JniJavaBridge(JavaVM* vm, const char* anchorClass = nullptr);
    ~JniJavaBridge() override;
    JniJavaBridge(const JniJavaBridge&) = delete;
    JniJavaBridge& operator=(const JniJavaBridge&) = delete;

    bool hasClass(const std::string& cls) override;
    // The current thread's environment, attaching the thread if needed; null (logged) on failure.
    JNIEnv* env();

protected:
    JavaResult invoke(const JavaCall& call, const JavaSignature& sig) override;

private:
    JavaResult invokeInFrame(JNIEnv* e, const JavaCall& call, const JavaSignature& sig);
    // A local reference to the class, or null with any exception cleared.
    jclass findClass(JNIEnv* e, const std::string& cls);
    // Clears a pending exception and logs it with `what`; false when there was none.
    bool clearException(JNIEnv* e, const JavaCall& call, const std::string& what);

    JavaVM* vm_;
    jobject loader_ = nullptr;  // global reference
    jmethodID loadClass_ = nullptr;
};

}  // namespace kv
