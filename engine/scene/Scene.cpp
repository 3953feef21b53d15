/*
 * Sizes the scene once, at construction, from the director's window size, with its anchor centred.
 */
#include "engine/scene/Scene.h"

#include "engine/director/Director.h"

namespace kv {

Scene* Scene::create() {
    return makeAutoreleased<Scene>();
}

Scene::Scene() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(Director::instance().getWinSize());
}

}  // namespace kv
