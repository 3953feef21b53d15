#pragma once
// The one JVM of the test process (JNI cannot create a second), over the compiled test
// classes, with checked JNI; it lives until the process ends.
#if KV_HAVE_JVM_TEST

#include <jni.h>

#include <string>

namespace kvjava {

JavaVM* testVm();
// What the VM printed since the last call (checked-JNI warnings among it).
std::string takeJvmOutput();

}  // namespace kvjava

#endif
