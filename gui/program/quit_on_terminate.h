// SIGTERM (a logout, a service manager, `kill`) and SIGINT (Ctrl+C in the terminal that
// started it) end the program as closing the main window does: the message loop returns and the
// windows are destroyed, so the main window saves the settings on its way out. Without this the
// signal would end the process on the spot.
#pragma once

namespace quiltera {

// Once the message loop runs, a SIGTERM or SIGINT quits it; the signal is noted at once and acted
// on when the GUI thread next handles events (a run in progress ends first). Call after the
// application object is made; later calls do nothing. Nothing on Windows, which has no SIGTERM
// for a window program (a session end there asks the windows to save, as on Linux).
void QuitOnTerminate();

}  // namespace quiltera
