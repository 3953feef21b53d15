#include "Classes/app/AppStart.h"

#include "Classes/app/AppDelegate.h"
#include "Classes/app/Wiring.h"
#include "engine/director/Director.h"

namespace {

// Only stopApplication destroys the application, never the exit handlers: its destructor uses
// managers that are statics too, and those first used after this holder are already gone then
// (System.exit in a JVM crashed here). At exit the system takes it back, as when the phone ends
// the process.
AppDelegate*& sharedApplication() {
    static AppDelegate* app = nullptr;
    return app;
}

}  // namespace

bool startApplication(int width, int height) {
    auto& app = sharedApplication();
    if (app || kv::Application::instance()) return false;
    kv::Director::instance().setFrameSize(static_cast<float>(width), static_cast<float>(height));
    app = new AppDelegate();
    installWiring();
    app->run();
    return true;
}

void stopApplication() {
    delete sharedApplication();
    sharedApplication() = nullptr;
}
