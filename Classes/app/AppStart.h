#pragma once

// The platform's way in: the renderer's first init with the surface size sets the frame size,
// creates the process's application object and runs it. Later inits (the view already exists)
// do nothing. True when this call started the application.
bool startApplication(int width, int height);
// Destroys the application object made above (tests and the desktop host at exit).
void stopApplication();
