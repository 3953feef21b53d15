/*
 * Overlays a World with what world.json holds, each absent member falling back to the value
 * already in `out`. Both refusals return before `out` is written, so a failed load leaves it as it
 * was. Servers are gathered in a separate list first and replace the old ones only at the end.
 */
#include "devserver/World.h"

#include "engine/files/FileSystem.h"
#include "engine/json/JsonDocument.h"
#include "engine/log/Log.h"

namespace kvdev {

bool loadWorld(const std::string& dir, World& out) {
    // An empty `dir` gives plain "world.json", a relative path.
    std::string path = dir.empty() || dir.back() == '/' ? dir + "world.json" : dir + "/world.json";
    auto bytes = kv::FileSystem::readFile(path);
    if (!bytes) {
        kv::log("devserver: cannot read %s", path.c_str());
        return false;
    }
    kv::JsonDocument doc = kv::JsonDocument::parseQuiet(
        std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    if (!doc.isObject()) {
        kv::log("devserver: %s is not a JSON object", path.c_str());
        return false;
    }
    out.name = doc.getString("name", out.name);
    kv::JsonValue flags = doc.getObject("status_flags");
    out.flags.haveGift = flags.getInt("have_gift", out.flags.haveGift);
    out.flags.haveHung = flags.getInt("have_hung", out.flags.haveHung);
    out.flags.finishedSeven = flags.getInt("finished_seven", out.flags.finishedSeven);
    out.flags.finishedTask = flags.getInt("finished_task", out.flags.finishedTask);
    out.flags.havePay = flags.getInt("have_pay", out.flags.havePay);
    out.bulletin = doc.getString("bulletin", out.bulletin);
    kv::JsonValue servers = doc.getArray("servers");
    std::vector<ListedServer> listed;
    for (size_t i = 0; i < servers.size(); ++i) {
        kv::JsonValue s = servers.objectAt(i);
        ListedServer entry;
        // The fallbacks -1 and "" make an entry without id or name fail the check below; id 0
        // passes.
        entry.id = s.getInt("id", -1);
        entry.name = s.getString("name", "");
        entry.status = s.getInt("status", 1);
        if (entry.id < 0 || entry.name.empty()) {
            kv::log("devserver: %s: server %zu needs an id and a name, left out", path.c_str(), i);
            continue;
        }
        listed.push_back(entry);
    }
    // An absent or empty list, or one with no usable entry, keeps the servers `out` came with.
    if (!listed.empty()) out.servers = listed;
    return true;
}

}  // namespace kvdev
