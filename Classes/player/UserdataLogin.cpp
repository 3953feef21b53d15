// The server list of the user data: the login fetches it at the SDK login and reads it into
// the login record, the server map and the gift-code address.
#include "Classes/player/PlayerHooks.h"
#include "Classes/player/Userdata.h"

bool CUserdata::GetServerList() {
    return PlayerHooks::instance().FetchServerList();
}
