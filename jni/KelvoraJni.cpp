// The native methods of the Java activity com.tarvik.vexa.kelvora, the renderer's init and the
// library's load hook.
#include <jni.h>

#include <memory>
#include <optional>
#include <string>

#include "Classes/app/AppStart.h"
#include "Classes/app/NativeEntries.h"
#include "engine/platform/java/Java.h"
#include "engine/platform/java/jni/JniJavaBridge.h"
#include "jni/JniStrings.h"

namespace {

constexpr const char* kActivityClass = "com/tarvik/vexa/kelvora";

const char* orNull(const std::optional<std::string>& s) {
    return s ? s->c_str() : nullptr;
}

}  // namespace

extern "C" {

// Native calls into Java go through the activity's class loader from now on.
JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    kv::Java::setBridge(std::make_unique<kv::JniJavaBridge>(vm, kActivityClass));
    return JNI_VERSION_1_6;
}

// The engine's renderer (org.kelvora.engine.KvRenderer) once it has a surface.
JNIEXPORT void JNICALL Java_org_kelvora_engine_KvRenderer_nativeInit(JNIEnv*, jclass, jint width,
                                                                     jint height) {
    startApplication(width, height);
}

JNIEXPORT void JNICALL Java_com_tarvik_vexa_kelvora_nativeCloseScene(JNIEnv*, jobject) {
    quitPreLoginScene();
}

JNIEXPORT void JNICALL Java_com_tarvik_vexa_kelvora_nativeSendNotification(JNIEnv*, jobject) {
    sendNotification();
}

JNIEXPORT void JNICALL Java_com_tarvik_vexa_kelvora_nativeSetDeviceId(JNIEnv* env, jobject,
                                                                      jstring id) {
    const auto text = javaStringArg(env, id);
    if (text) setDeviceId(text->c_str());
}

JNIEXPORT void JNICALL Java_com_tarvik_vexa_kelvora_nativeSetInfo(JNIEnv* env, jobject, jstring uid,
                                                                  jstring token, jstring channel) {
    const auto u = javaStringArg(env, uid);
    const auto t = javaStringArg(env, token);
    const auto c = javaStringArg(env, channel);
    if (!u && !t && !c) return;
    setInfo(orNull(u), orNull(t), orNull(c));
}

JNIEXPORT void JNICALL Java_com_tarvik_vexa_kelvora_nativePaySuccess(JNIEnv*, jobject) {
    paySuccess();
}

}  // extern "C"
