#pragma once
// SIGTERM and SIGHUP (the end of a desktop session, a service manager) reach
// the program as a call on its main loop, instead of ending it at once
// without writing what it keeps.

#include <functional>

namespace tbTerminationSignals
{
// The handler runs on the GUI thread from the main loop (also from a modal
// dialog's loop), once for each signal that arrives, with its number. A
// second call replaces the handler. A signal ignored when the program
// started stays ignored.
void Install(std::function<void(int)> handler);
// The signals end the program again.
void Uninstall();
}  // namespace tbTerminationSignals
