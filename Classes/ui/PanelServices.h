#pragma once

// Connects the panel framework to the application shell and the request protocol: the panel
// manager resets its touches when the soft keyboard closes and is purged at shutdown; the
// request manager's message boxes are the game's message box, and its loading spinner goes on
// the panel manager's host layer; the player objects' prompts are the game's prompts and their
// panel refresh reaches every open script panel. Called once per application start, before it
// runs.
void installPanelServices();
