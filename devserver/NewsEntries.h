#pragma once

#include <cstdint>
#include <string>

#include "engine/json/JsonDocument.h"

namespace kvdev {

// A mine news entry as the client's news reads it: `name` and `uid` are the other side, "flag" 1
// in the raider's own entry; "atkgold" is the raider's gain (or, beaten, its cost), "defgold" the
// holder's loss (negative) or, when it held, the gold it kept.
kv::JsonDocument mineNewsEntry(const std::string& name, int uid, int succ, int flag, int atkGold,
                               int defGold, int64_t time, int replay);

}  // namespace kvdev
