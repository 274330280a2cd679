// What every runner's child does between fork and exec, and how a wait
// status becomes a runner's result.  Everything the child calls is
// async-signal-safe, so a runner may fork from any state of the program.
#ifndef QRV_PROC_CHILDSTART_H
#define QRV_PROC_CHILDSTART_H

// The text traces and reports show in place of a command that holds a
// secret.
extern const char* const secretCommandText;

// The descriptors the child takes over (-1: keep the program's): its
// standard input, output and error, and the close-on-exec pipe on which a
// failed exec sends its error number (4 bytes).
struct ChildSetupT {
    int inputFd = -1;
    int outputFd = -1;
    int errorFd = -1;
    int reportFd = -1;
};

// Runs in the child: default dispositions for every signal and nothing
// blocked; the real group id as the effective one; a session of its own;
// the setup's descriptors in place and every other descriptor above 2
// closed at exec.  Then executes args[0] (searched on PATH without a "/")
// with the null-terminated args.  When the exec fails the error number goes
// to reportFd, a line to the error stream (always, without tracePrefix;
// with it, "<prefix>: execvp failed, errno = " and the reason at debug level
// 1), and the child ends with that number as its exit status.
[[noreturn]] void RunChild(const char* const* args, const ChildSetupT& setup,
                           const char* tracePrefix);

// A runner's result for a raw wait status: its low byte when the child was
// ended by a signal (the signal, plus 128 with a core dump), else the exit
// code.
int ChildResult(int waitStatus);

#endif
