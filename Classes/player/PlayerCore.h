#pragma once

#include <string>

class CVXSelfObject;

// The player facade for scripts: the player's own object, its name, level and currencies, and
// the servers of the server list. Without a self object the getters give 0 or "".
class PlayerCore {
public:
    static CVXSelfObject* getSelfObject();
    static std::string getPlayerName();
    static int getPlayerLevel();
    static int getPlayerVIP();
    static int getGoldValue();
    static int getCashValue();
    static int getFoodValue();
    static int getHonorValue();
    static int getSoulValue();

    // {"<server id>":{"serverName":..,"serverUrl":..,"serverID":..,"status":..},...}
    static std::string getServerMapJsonStr();
    // The server chosen in the user settings ("serverID"): its name, address and status; ""
    // or 0 when none is chosen or the list lacks it.
    static std::string getServerName();
    static std::string getServerUrl();
    static int getServerStatus();
};
