/*
 * Reads layout files and caches them by path at two levels: the compiled JSON document in layouts_
 * and the XNode made from it in nodes_. A widget request goes from path to node to genWidget, and
 * each level is filled on a miss; a failed read is not cached, so the next request tries again. A
 * repeating scheduler task can fill both caches ahead of time, one list entry per tick, and
 * reports progress to a target's method or to a function.
 */
#include "Classes/ui/JsonLoader.h"

#include <cstdio>

#include "Classes/ui/ClassTypeCode.h"
#include "Classes/ui/JsonReaders.h"
#include "engine/base/Integer.h"
#include "engine/director/Director.h"
#include "engine/files/FileSystem.h"
#include "engine/ui/WidgetManager.h"

namespace {
const char* kPreloadList = "preloadjson.txt";
const char* kPreloadKey = "JsonLoader.preload";
constexpr float kPreloadInterval = 0.1f;

void printReadError(const std::string& path) {
    std::printf("read json file[%s] error!\n", path.c_str());
    std::fflush(stdout);
}
}  // namespace

// Besides returning the widget tree, this changes the shared widget manager: it adds the layout's
// sprite sheets and sets the design size.
std::unique_ptr<kv::JsonDocument> parseLayoutText(std::string_view text) {
    if (text.empty()) return nullptr;
    kv::JsonDocument doc = kv::JsonDocument::parse(text);
    if (!doc.isValid()) return nullptr;
    auto& widgets = kv::ui::WidgetManager::instance();
    kv::JsonValue textures = doc.getArray("textures");
    for (size_t i = 0; i < textures.size(); ++i) {
        std::string sheet = resourceName(textures.stringAt(i));
        if (!sheet.empty()) widgets.addSpriteSheet(widgets.getDefaultResourcePath() + sheet);
    }
    float w = _RIF(doc, "designWidth", 0), h = _RIF(doc, "designHeight", 0);
    // The file's own size counts only when that is enabled and both sides are positive; 960 by 0
    // falls back to the window size.
    if (widgets.isFileDesignSizeEnabled() && w > 0 && h > 0)
        widgets.setFileDesignSize(kv::Size(w, h));
    else
        widgets.setFileDesignSize(kv::Director::instance().getWinSize());
    kv::JsonValue tree = doc.get("widgetTree");
    // Copied because doc ends with this function. A layout without "widgetTree" gives an empty
    // object, not null, so it still counts as read.
    return std::make_unique<kv::JsonDocument>(tree ? kv::JsonDocument::copyOf(tree)
                                                   : kv::JsonDocument::object());
}

std::unique_ptr<kv::JsonDocument> initJsonObjectHelper(const std::string& path) {
    auto& fs = kv::FileSystem::instance();
    std::string full = fs.fullPathFor(path);
    std::optional<std::string> text;
    if (!full.empty()) text = fs.readText(full);
    std::unique_ptr<kv::JsonDocument> tree = text ? parseLayoutText(*text) : nullptr;
    // A missing file, unreadable or empty text and invalid JSON all end here as null.
    if (!tree) printReadError(path);
    return tree;
}

kv::ui::Widget* createWidgetByName(const std::string& path) {
    XNode* node = JsonLoader::sharedLoader()->getXNodeFromPath(path);
    return node ? node->genWidget() : nullptr;
}

JsonLoader* JsonLoader::sharedLoader() {
    // Lives for the process (the scheduler may hold it during a tick).
    static JsonLoader* loader = new JsonLoader();
    return loader;
}

JsonLoader* JsonLoader::create() {
    return kv::makeAutoreleased<JsonLoader>();
}

JsonLoader::~JsonLoader() {
    // The scheduled function captures this loader, so it has to go first.
    kv::Director::instance().getScheduler().unschedule(kPreloadKey, this);
}

// The document stays owned by the cache: the pointer is good until eraseKey, cleanJson or clean
// drops the entry.
kv::JsonDocument* JsonLoader::getLayoutDictionary(const std::string& path) {
    auto it = layouts_.find(path);
    if (it != layouts_.end()) return it->second.get();
    std::unique_ptr<kv::JsonDocument> doc = initJsonObjectHelper(path);
    if (!doc) return nullptr;
    // Done once, before caching: a second pass over the same tree would find no "classname" and
    // overwrite the codes with 0.
    compileWidgetTree(*doc);
    kv::JsonDocument* raw = doc.get();
    layouts_[path] = std::move(doc);
    return raw;
}

