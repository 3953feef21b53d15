#include "tests/java/TestVm.h"

#if KV_HAVE_JVM_TEST

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <utility>

// The JVM handles SIGSEGV itself (null checks, safepoints): AddressSanitizer must leave that
// signal alone. The VM also keeps its allocations until the process ends.
extern "C" const char* __asan_default_options() {
    return "handle_segv=0:allow_user_segv_handler=1";
}
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libjvm.so\n";
}

namespace kvjava {

namespace {

std::mutex jvmOutputMutex;
std::string jvmOutput;

jint captureJvmOutput(FILE*, const char* fmt, va_list args) {
    char buf[1024];
    int n = std::vsnprintf(buf, sizeof buf, fmt, args);
    std::lock_guard<std::mutex> lock(jvmOutputMutex);
    jvmOutput += buf;
    return n;
}

}  // namespace

std::string takeJvmOutput() {
    std::lock_guard<std::mutex> lock(jvmOutputMutex);
    return std::exchange(jvmOutput, "");
}

JavaVM* testVm() {
    static JavaVM* vm = [] {
        std::string classPath = std::string("-Djava.class.path=") + KV_JAVA_CLASSES;
        JavaVMOption options[] = {
            {const_cast<char*>(classPath.c_str()), nullptr},
            {const_cast<char*>("-Xcheck:jni"), nullptr},  // reports misuse, leaks of local refs
            {const_cast<char*>("-Xrs"), nullptr},
            {const_cast<char*>("vfprintf"), reinterpret_cast<void*>(&captureJvmOutput)},
        };
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_6;
        args.nOptions = sizeof options / sizeof options[0];
        args.options = options;
        JavaVM* made = nullptr;
        JNIEnv* env = nullptr;
        if (JNI_CreateJavaVM(&made, reinterpret_cast<void**>(&env), &args) != JNI_OK) return made;
        return made;
    }();
    return vm;
}

}  // namespace kvjava

#endif  // KV_HAVE_JVM_TEST
