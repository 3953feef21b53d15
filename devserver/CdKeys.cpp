/*
 * Answers gift-code requests from a table of awards read from a JSON file. loadCdKeys fills the
 * book through add; exchange then checks the query, looks the code up and records the pair of code
 * and user, so a repeat by the same user is refused. The award table and the record of used pairs
 * are guarded by one mutex.
 */
#include "devserver/CdKeys.h"

#include "devserver/FormData.h"
#include "devserver/Request.h"
#include "engine/files/FileSystem.h"
#include "engine/log/Log.h"

namespace kvdev {

namespace {

std::string refusal(int code, const char* desc) {
    kv::JsonDocument doc = kv::JsonDocument::object();
    doc.setInt("code", code);
    doc.setString("desc", desc);
    return doc.toString();
}

}  // namespace

void CdKeyBook::add(const std::string& code, kv::JsonDocument award) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Adding a code again replaces its award but leaves used_ alone, so users who exchanged it
    // before stay refused.
    awards_[code] = std::move(award);
}

size_t CdKeyBook::size() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return awards_.size();
}

std::string CdKeyBook::exchange(std::string_view query) {
    Form form;
    if (!decodeForm(query, form)) return refusal(1, "bad request");
    const std::string* code = findField(form, "cdkey");
    const std::string* uidText = findField(form, "uid");
    int64_t uid = 0;
    // used_ stores the uid as an int. Without the range check 4294967297 would be narrowed to 1
    // and use up the code for another user.
    if (!code || !uidText || !parseInt64(*uidText, uid) || uid < INT32_MIN || uid > INT32_MAX) {
        return refusal(1, "bad request");
    }
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = awards_.find(*code);
    if (it == awards_.end()) {
        kv::log("devserver: gift code refused for uid %lld (unknown)", static_cast<long long>(uid));
        return refusal(7, "unknown code");
    }
    // emplace checks and records in one step under the lock, so two requests at once cannot both
    // win. It follows the lookup so that unknown codes leave no entry.
    if (!used_.emplace(*code, static_cast<int>(uid)).second) return refusal(8, "code used");
    // Codes are worth something: the log names the user only.
    kv::log("devserver: gift code exchanged by uid %lld", static_cast<long long>(uid));
    kv::JsonDocument doc = kv::JsonDocument::object();
    doc.setInt("code", 0);
    doc.setValue("award", it->second);
    return doc.toString();
}

bool loadCdKeys(const std::string& dir, CdKeyBook& book) {
    std::string path =
        dir.empty() || dir.back() == '/' ? dir + "cdkeys.json" : dir + "/cdkeys.json";
    auto bytes = kv::FileSystem::readFile(path);
    if (!bytes) return false;
    kv::JsonDocument doc = kv::JsonDocument::parseQuiet(
        std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    if (!doc.isObject()) {
        kv::log("devserver: %s is not a JSON object", path.c_str());
        return false;
    }
    // Members that are not arrays are skipped without failing the load.
    for (const kv::JsonMember& member : doc.members()) {
        if (member.value.isArray())
            book.add(std::string(member.name), kv::JsonDocument::copyOf(member.value));
    }
    return true;
}

}  // namespace kvdev
