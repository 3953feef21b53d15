#include "Classes/app/AppStart.h"

#include <memory>

#include "Classes/app/AppDelegate.h"
#include "Classes/app/Wiring.h"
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
    installWiring();
    app->run();
    return true;
}

void stopApplication() {
    sharedApplication().reset();
}
