#pragma once

// Connects the login to the application shell and the player model: the SDK bridge behind
// the Java entry points and the logo scene, the payment poller, the one-key reset, the login
// answer's server time and the SDK's player information. Called once per application start.
void installLoginServices();
