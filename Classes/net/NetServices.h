#pragma once

// Connects the request protocol and the login record to the application shell: the SDK
// platform comes from the login record, and the shared request manager is released at
// shutdown. Called once per application start, before it runs.
void installNetServices();
