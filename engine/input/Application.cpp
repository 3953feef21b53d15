/*
 * Keeps a global pointer to the live application, set on construction and cleared on destruction.
 */
#include "engine/input/Application.h"

#include "engine/log/Log.h"

namespace kv {

namespace {
Application* g_application = nullptr;
}

Application::Application() {
    if (g_application) log("Application: a second application object replaces the first");
    g_application = this;
}

Application::~Application() {
    // A replaced object must not clear its successor's registration.
    if (g_application == this) g_application = nullptr;
}

Application* Application::instance() {
    return g_application;
}

}  // namespace kv
