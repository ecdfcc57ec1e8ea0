#pragma once
#include <memory>

class App;

// Brings the program up and down: file types, the application object with its
// menu bar, the menu bindings, the application's open handling, the main window,
// the event loop, the application's close handling, finalisation.
int RunProgram(int &argc, char **argv);

// The steps of RunProgram, in the order it runs them.
namespace Startup {
void _InitFileTypes();
std::unique_ptr<App> _NewAppInstance(int &argc, char **argv);
void _ApplicationAddMenuHandlers();
void _MakeDefaultView();
// After the event loop: releases the cached resources, the windows, the menu
// bar, the module strings and the file types, in that order.
void Finalise();
} // namespace Startup
