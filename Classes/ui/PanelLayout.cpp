/*
 * Passes panel layout requests on to the shared layout cache and its widget builder.
 */
#include "Classes/ui/PanelLayout.h"

#include "Classes/ui/JsonLoader.h"

kv::ui::Widget* loadPanelLayout(const std::string& path) {
    return createWidgetByName(path);
}

void forgetPanelLayout(const std::string& path) {
    JsonLoader::sharedLoader()->eraseKey(path);
}
