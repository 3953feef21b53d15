#include "app/AppStart.h"

#include <memory>

#include "app/AppDelegate.h"
#include "engine/director/Director.h"
#include "net/LoginServices.h"
#include "net/NetServices.h"
#include "player/PlayerServices.h"
#include "player/UserdataServices.h"
#include "ui/PanelServices.h"

namespace {

std::unique_ptr<AppDelegate>& sharedApplication() {
    static std::unique_ptr<AppDelegate> app;
    return app;
}

}  // namespace

bool startApplication(int width, int height) {
    auto& app = sharedApplication();
    if (app || kv::Application::instance()) return false;
    kv::Director::instance().setFrameSize(static_cast<float>(width), static_cast<float>(height));
    app = std::make_unique<AppDelegate>();
    installNetServices();
    installPlayerServices();
    installPanelServices();
    installLoginServices();
    installUserdataServices();
    app->run();
    return true;
}

void stopApplication() {
    sharedApplication().reset();
}
