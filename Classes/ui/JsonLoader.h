#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Classes/ui/XNode.h"
#include "engine/base/Ref.h"
#include "engine/json/JsonDocument.h"

// Reads a layout file: the compiled-to-be widget tree, after loading the sprite sheets it lists
// and taking its design size. Null when the file cannot be read or parsed; then the line
// "read json file[<path>] error!" goes to standard output.
std::unique_ptr<kv::JsonDocument> initJsonObjectHelper(const std::string& path);
// The same from the layout's text (null when empty or not JSON; nothing is printed).
std::unique_ptr<kv::JsonDocument> parseLayoutText(std::string_view text);

// A new widget tree for the layout (autoreleased); null when the layout cannot be read or its
// root makes no widget.
kv::ui::Widget* createWidgetByName(const std::string& path);

// The layout cache: each layout file is read and compiled once, and its node tree built once;
// widgets are then generated from the cached nodes with no JSON or file access. A list of
// layouts ("preloadjson.txt") can be parsed ahead of use, one per scheduler tick.
// Main thread only.
class JsonLoader : public kv::Ref {
public:
    // The game's loader, made on first use.
    static JsonLoader* sharedLoader();
    // A loader of one's own (tools, tests), autoreleased.
    static JsonLoader* create();
    JsonLoader() = default;
    ~JsonLoader() override;

    // The compiled widget tree of the layout (owned by the cache), or null (nothing cached, so
    // a later call reads again).
    kv::JsonDocument* getLayoutDictionary(const std::string& path);
    // The same as compact JSON text ("" when it cannot be read), for scripts.
    std::string getLayoutDictionaryJson(const std::string& path);
    // The cached node tree of the layout, or null when it cannot be read.
    XNode* getXNodeFromPath(const std::string& path);
    // Drops the layout from both caches; the next request reads the file again. Node trees held
    // elsewhere stay valid.
    void eraseKey(const std::string& path);
    void cleanJson();
    void cleanXNode();
    void clean();
    size_t cachedLayoutCount() const { return layouts_.size(); }
    size_t cachedNodeCount() const { return nodes_.size(); }

    // --- preload
    // (Re)reads "preloadjson.txt" through the file search: one entry per line ("\r" removed),
    // and an empty last entry after a final line end. A missing file gives one empty entry.
    void initJsonPathVec();
    int getPreLoadCount() const { return static_cast<int>(preload_.size()); }
    const std::vector<std::string>& getPreloadList() const { return preload_; }
    // Starts the preload: every 0.1 s one entry is parsed and cached (entries that cannot be read
    // are counted and skipped) and the callback gets a kv::Integer holding the number of
    // entries done; at the end it gets -1. The cursor is never reset, so a second preload ends
    // at its first tick. The target is retained until the end.
    using PreloadCallback = void (kv::Ref::*)(kv::Ref*);
    void loads(kv::Ref* target, PreloadCallback callback);
    template <class T>
    void loads(T* target, void (T::*callback)(kv::Ref*)) {
        loads(static_cast<kv::Ref*>(target), static_cast<PreloadCallback>(callback));
    }
    // The same with a plain function of the count.
    void loads(std::function<void(int)> progress);
    int getPreloadCursor() const { return cursor_; }
    bool isPreloading() const { return preloading_; }

private:
    void startPreload();
    void preloadTick();
    void report(int value);

    std::map<std::string, std::unique_ptr<kv::JsonDocument>> layouts_;
    std::map<std::string, kv::RefPtr<XNode>> nodes_;
    std::vector<std::string> preload_;
    int cursor_ = 0;
    bool preloading_ = false;
    kv::RefPtr<kv::Ref> target_;
    PreloadCallback callback_ = nullptr;
    std::function<void(int)> progress_;
};
