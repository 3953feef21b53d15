#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace kvhost {

// Hot reload in the desktop host: watches the content roots for Lua files and layouts (".lua",
// ".json") that change, a few times a second, between frames; a file counts once it has
// stayed the same for one poll (an editor may write it in pieces). A changed Lua file that is
// loaded as a module is dropped from package.loaded and required again; when the module was a
// table, the old table takes the new one's fields, so modules that hold it see the new functions. A
// changed layout clears the layout caches. Then the host runs the one-key reset (its
// "redo_startup" path back to the login), which builds the open screens again from the new
// scripts and layouts. A reload that raises a script error does no reset: the error is
// reported and the screen stays. Each step is logged ("hot reload: ...").
class HotReload {
public:
    explicit HotReload(std::vector<std::string> roots);
    ~HotReload();
    HotReload(const HotReload&) = delete;
    HotReload& operator=(const HotReload&) = delete;

    // Polls between frames from now on (a director frame listener).
    void start();
    // Looks for changes now and applies them; the number of files that changed.
    int checkNow();

    static constexpr double kPollSeconds = 0.3;

private:
    struct Seen {
        std::filesystem::file_time_type time;
        uintmax_t size = 0;
        bool pending = false;  // changed, not applied yet
    };
    struct Changed {
        std::string root;
        std::string rel;
    };
    std::vector<Changed> scan();
    enum class Reload { NotLoaded, Done, Failed };
    Reload reloadModule(const Changed& file);

    std::vector<std::string> roots_;
    std::map<std::string, Seen> seen_;  // by full path
    int listener_ = 0;
    bool primed_ = false;  // after the first scan, new files count as changes
    std::chrono::steady_clock::time_point lastPoll_;
};

}  // namespace kvhost
