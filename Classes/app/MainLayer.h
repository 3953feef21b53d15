#pragma once

#include <string>

#include "Classes/app/GameLayer.h"

namespace kv {
class JsonDocument;
struct Acceleration;
}  // namespace kv

// The login layer: the one long-lived layer of the main scene and the keypad listener of the
// whole game. It hosts the panel layer, starts the game side, and runs the login from the
// player's confirmation to the loaded player: gateway, game login, user data.
class CMainLayer : public GameLayer {
public:
    // Created on first use and kept for the life of the process. The first call also makes
    // the panel layer, sets the first-login flag and starts the game side (InitGame).
    static CMainLayer* GetInstance();
    // True once GetInstance has made the layer.
    static bool HasInstance();
    // Drops the instance (tests; the process never does).
    static void DestroyInstance();

    CMainLayer() = default;

    // The panel manager on the panel layer, the placeholder objects, the login panel.
    void InitGame();
    // A zero-count object for every material, gem and hero card of the tables, then the
    // sensitive-word file.
    static void InitObject();

    // The player confirmed: the name becomes the login name and the gateway is asked for the
    // login credentials. Without a name only the "E_STR_INPUT_NAME" box shows.
    void StartEnteringGame();
    // The gateway's answer: on code 0 its credentials go to the login record and the game
    // login is sent.
    void OnResponse(kv::JsonDocument* answer);
    // The game login's answer: the player model is rebuilt from it.
    void OnLoginResponse(kv::JsonDocument* answer);

    // Posts "gravitysensor" with the four readings as texts (a std::vector<std::string>*).
    void didAccelerate(const kv::Acceleration& value) override;

    // Where the panels go.
    kv::Layer* GetPanelLayer() const { return panelLayer_; }

    // The gateway login URL of the login record, every value percent-encoded.
    static std::string FormatGatewayUrl();
    // The game login's arguments as JSON text, without spaces or newlines.
    static std::string BuildLoginArgs();

    static constexpr const char* kSensitiveWordsFile = "data/Sensitivewords.txt";
    static constexpr const char* kGravityNotification = "gravitysensor";
    static constexpr const char* kGatewayUser =
        "{\"is_yellow_vip\":1,\"is_yellow_year_vip\":1,\"yellow_vip_level\":7,"
        "\"is_yellow_high_vip\":0}";

private:
    kv::Layer* panelLayer_ = nullptr;  // a child: the node tree keeps it
};
