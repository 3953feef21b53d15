#pragma once

// Connects the user data and the item classes to the rest of the game: the item classes
// become the registry's, the login layer's reset and ingest seams reach the user data, the
// main scene's frame clock and the app's background and foreground move the server clock, and
// every answer's server time reaches it. Once per start.
void installUserdataServices();
