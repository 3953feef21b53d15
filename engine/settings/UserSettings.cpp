/*
 * Keeps typed key-value settings in a JSON document in memory and writes the whole document to its
 * file on each real change. Public calls that touch values take the mutex and then go through
 * ensureLoaded(), except reload(), which loads directly. Setters and remove() pass their edit to
 * change(), which decides whether writeOut() is needed; dirty_ marks values that are not on disk
 * yet. The mutex is not recursive, so the private helpers expect it to be held and must not call
 * public methods.
 */
#include "engine/settings/UserSettings.h"

#include "engine/files/FileSystem.h"
#include "engine/log/Log.h"

namespace kv {

UserSettings& UserSettings::instance() {
    static UserSettings settings;
    return settings;
}

UserSettings::UserSettings() : followWritableDir_(true) {}

UserSettings::UserSettings(std::string path)
    : fixedPath_(std::move(path)), followWritableDir_(false) {}

std::string UserSettings::currentPath() const {
    if (!followWritableDir_) return fixedPath_;
    const std::string& dir = FileSystem::instance().writableDir();
    // The name is appended without a separator, so the directory has to end in one.
    return dir.empty() ? std::string() : dir + kFileName;
}

// Loads on first use and again whenever the path has changed; otherwise it costs one path
// comparison.
void UserSettings::ensureLoaded() {
    std::string path = currentPath();
    if (loaded_ && path == loadedPath_) return;
    // Values set while no file was known are carried into the file once there is one.
    JsonDocument early;
    // Must be moved out before load(), which replaces values_. Values read from a real file are
    // not carried over to another one.
    if (loaded_ && loadedPath_.empty()) early = std::move(values_);
    load(path);
    if (early.isObject() && !early.empty()) {
        // Early values win over the file's: {"a":5} in memory and {"a":1,"b":2} on disk give
        // {"a":5,"b":2}.
        for (JsonMember m : early.members()) values_.setValue(m.name, m.value);
        dirty_ = true;
        writeOut();
    }
}

void UserSettings::load(const std::string& path) {
    // The state is set before the file is read, so each early return below leaves an empty, usable
    // object, and a missing file is not looked for again on every access.
    loaded_ = true;
    loadedPath_ = path;
    dirty_ = false;
    values_ = JsonDocument::object();
    if (path.empty()) {
        log("settings: no writable directory yet, settings stay in memory");
        return;
    }
    // Nothing writes the file while it loads: what a cut-off write left beside it can go.
    FileSystem::removeTempFiles(path);
    auto bytes = FileSystem::readFile(path);
    if (!bytes) return;  // first run
    std::string error;
    JsonDocument read = JsonDocument::parseQuiet(
        std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), &error);
    // Valid JSON such as [1,2] also ends here. The file is left as it is, since dirty_ stays false
    // until the next change.
    if (!read.isObject()) {
        log("settings: %s is unreadable (%s), starting empty", path.c_str(),
            read.isValid() ? "not an object" : error.c_str());
        return;
    }
    values_ = std::move(read);
}

bool UserSettings::writeOut() {
    // dirty_ stays set here and after a failed write, so a later change or flush() tries again.
    if (loadedPath_.empty()) return false;
    std::string text = values_.toString();
    if (!FileSystem::writeFileAtomic(loadedPath_, text.data(), text.size())) {
        log("settings: could not save %s, the change is kept in memory", loadedPath_.c_str());
        return false;
    }
    dirty_ = false;
    return true;
}

template <typename Apply>
bool UserSettings::change(bool unchanged, Apply apply) {
    // Even a setter that changes nothing retries a pending write. With nothing pending, the answer
    // is true only if there is a file.
    if (unchanged) return dirty_ ? writeOut() : !loadedPath_.empty();
    apply();
    dirty_ = true;
    return writeOut();
}

int UserSettings::getInteger(std::string_view key, int def) {
    std::lock_guard<std::mutex> lock(mutex_);
    ensureLoaded();
    return values_.getInt(key, def);
}

bool UserSettings::getBool(std::string_view key, bool def) {
    std::lock_guard<std::mutex> lock(mutex_);
    ensureLoaded();
    return values_.getBool(key, def);
}

std::string UserSettings::getString(std::string_view key, std::string_view def) {
    std::lock_guard<std::mutex> lock(mutex_);
    ensureLoaded();
    return values_.getString(key, def);
}

bool UserSettings::has(std::string_view key) {
    std::lock_guard<std::mutex> lock(mutex_);
    ensureLoaded();
    return values_.has(key);
}

bool UserSettings::setInteger(std::string_view key, int value) {
    std::lock_guard<std::mutex> lock(mutex_);
    ensureLoaded();
    JsonValue old = values_.get(key);
    // The type has to match too: setInteger(key, 1) over a stored true is a change and gets
    // written.
    bool same = old.isInt() && old.asInt() == value;
    return change(same, [&] { values_.setInt(key, value); });
}

bool UserSettings::setBool(std::string_view key, bool value) {
    std::lock_guard<std::mutex> lock(mutex_);
    ensureLoaded();
    JsonValue old = values_.get(key);
    bool same = old.isBool() && old.asBool() == value;
    return change(same, [&] { values_.setBool(key, value); });
}

bool UserSettings::setString(std::string_view key, std::string_view value) {
    std::lock_guard<std::mutex> lock(mutex_);
    ensureLoaded();
    JsonValue old = values_.get(key);
    bool same = old.isString() && old.asStringView() == value;
    return change(same, [&] { values_.setString(key, value); });
}

bool UserSettings::remove(std::string_view key) {
    std::lock_guard<std::mutex> lock(mutex_);
    ensureLoaded();
    // Removing a key that is not there counts as unchanged.
    return change(!values_.has(key), [&] { values_.remove(key); });
}

bool UserSettings::flush() {
    std::lock_guard<std::mutex> lock(mutex_);
    ensureLoaded();
    return dirty_ ? writeOut() : !loadedPath_.empty();
}

void UserSettings::reload() {
    std::lock_guard<std::mutex> lock(mutex_);
    // Skips ensureLoaded(), so values held only in memory are dropped, not carried over.
    load(currentPath());
}

std::string UserSettings::path() {
    std::lock_guard<std::mutex> lock(mutex_);
    // The path the next access will use, which can differ from loadedPath_ until then.
    return currentPath();
}

}  // namespace kv
