#include "Classes/app/AppStart.h"

#include <memory>

#include "Classes/app/AppDelegate.h"
#include "Classes/battle/BattleServices.h"
#include "Classes/net/LoginServices.h"
#include "Classes/net/NetServices.h"
#include "Classes/player/PlayerServices.h"
#include "Classes/player/UserdataServices.h"
#include "Classes/ui/PanelServices.h"
#include "engine/director/Director.h"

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
    installBattleServices();
    app->run();
    return true;
}

void stopApplication() {
    sharedApplication().reset();
}
