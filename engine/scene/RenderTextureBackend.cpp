/*
 * Holds one process-wide backend pointer, not owned; install replaces it, and null clears it.
 */
#include "engine/scene/RenderTextureBackend.h"

namespace kv {

namespace {
RenderTextureBackend* g_backend = nullptr;
}

void RenderTextureBackend::install(RenderTextureBackend* backend) {
    g_backend = backend;
}

RenderTextureBackend* RenderTextureBackend::installed() {
    return g_backend;
}

}  // namespace kv
