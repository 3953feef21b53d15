#include "devserver/World.h"

#include "devserver/Json.h"
#include "engine/files/FileSystem.h"
#include "engine/log/Log.h"

namespace kvdev {

namespace {

void readInt(const rapidjson::Value& object, const char* name, int& out) {
    auto it = object.FindMember(name);
    if (it != object.MemberEnd() && it->value.IsInt()) out = it->value.GetInt();
}

}  // namespace

bool loadWorld(const std::string& dir, World& out) {
    std::string path = dir.empty() || dir.back() == '/' ? dir + "world.json" : dir + "/world.json";
    auto bytes = kv::FileSystem::readFile(path);
    if (!bytes) {
        kv::log("devserver: cannot read %s", path.c_str());
        return false;
    }
    rapidjson::Document doc;
    if (!parseJsonObject(
            std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), doc)) {
        kv::log("devserver: %s is not a JSON object", path.c_str());
        return false;
    }
    if (auto it = doc.FindMember("name"); it != doc.MemberEnd() && it->value.IsString())
        out.name = it->value.GetString();
    if (auto it = doc.FindMember("status_flags"); it != doc.MemberEnd() && it->value.IsObject()) {
        readInt(it->value, "have_gift", out.flags.haveGift);
        readInt(it->value, "have_hung", out.flags.haveHung);
        readInt(it->value, "finished_seven", out.flags.finishedSeven);
        readInt(it->value, "finished_task", out.flags.finishedTask);
        readInt(it->value, "have_pay", out.flags.havePay);
    }
    return true;
}

}  // namespace kvdev
