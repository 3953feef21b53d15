#pragma once

#include <string>

// The player facade for scripts: the servers of the server list.
class PlayerCore {
public:
    // {"<server id>":{"serverName":..,"serverUrl":..,"serverID":..,"status":..},...}
    static std::string getServerMapJsonStr();
    // The server chosen in the user settings ("serverID"): its name, address and status; ""
    // or 0 when none is chosen or the list lacks it.
    static std::string getServerName();
    static std::string getServerUrl();
    static int getServerStatus();
};
