#pragma once
// Busy for the life of a scope: sets the busy flag (ProcessInProgress) and
// shows the busy window centred on the main window, drawn before the scope's
// work starts (ShowDrawn); at the end of the scope,
// also on an early return, clears the flag and hides the window again. A
// scope inside another leaves both to the outer one.
//
//     {
//         BusyScope busy;
//         ...long work that yields to the event loop...
//     }

#include <QtGlobal>

class BusyScope {
    Q_DISABLE_COPY_MOVE(BusyScope)

public:
    BusyScope();
    ~BusyScope();

private:
    bool m_outer = false;  // this scope set the flag
};
