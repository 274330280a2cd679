// Runs the selected cases of an X test program in as few child processes
// as their applications allow.  A process makes its application object (or
// opens its X Toolkit display) once, with the command line and resources
// its first case asks for, and the widget set cannot open a display afresh
// after one was closed.  So a case that needs an application of its own
// claims the process first: when an earlier case already made one, the
// process ends and the case runs again, with those after it, in a fresh
// process.  Cases that share a process must not depend on the cases before
// them.  A run of one case, as CTest makes, stays in this process.
#ifndef QRV_TESTS_SUPPORT_CASEPROCESSES_H
#define QRV_TESTS_SUPPORT_CASEPROCESSES_H

#include <string>
#include <vector>

// words is the program's whole command line as main got it, before the
// test framework took its flags out; call this after the framework has read
// them.  Returns false when this process is to run its cases itself;
// otherwise the cases have run in children and *status is the run's status.
bool RunCasesInChildren(const std::vector<std::string>& words, int* status);

// Called before a case makes an application object or opens a display of
// the X Toolkit, with what it makes: the first claim of a process returns,
// and so does a later claim for the same non-empty key.  Any other ends
// the process (removing the case's directory dir first, when given) so that
// the case starts again in a fresh one.  Outside a run of several cases
// such a claim cannot happen; it aborts.
void ClaimProcess(const std::string& key = "", const std::string& dir = "");

// The process's first claim was made by the running case, or by the running
// suite's set-up.
bool ClaimedHere();

// Called by a case, or by a suite's set-up, that needs what the program
// keeps once per process (loaded pictures, a shared timer) as it is before
// its first use: returns when this case or suite made the process's first
// claim, or makes it now; otherwise ends the process as a refused claim
// does.  The process is then this case's or suite's alone: any later claim
// of another ends it.
void ClaimFirstUse(const std::string& dir = "");

#endif
