/*
 * Holds the process's one Java bridge, creating a recording bridge on first use.
 */
#include "engine/platform/java/Java.h"

#include "engine/platform/java/recording/RecordingJavaBridge.h"

namespace kv {

namespace {

std::unique_ptr<JavaBridge>& slot() {
    static std::unique_ptr<JavaBridge> bridge = std::make_unique<RecordingJavaBridge>();
    return bridge;
}

}  // namespace

JavaBridge& Java::bridge() {
    return *slot();
}

void Java::setBridge(std::unique_ptr<JavaBridge> bridge) {
    // Replacing the bridge destroys the old one, so a reference obtained from bridge() must not be
    // kept across this call.
    slot() = bridge ? std::move(bridge) : std::make_unique<RecordingJavaBridge>();
}

}  // namespace kv
