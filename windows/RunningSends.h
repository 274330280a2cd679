// The orderly exit and the deliveries the user stopped waiting for: they
// are asked about (wait for them, or leave), and a program that leaves
// first keeps each one's message in the dead-letter file, so that nothing
// the user wrote stays only in a temporary file.
#ifndef QRV_WINDOWS_RUNNINGSENDS_H
#define QRV_WINDOWS_RUNNINGSENDS_H

class VekShellC;

// Before the exit goes on: with such deliveries running, an exit that can
// be held up asks "leaveSendingWin" over the shell; Wait waits under the
// working box until they have ended (Stop there keeps the program), Leave
// sets leave.  A forced exit sets leave without asking.  False when the
// program is to stay.
bool SettleRunningSends(bool forced, VekShellC* over, bool& leave);

// The program leaves now: each running delivery's message goes to the dead
// letter, marked as one that may still be delivered, and the error stream
// says so.
void LeaveRunningSends();

#endif
