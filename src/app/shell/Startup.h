#pragma once

// Brings the program up and down: file types, the application object with its
// menu bar, the menu bindings, the main window, the event loop, finalisation.
int RunProgram(int &argc, char **argv);
