#pragma once

#include <memory>

#include "devserver/GameProtocol.h"
#include "devserver/PlayerStore.h"
#include "devserver/UserHandlers.h"

namespace kvdev {

// The account's currency, feature step and purchases written over a player's login data
// (the inverse of accountFromPlayer), so that a login after a payment shows it.
void accountIntoPlayer(const UserAccount& account, kv::JsonValue player);

// "merge"/"gem" with args {"gid": id, "count": n}: three gems of gid become one of gid + 1,
// n times; answers {"args": {"gid", "count"}, "gem": {"<gid>": left, "<gid+1>": made}}, or a
// PlayerStore refusal (7 bad arguments, 8 not enough gems, 9 no next level).
void registerGemHandlers(GameProtocol& protocol, const std::shared_ptr<PlayerStore>& players);

// "get_roles"/"role": the player's heroes from its login data, by id, as
// {"roles": [{"id", "level", "fight_force"}, ...]} (the sample pack's hero list asks it).
void registerRoleHandlers(GameProtocol& protocol, const std::shared_ptr<PlayerStore>& players);

// The city's requests: "harvest"/"farm" answers {"data": {"food", "timer"}} (or code 10 when
// the farm grew nothing), "get_dailytask"/"task" {"data": {"got_score"}}, "get_prompt"/"mine"
// {"data": {"harvest", "occopy_time"}}.
void registerCityHandlers(GameProtocol& protocol, const std::shared_ptr<PlayerStore>& players);

}  // namespace kvdev
