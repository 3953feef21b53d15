/*
 * Turns window events into engine touches, keys and characters. pressed_ keeps the touch calls
 * paired: moves and releases without a press are dropped, as is a second press while one is held.
 * It changes before the dispatch, so isPressed() is already current for code the dispatch reaches.
 */
#include "host/WindowInput.h"

#include "engine/director/Director.h"
#include "engine/input/Application.h"
#include "engine/input/KeypadDispatcher.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/label/Utf8.h"

namespace kvhost {

namespace {
constexpr int kMouseTouch = 0;

kv::Vec2 design(float x, float y) {
    return kv::Director::instance().convertToGL(kv::Vec2(x, y));
}
}  // namespace

void WindowInput::mouseDown(float x, float y) {
    if (pressed_) return;
    pressed_ = true;
    kv::Vec2 p = design(x, y);
    kv::TouchDispatcher::instance().touchBegan(kMouseTouch, p.x, p.y);
}

void WindowInput::mouseMove(float x, float y) {
    if (!pressed_) return;
    kv::Vec2 p = design(x, y);
    kv::TouchDispatcher::instance().touchMoved(kMouseTouch, p.x, p.y);
}

void WindowInput::mouseUp(float x, float y) {
    if (!pressed_) return;
    pressed_ = false;
    kv::Vec2 p = design(x, y);
    kv::TouchDispatcher::instance().touchEnded(kMouseTouch, p.x, p.y);
}

void WindowInput::focusLost() {
    // A mouse-up that comes after this finds pressed_ false and sends nothing, so the touch is not
    // ended twice.
    if (!pressed_) return;
    pressed_ = false;
    kv::TouchDispatcher::instance().cancelAllTouches();
}

void WindowInput::backKey() {
    kv::KeypadDispatcher::instance().dispatchBack();
}

void WindowInput::menuKey() {
    kv::KeypadDispatcher::instance().dispatchMenu();
}

void WindowInput::text(const char* utf8) {
    kv::Application* app = kv::Application::instance();
    if (!app || !utf8) return;
    // Sent by code point, not by byte: the two bytes of "é" make one call with 0xE9.
    for (char32_t ch : kv::decodeUtf8(utf8)) app->applicationCharTyped(unsigned(ch));
}

}  // namespace kvhost
