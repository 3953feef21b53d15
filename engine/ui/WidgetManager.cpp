/*
 * Creates the shared settings object on first use and forwards sheet loads.
 */
#include "engine/ui/WidgetManager.h"

#include "engine/sprite/SpriteFrameCache.h"

namespace kv::ui {

WidgetManager& WidgetManager::instance() {
    // Never deleted, so static destructors can still use it at exit.
    static WidgetManager* manager = new WidgetManager();
    return *manager;
}

bool WidgetManager::addSpriteSheet(const std::string& plist) {
    // The path goes through as given; resourcePath_ is not prepended here.
    return SpriteFrameCache::instance().addSpriteFramesWithFile(plist);
}

}  // namespace kv::ui
