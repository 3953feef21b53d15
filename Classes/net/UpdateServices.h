#pragma once

// Connects the resource updater to the rest of the game: the login hands it the server list's
// version data and resets through preCloseAll, the player objects (the placeholders among them)
// are rebuilt after the tables are dropped or the game is reset, and its workers are stopped at
// shutdown. Called once per application start (from installNetServices).
void installUpdateServices();
