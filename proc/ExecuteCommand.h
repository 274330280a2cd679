// Runs one command through the user's shell and waits for its end: the
// runner of follow-url, the guide command and the in-box's POP fetch.  It
// lives with the other child-process code so that the mail store, which
// runs the POP fetch, can use it without linking the rich-text widget.
#ifndef QRV_PROC_EXECUTECOMMAND_H
#define QRV_PROC_EXECUTECOMMAND_H

// The command's exit code, or the signal that ended it; as SafeSystem's
// result when the command could not be started.  A command that holds a
// password is never traced.
int ExecuteCommand(const char* command, bool holdsPassword = false);

#endif
