// Runs a command through the user's shell in a child process and waits for
// it, without running the event loop.
#ifndef QRV_PROC_SAFESYSTEM_H
#define QRV_PROC_SAFESYSTEM_H

#include "foundation/StringC.h"

#include <sys/types.h>

// The shell is SHELL ("/bin/sh" when unset), given "-norc -c" when its
// name ends in "bash", "-fbc" when it ends in "csh", else "-c".
//
// Without output: the child's exit code; for a child killed by a signal,
// the low byte of its wait status (the signal, plus 128 with a core dump).
// With output: the child's standard output is read into *output, and the
// result is 0 when it could be read, 1 when not.  A positive system error
// number when the child could not be started or collected.
//
// A secret command (one that carries a password) is traced without its
// text.
int SafeSystem(const char* command, StringC* output, bool secret = false);

// Appends to a command for SafeSystem the redirection of its standard
// output and error together into the file, in the form of the shell that
// runs it: " >& FILE" for the C shells, which take "2>&1" for a file name
// ("Ambiguous output redirect."), " > FILE 2>&1" for the others.  False,
// with command unchanged, when the name cannot be quoted (it holds NUL, CR
// or LF).
bool AppendOutputAndErrorTo(StringC& command, const char* file);

// Starts the program args[0] (searched on PATH without a "/") with the
// null-terminated argument list args, reading the returned pipe on its
// standard input; *inputFd receives the pipe's write end (close-on-exec),
// which the caller closes.  The child starts with default signal handling
// and its real group.  A program that cannot be run writes the reason to
// the error stream and exits with the system error number.  -1 with errno
// set when the pipe or the child cannot be made.
pid_t StartProgramOnPipe(const char* const* args, int* inputFd);

// Waits for a child started above; its exit code as for SafeSystem.  -1
// when it was collected already elsewhere, so its status is not known; a
// positive system error number when it cannot be waited for.
int WaitForProgram(pid_t pid);

#endif
