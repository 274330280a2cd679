// Runs a command through "/bin/sh" in a child process of its own session
// and returns at once; the child's end is reported later, from the event
// loop, to a completion callback.  The child's standard output and error go
// to an output file of its own, made 0600 and exclusively in the temporary
// directory (the home directory when that cannot be used), which the
// completion callback can read through ForkItOutputFile and which is
// removed after it.
//
// The end of a child reaches the runner through the signal dispatcher's
// SIGCHLD callbacks, which run from DispatchPendingSignals; the completion
// callback runs there, never inside the signal handler.
#ifndef QRV_PROC_FORKIT_H
#define QRV_PROC_FORKIT_H

#include "foundation/CallbackEntryC.h"
#include "foundation/StringC.h"

#include <vector>

// The child's process id (positive).  A negated system error number when
// the pipe, the fork or the exec of the shell failed; the completion
// callback is then never called.  The callback (null: none) is called with
// a pointer to the child's raw wait status (int) as call data and its own
// client data.  A secret command (one that carries a password) is never
// traced.  input, when given, is all the child reads on its standard input
// (a secret such as a password goes so, never in the command line, which
// every local user can read); it must fit a pipe's buffer (4 KiB).
int ForkIt(const char* command, const CallbackEntryC* completion, bool secret = false,
           const StringC* input = nullptr);

// A report for the user: the command (or, for a secret one, a note that it
// is not shown), a line feed, then: for a status below 0 the system's text
// for the negated status; for 0 "completed successfully."; above 0 the
// child's output when it wrote any (read while the completion callback
// runs), else "exited with status: " and the status itself for a child
// ended by a signal, or its exit code.
StringC ForkItReport(const char* command, int status, int pid, bool secret = false);

// Ends those of the given children of ForkIt that are still running:
// SIGTERM to each one's process group, then SIGKILL to the groups of those
// still running after graceMs.  A child whose end was already collected is
// left alone, since its process id may by now be someone else's.  Their
// completions run later as usual.
void ForkItEndChildren(const std::vector<int>& pids, int graceMs = 500);

// The whole text of the output file of the child pid; empty when it has
// none or it cannot be read.  Meaningful only inside its completion
// callback.
StringC ForkItOutputFile(int pid);

#endif
