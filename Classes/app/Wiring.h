#pragma once

// The one place where the layers meet: every seam a lower layer calls (AppHooks, LoginHooks,
// MessageHooks, PlayerHooks, UpdateHooks, the table reload hooks) gets its function here, from
// the layer that owns it. The application start runs installWiring once; tests run the group
// they need.
void installWiring();

// The request protocol and the login record: the SDK platform comes from the login record,
// the shared request manager is released at shutdown; then the resource updater's seams.
void installNetServices();

// The resource updater: the login hands it the server list's version data and resets through
// preCloseAll, the player objects (the placeholders among them) are rebuilt after the tables
// are dropped or the game is reset, and its workers are stopped at shutdown.
void installUpdateServices();

// The player model and the request protocol: answers that report a payment make the player's
// own object fetch the cash.
void installPlayerServices();

// The panel framework: the panel manager resets its touches when the soft keyboard closes and
// is purged at shutdown; the request manager's message boxes are the game's message box, and
// its loading spinner goes on the panel manager's host layer; the player objects' prompts are
// the game's prompts and their panel refresh reaches every open script panel.
void installPanelServices();

// The login: the SDK bridge behind the Java entry points and the logo scene, the payment
// poller, the one-key reset, the login answer's server time and the SDK's player information.
void installLoginServices();

// The user data and the item classes: the item classes become the registry's, the login
// layer's reset and ingest seams reach the user data, the main scene's frame clock and the
// app's background and foreground move the server clock, and every answer's server time
// reaches it.
void installUserdataServices();

// The battle tables and the resource updater: after an update the action and effect tables are
// dropped and read again on their next use (the debuff table is kept), and all three go at
// shutdown.
void installBattleServices();
// The main city: OpenMainCity shows the native city; the city manager goes at exit.
void installCityServices();
// The copy scene: the replay manager goes at exit.
void installCopySceneServices();
// The formation: its manager (and panel) goes at exit.
void installFormationServices();
// The gold mine: the city asks it whether a pit is held and hands it the harvest time, the
// close-all before a restart leaves it, and it goes at exit.
void installGoldmineServices();
// The battle read-outs: legions show their hurt and heal numbers as CDamgeFlyUtil read-outs.
void installBattleHudServices();
// The chat and the news: the city's chat seams reach the chat manager (news reading and
// polling, the view, the window), and both managers go at exit.
void installChatServices();
