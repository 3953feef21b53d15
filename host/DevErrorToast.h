#pragma once

#include <string>

#include "engine/scene/Node.h"

namespace kv {
class Label;
}

namespace kvhost {

// Where a script error happened and what it says, read from the text the script host reports
// ("file:line: message", then the traceback).
struct ScriptErrorPlace {
    std::string message;  // without its "file:line: " and without the traceback
    std::string file;     // "" when neither the message nor the traceback names a script line
    int line = 0;
};
ScriptErrorPlace placeOfScriptError(const std::string& text);

// A script error on screen while developing: a small red box at the bottom of the window with
// the message and its file and line, wrapped to the window width. It stays a few seconds (game
// time), fades out, and a new error takes its place. The box draws itself; the texts are labels.
class DevErrorToast : public kv::Node {
public:
    static DevErrorToast* create();
    DevErrorToast();

    // Shows the error text as the script host reported it, laid out for the visible area.
    void show(const std::string& errorText, const kv::Vec2& visibleOrigin,
              const kv::Size& visibleSize);
    // Advances the fade; hides the toast when its time is up.
    void advance(float dt);
    bool showing() const { return isVisible(); }
    const std::string& messageText() const;
    const std::string& placeText() const;

    void draw(kv::DrawSink& sink, const kv::DrawState& state) override;
    // Draw calls of its last draw, its labels' included (the profiler leaves them out of the
    // game's count).
    uint64_t drawCallsOfLastDraw() const { return drawn_; }

    static constexpr float kShownSeconds = 6.0f;
    static constexpr float kFadeSeconds = 0.5f;

private:
    uint64_t drawn_ = 0;
    kv::Label* message_ = nullptr;
    kv::Label* place_ = nullptr;
    float left_ = 0;
};

}  // namespace kvhost
