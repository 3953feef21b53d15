#pragma once

#include <memory>

#include "engine/platform/java/JavaBridge.h"

namespace kv {

// Where the game finds the Java bridge. Until the JNI entry installs a real one (when a JVM
// loads the library), it is the recording bridge, so desktop runs and tests can see the calls.
class Java {
public:
    static JavaBridge& bridge();
    // Installs a bridge; null puts a fresh recording bridge back.
    static void setBridge(std::unique_ptr<JavaBridge> bridge);
};

}  // namespace kv
