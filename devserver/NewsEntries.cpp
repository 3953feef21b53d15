/*
 * Packs the facts of one mine battle into a fresh JSON object, unchecked. The caller picks whose
 * view it is: signs, flag and name go in as given.
 */
#include "devserver/NewsEntries.h"

namespace kvdev {

kv::JsonDocument mineNewsEntry(const std::string& name, int uid, int succ, int flag, int atkGold,
                               int defGold, int64_t time, int replay) {
    kv::JsonDocument e = kv::JsonDocument::object();
    e.setString("type", "mine");
    e.setString("name", name);
    e.setInt("uid", uid);
    e.setInt("succ", succ);
    e.setInt("flag", flag);
    e.setInt("atkgold", atkGold);
    e.setInt("defgold", defGold);
    e.setInt64("time", time);
    e.setInt("replay", replay);
    return e;
}

}  // namespace kvdev
