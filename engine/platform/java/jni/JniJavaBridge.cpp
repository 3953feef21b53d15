/*
 * Carries out Java calls through JNI. invoke() gets the thread's environment, opens a local frame
 * and hands over to invokeInFrame(), which finds the class, the optional getter's object and the
 * method, converts the arguments, calls and converts the result back. Exceptions have to be
 * cleared between these steps, because most JNI functions must not be called while one is pending.
 * The class loader found in the constructor is shared by later class lookups, and the attachment
 * record is kept per thread.
 */
#if KV_HAVE_JNI

#include "engine/platform/java/jni/JniJavaBridge.h"

#include <algorithm>
#include <vector>

#include "engine/log/Log.h"
#include "engine/platform/java/JavaText.h"

namespace kv {

namespace {

using Type = JavaSignature::Type;

// Detaches, at thread exit, a thread that this bridge attached.
struct Attachment {
    JavaVM* vm = nullptr;
    ~Attachment() {
        if (vm) vm->DetachCurrentThread();
    }
};
// Filled in only when env() itself attached the thread; threads that were already attached keep a
// null vm here and are not detached.
thread_local Attachment tlsAttachment;

// A null string becomes a Java null, while an empty one becomes a real empty String. The length is
// counted in UTF-16 units, so an emoji counts as two.
jstring newString(JNIEnv* e, const JavaArg& a) {
    if (a.isNullString()) return nullptr;
    std::u16string s = utf8ToUtf16(a.asString());
    return e->NewString(reinterpret_cast<const jchar*>(s.data()), static_cast<jsize>(s.size()));
}

std::string toUtf8(JNIEnv* e, jstring s) {
    if (!s) return "";
    jsize len = e->GetStringLength(s);
    std::u16string buf(static_cast<size_t>(len), u'\0');
    // Copies into our own buffer, so there are no borrowed characters to release afterwards.
    e->GetStringRegion(s, 0, len, reinterpret_cast<jchar*>(buf.data()));
    return utf16ToUtf8(buf);
}

}  // namespace

JniJavaBridge::JniJavaBridge(JavaVM* vm, const char* anchorClass) : vm_(vm) {
    JNIEnv* e = anchorClass ? env() : nullptr;
    if (!e || e->PushLocalFrame(8) != 0) return;
    jclass anchor = e->FindClass(anchorClass);
    jclass classClass = e->FindClass("java/lang/Class");
    jclass loaderClass = e->FindClass("java/lang/ClassLoader");
    if (anchor && classClass && loaderClass) {
        jmethodID getLoader =
            e->GetMethodID(classClass, "getClassLoader", "()Ljava/lang/ClassLoader;");
        loadClass_ =
            e->GetMethodID(loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
        jobject loader = getLoader ? e->CallObjectMethod(anchor, getLoader) : nullptr;
        // The loader must become a global reference to outlive this frame and be usable from other
        // threads; loadClass_ is a method ID, not a reference, and needs no such step. A null
        // loader, as Java gives for bootstrap classes, leaves the FindClass path in use.
        if (loader && loadClass_ && !e->ExceptionCheck()) loader_ = e->NewGlobalRef(loader);
    }
    if (e->ExceptionCheck()) e->ExceptionClear();
    if (!loader_) log("Java: no class loader from %s, using FindClass", anchorClass);
    e->PopLocalFrame(nullptr);
}

JniJavaBridge::~JniJavaBridge() {
    if (!loader_) return;
    // Goes through env() because the bridge may be destroyed on a thread that is not attached yet.
    if (JNIEnv* e = env()) e->DeleteGlobalRef(loader_);
}

JNIEnv* JniJavaBridge::env() {
    JNIEnv* e = nullptr;
    jint rc = vm_->GetEnv(reinterpret_cast<void**>(&e), JNI_VERSION_1_6);
    if (rc == JNI_OK) return e;
    if (rc == JNI_EDETACHED) {
#ifdef __ANDROID__
        // The Android headers declare this parameter as JNIEnv**, the desktop ones as void**.
        rc = vm_->AttachCurrentThread(&e, nullptr);
#else
        rc = vm_->AttachCurrentThread(reinterpret_cast<void**>(&e), nullptr);
#endif
        if (rc == JNI_OK) {
            // Registers the detach at thread exit; a thread that ends while still attached is an
            // error on Android and keeps the VM from shutting down normally elsewhere.
            tlsAttachment.vm = vm_;
            return e;
        }
    }
    log("Java: cannot attach this thread to the VM (%d)", static_cast<int>(rc));
    return nullptr;
}

jclass JniJavaBridge::findClass(JNIEnv* e, const std::string& cls) {
    jclass found = nullptr;
    if (loader_) {
        std::string dotted = cls;
        // loadClass() expects dots where FindClass expects slashes: "com/example/Main" becomes
        // "com.example.Main".
        std::replace(dotted.begin(), dotted.end(), '/', '.');
        jstring name = e->NewStringUTF(dotted.c_str());
        found =
            name ? static_cast<jclass>(e->CallObjectMethod(loader_, loadClass_, name)) : nullptr;
    } else {
        found = e->FindClass(cls.c_str());
    }
    // An unknown class shows up as an exception on both paths; it is cleared here so that callers
    // only need to test for null.
    if (e->ExceptionCheck()) {
        e->ExceptionClear();
        return nullptr;
    }
    return found;
}

bool JniJavaBridge::hasClass(const std::string& cls) {
    JNIEnv* e = env();
    if (!e || e->PushLocalFrame(4) != 0) return false;
    // Reduced to a bool before the frame is popped, since the pop invalidates the class reference.
    bool found = findClass(e, cls) != nullptr;
    e->PopLocalFrame(nullptr);
    return found;
}

bool JniJavaBridge::clearException(JNIEnv* e, const JavaCall& call, const std::string& what) {
    jthrowable ex = e->ExceptionOccurred();
    if (!ex) return false;
    // Cleared before the text is fetched, because the lookups and the toString() call below must
    // not run with it pending. The reference in ex stays usable.
    e->ExceptionClear();
    std::string text = "an exception";
    jclass objectClass = e->FindClass("java/lang/Object");
    jmethodID toString =
        objectClass ? e->GetMethodID(objectClass, "toString", "()Ljava/lang/String;") : nullptr;
    if (toString) {
        auto s = static_cast<jstring>(e->CallObjectMethod(ex, toString));
        // toString() can throw as well; that second exception is dropped and the log keeps the
        // general wording.
        if (e->ExceptionCheck()) {
            e->ExceptionClear();
        } else if (s) {
            text = toUtf8(e, s);
        }
    }
    log("Java: %s.%s threw %s", call.cls.c_str(), what.c_str(), text.c_str());
    return true;
}

JavaResult JniJavaBridge::invoke(const JavaCall& call, const JavaSignature& sig) {
    JNIEnv* e = env();
    if (!e) return {};
    // Room for the class, the object, every string argument and the result.
    if (e->PushLocalFrame(static_cast<jint>(call.args.size() + 16)) != 0) {
        e->ExceptionClear();
        log("Java: out of local references, %s skipped", call.method.c_str());
        return {};
    }
    // The work sits in its own method so that its many early returns all pass through the single
    // pop below. The result holds only C++ values, so nothing in it depends on the frame.
    JavaResult r = invokeInFrame(e, call, sig);
    e->PopLocalFrame(nullptr);
    return r;
}

JavaResult JniJavaBridge::invokeInFrame(JNIEnv* e, const JavaCall& call, const JavaSignature& sig) {
    jclass cls = findClass(e, call.cls);
    if (!cls) {
        logMissingClass(call.cls);
        return {};
    }

    jobject target = nullptr;
    jmethodID mid = nullptr;
    if (!call.getter.empty()) {
        jmethodID getter = e->GetStaticMethodID(cls, call.getter.c_str(), call.getterSig.c_str());
        if (!getter) {
            // A failed lookup leaves NoSuchMethodError pending, which must go before any further
            // JNI use.
            e->ExceptionClear();
            logMissingMethod(call.cls, call.getter, call.getterSig);
            return {};
        }
        target = e->CallStaticObjectMethod(cls, getter);
        if (clearException(e, call, call.getter)) return {};
        if (!target) {
            logNullObject(call);
            return {};
        }
        // Looked up on the object's actual class, which may differ from the class that holds the
        // getter.
        mid = e->GetMethodID(e->GetObjectClass(target), call.method.c_str(), call.sig.c_str());
    } else {
        mid = e->GetStaticMethodID(cls, call.method.c_str(), call.sig.c_str());
    }
    if (!mid) {
        e->ExceptionClear();
        logMissingMethod(call.cls, call.method, call.sig);
        return {};
    }

    // The jvalue member set for each argument must match the parameter type in the signature, as
    // JNI does not convert or check it.
    std::vector<jvalue> args(call.args.size());
    for (size_t i = 0; i < call.args.size(); ++i) {
        const JavaArg& a = call.args[i];
        switch (a.kind()) {
            case JavaArg::Kind::Int:
                args[i].i = a.asInt();
                break;
            case JavaArg::Kind::Bool:
                args[i].z = a.asBool() ? JNI_TRUE : JNI_FALSE;
                break;
            case JavaArg::Kind::String:
                args[i].l = newString(e, a);
                // Distinguishes a failed string creation from an intended null, since both give a
                // null reference. The label counts from 1.
                if (clearException(e, call, "argument " + std::to_string(i + 1))) return {};
                break;
        }
    }
    const jvalue* argv = args.empty() ? nullptr : args.data();

    JavaResult r;
    // A target means an instance call and a null target a static one; a getter that returned null
    // has already left above.
    switch (sig.result) {
        case Type::Void:
            target ? e->CallVoidMethodA(target, mid, argv)
                   : e->CallStaticVoidMethodA(cls, mid, argv);
            break;
        case Type::Int:
            r.intValue = target ? e->CallIntMethodA(target, mid, argv)
                                : e->CallStaticIntMethodA(cls, mid, argv);
            break;
        case Type::Bool:
            r.boolValue = (target ? e->CallBooleanMethodA(target, mid, argv)
                                  : e->CallStaticBooleanMethodA(cls, mid, argv)) == JNI_TRUE;
            break;
        case Type::String: {
            jobject s = target ? e->CallObjectMethodA(target, mid, argv)
                               : e->CallStaticObjectMethodA(cls, mid, argv);
            // After an exception the returned reference means nothing, and toUtf8() would make JNI
            // calls with it pending; the check after the switch clears and logs it.
            if (!e->ExceptionCheck()) r.stringValue = toUtf8(e, static_cast<jstring>(s));
            break;
        }
        case Type::Object:
        case Type::Other:
            return {};  // run() lets only the four result types above through
    }
    // Whatever value was stored is discarded when Java threw, so a failed call gives the defaults
    // with ok false.
    if (clearException(e, call, call.method)) return {};
    r.ok = true;
    return r;
}

}  // namespace kv

#endif  // KV_HAVE_JNI
