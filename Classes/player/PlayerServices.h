#pragma once

// Connects the player model to the request protocol: answers that report a payment make the
// player's own object fetch the cash. Called once per application start.
void installPlayerServices();