std::string JsonLoader::getLayoutDictionaryJson(const std::string& path) {
    kv::JsonDocument* doc = getLayoutDictionary(path);
    return doc ? doc->toString() : std::string();
}

XNode* JsonLoader::getXNodeFromPath(const std::string& path) {
    // A cached node is served without looking at layouts_, so it outlives cleanJson.
    auto it = nodes_.find(path);
    if (it != nodes_.end()) return it->second.get();
    kv::JsonDocument* doc = getLayoutDictionary(path);
    if (!doc) return nullptr;
    XNode* node = XNode::create(*doc);
    nodes_[path] = node;
    return node;
}

void JsonLoader::eraseKey(const std::string& path) {
    // Both levels have to go, or getXNodeFromPath would keep returning the old node.
    layouts_.erase(path);
    nodes_.erase(path);
}

void JsonLoader::cleanJson() {
    layouts_.clear();
}

void JsonLoader::cleanXNode() {
    nodes_.clear();
}

void JsonLoader::clean() {
    cleanJson();
    cleanXNode();
}

// --- preload

void JsonLoader::initJsonPathVec() {
    preload_.clear();
    std::string text = kv::FileSystem::instance().readText(kPreloadList).value_or("");
    std::string cleaned;
    cleaned.reserve(text.size() + 1);
    for (char c : text)
        if (c != '\r') cleaned += c;
    // Closes the last entry: "a\nb" gives a and b. A text that already ends in a line end gives
    // one more, empty entry, and an empty text gives a single empty one.
    cleaned += '\n';
    size_t start = 0;
    for (size_t i = 0; i < cleaned.size(); ++i) {
        if (cleaned[i] != '\n') continue;
        preload_.push_back(cleaned.substr(start, i - start));
        start = i + 1;
    }
}

void JsonLoader::loads(kv::Ref* target, PreloadCallback callback) {
    initJsonPathVec();
    target_ = target;
    // A method without a target is dropped, and the preload then runs without reports.
    callback_ = target ? callback : nullptr;
    progress_ = nullptr;
    startPreload();
}

void JsonLoader::loads(std::function<void(int)> progress) {
    initJsonPathVec();
    target_.reset();
    callback_ = nullptr;
    progress_ = std::move(progress);
    startPreload();
}

void JsonLoader::startPreload() {
    preloading_ = true;
    kv::Director::instance().getScheduler().schedule([this](float) { preloadTick(); }, this,
                                                     kPreloadKey, kPreloadInterval,
                                                     kv::kRepeatForever, 0, false);
}

void JsonLoader::report(int value) {
    if (target_ && callback_) {
        // A local reference keeps the target alive while its method runs, even if that method
        // calls loads and replaces target_.
        kv::RefPtr<kv::Ref> target = target_;
        (target.get()->*callback_)(kv::Integer::create(value));
    } else if (progress_) {
        // Copied for the same reason: a call to loads from inside would replace progress_ during
        // its own run.
        std::function<void(int)> progress = progress_;
        progress(value);
    }
}

void JsonLoader::preloadTick() {
    if (cursor_ < getPreLoadCount()) {
        const std::string entry = preload_[static_cast<size_t>(cursor_)];
        // An empty entry (a final line end, a missing list) has nothing to read.
        if (!entry.empty() && !nodes_.count(entry)) getXNodeFromPath(entry);
        // Moves on even when the entry could not be loaded, so a bad path does not stall the list.
        // From a cursor of 0 and a count of 3, the ticks report 1, 2, 3 and the fourth reports -1.
        ++cursor_;
        report(cursor_);
        return;
    }
    // Reached on the tick after the last entry; -1 tells the receiver that the list is done.
    kv::Director::instance().getScheduler().unschedule(kPreloadKey, this);
    preloading_ = false;
    report(-1);
    target_.reset();
    callback_ = nullptr;
    progress_ = nullptr;
}
