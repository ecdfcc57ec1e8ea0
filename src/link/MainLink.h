#pragma once
#include <functional>

class SuperSerial;

// What the port watcher and the auto-detection reach of the main window: its
// link and its port list. The main window registers both when it sets the link
// up, so this library needs nothing of the window.
namespace MainLink {
void Register(SuperSerial *link, std::function<void()> listPorts);
void Unregister(SuperSerial *link);
SuperSerial *Sline();     // nullptr when no window has registered
void ListPorts();         // refreshes the window's port chooser, if any
} // namespace MainLink
