// How Unix signals reach the program.  Any part registers a callback and
// client data for a signal number; one common handler is installed for every
// number that has callbacks.
//
// The handler itself only records: it counts the signal, and on SIGCHLD it
// reaps every ended child into a fixed table of process ids and wait
// statuses.  It then writes a byte to a wake-up pipe.  The callbacks run
// later, outside the handler, when DispatchPendingSignals is called: the
// application's event loop calls it when the wake-up pipe becomes readable;
// code without an event loop calls it itself.  Callbacks may therefore
// allocate, arm timers or show dialogs.
//
// Every reaped child goes to the table, so nothing else in the program may
// wait for children by itself: code that waits for its own child uses
// WaitForChild.
#ifndef QRV_FOUNDATION_SIGNALDISPATCHER_H
#define QRV_FOUNDATION_SIGNALDISPATCHER_H

#include "foundation/CallbackListC.h"

#include <sys/types.h>

// The call data of every signal callback; pid and status are 0 except for
// SIGCHLD, where they are the ended child's process id and raw wait status.
struct SignalRecordT {
    int signal;
    int pid;
    int status;
};

void AddSignalCallback(int signal, CallbackFn function, void* clientData);
// Removing the last callback of a number puts back the disposition that was
// in force before its first callback was registered.
void RemoveSignalCallback(int signal, CallbackFn function, void* clientData);

// The common handler; async-signal-safe.
void HandleSignal(int signal);

// Runs the callbacks for everything recorded since the last call: each
// signal number that arrived (once, however often it arrived meanwhile) and
// each reaped child (once per child, in the order they were reaped).
// Returns the number of records delivered.
int DispatchPendingSignals();

// The read end of the wake-up pipe (close-on-exec, non-blocking), or -1
// before the first registration.  It is readable while something recorded
// waits for DispatchPendingSignals.
int SignalWakeupFd();

// Blocks, without running any callback, until the child pid has ended, and
// stores its raw wait status.  The child's record is taken out of the table,
// so SIGCHLD callbacks never see it.  Children are reaped for the duration
// of the call even when no SIGCHLD callback is registered.  Returns false
// (errno ECHILD) when pid is not a child of this process that is still to
// be collected.
bool WaitForChild(pid_t pid, int* status);

#endif
