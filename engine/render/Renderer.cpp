/*
 * Passes scenes to the backend's render(), on request or from the director's draw hook.
 */
#include "engine/render/Renderer.h"

#include "engine/director/Director.h"
#include "engine/scene/Scene.h"

namespace kv {

// The hook captures this renderer, so it must go before the object does.
Renderer::~Renderer() {
    detach();
}

void Renderer::renderRunningScene() {
    if (Scene* scene = Director::instance().getRunningScene()) render(*scene);
}

void Renderer::attach(Director& director) {
    detach();
    attached_ = &director;
    director.setDrawHook([this](Scene& scene) { render(scene); });
}

void Renderer::detach() {
    if (!attached_) return;
    attached_->setDrawHook(nullptr);
    attached_ = nullptr;
}

}  // namespace kv
