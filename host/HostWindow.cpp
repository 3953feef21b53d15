/*
 * Opens an SDL window, turns its events into calls on WindowInput, the director and the
 * application, and copies finished frames onto its surface. open must succeed first: without a
 * window pumpEvents returns false and present does nothing. A build without SDL2 gets stubs of the
 * same methods, where open fails with a reason, so callers need no conditional code.
 */
#include "host/HostWindow.h"

#include <cstdio>
#include <cstdlib>

#include "engine/director/Director.h"
#include "engine/input/Application.h"

#if KV_HAVE_SDL2
#include <SDL.h>
#endif

namespace kvhost {

#if KV_HAVE_SDL2

namespace {
// A variable that is set but empty counts as unset.
bool hasDisplay() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
        const char* v = std::getenv(name);
        if (v && *v) return true;
    }
    return false;
}
}  // namespace

HostWindow::~HostWindow() {
    // A null window_ means that open never ran or failed, and a failed open has already undone its
    // own SDL start.
    if (!window_) return;
    SDL_StopTextInput();
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool HostWindow::open(int width, int height, std::string& why) {
    if (!hasDisplay()) {
        why = "no display ($DISPLAY and $WAYLAND_DISPLAY are unset)";
        return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        why = std::string("SDL video: ") + SDL_GetError();
        return false;
    }
    window_ = SDL_CreateWindow("kelvora", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                               height, SDL_WINDOW_RESIZABLE);
    if (!window_) {
        why = std::string("SDL window: ") + SDL_GetError();
        // The destructor skips its cleanup while window_ is null, so the video subsystem has to be
        // stopped here.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    SDL_StartTextInput();
    since_ = std::chrono::steady_clock::now();
    return true;
}

bool HostWindow::pumpEvents() {
    if (!window_) return false;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                // Only noted, so the events still queued are handled too. closed_ is not reset
                // anywhere, so later calls also return false.
                closed_ = true;
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_LEFT) input_.mouseDown(e.button.x, e.button.y);
                break;
            case SDL_MOUSEMOTION:
                input_.mouseMove(e.motion.x, e.motion.y);
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT) input_.mouseUp(e.button.x, e.button.y);
                break;
            case SDL_KEYDOWN:
                // A key held down sends repeats; dropping them makes one press one back, menu or
                // profiler key.
                if (e.key.repeat) break;
                if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK)
                    input_.backKey();
                else if (e.key.keysym.sym == SDLK_MENU)
                    input_.menuKey();
                else if (e.key.keysym.sym == SDLK_F3)
                    input_.profilerKey();
                break;
            case SDL_TEXTINPUT:
                input_.text(e.text.text);
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        kv::Director::instance().setFrameSize(float(e.window.data1),
                                                              float(e.window.data2));
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        input_.focusLost();
                        break;
                    case SDL_WINDOWEVENT_MINIMIZED:
                        if (auto* app = kv::Application::instance())
                            app->applicationDidEnterBackground();
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                        if (auto* app = kv::Application::instance())
                            app->applicationWillEnterForeground();
                        break;
                    default:
                        break;
                }
                break;
            default:
                break;
        }
    }
    return !closed_;
}

void HostWindow::present(const uint32_t* pixels, int width, int height) {
    if (!window_ || !pixels) return;
    // Fetched for each frame, because SDL invalidates the window surface when the window is
    // resized.
    SDL_Surface* target = SDL_GetWindowSurface(window_);
    // Wraps the caller's pixels without copying them, so they must stay valid until the blit is
    // done. The pitch is in bytes: a row of 1136 pixels takes 4544.
    SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint32_t*>(pixels), width, height, 32, width * 4, SDL_PIXELFORMAT_RGBA32);
    if (target && frame) {
        // The blit converts the pixel format but does not scale: a frame larger than the window is
        // cut off at the right and bottom.
        SDL_BlitSurface(frame, nullptr, target, nullptr);
        SDL_UpdateWindowSurface(window_);
    }
    // Frees only the wrapper, not the caller's pixels. The target surface belongs to the window
    // and must not be freed.
    if (frame) SDL_FreeSurface(frame);

    ++framesShown_;
    auto now = std::chrono::steady_clock::now();
    double seconds = std::chrono::duration<double>(now - since_).count();
    // 90 frames in 1.5 seconds show as 60.0 fps. Counter and clock restart together, so each title
    // covers just its own interval.
    if (seconds >= 1.0) {
        char title[64];
        std::snprintf(title, sizeof title, "kelvora - %.1f fps", framesShown_ / seconds);
        SDL_SetWindowTitle(window_, title);
        framesShown_ = 0;
        since_ = now;
    }
}

#else

HostWindow::~HostWindow() = default;
bool HostWindow::open(int, int, std::string& why) {
    why = "built without SDL2";
    return false;
}
bool HostWindow::pumpEvents() {
    return false;
}
void HostWindow::present(const uint32_t*, int, int) {}

#endif

}  // namespace kvhost
