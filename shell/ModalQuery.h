// The modal questions: a question dialog is shown and a local event loop
// runs until one of its buttons, or the window manager's close, writes an
// answer code into an int.  Tests answer in place of the user through a
// responder, which every modal wait of the toolkit consults.
#ifndef QRV_SHELL_MODALQUERY_H
#define QRV_SHELL_MODALQUERY_H

#include <X11/Intrinsic.h>

enum QueryAnswerT { QUERY_WAITING = 0, QUERY_OK = 1, QUERY_NO = 2, QUERY_CANCEL = 3 };

// The callback of okCallback, cancelCallback and an extra push button's
// activateCallback; clientData is the int* answer.  By the callback reason:
// OK writes 1, activate 2, Cancel 3; other reasons write nothing.
void QueryAnswerCB(Widget w, XtPointer answer, XtPointer callData);
// The window manager's close (WM_DELETE_WINDOW protocol callback): writes 3.
void QueryCloseCB(Widget w, XtPointer answer, XtPointer callData);

// Escape on any button of the dialog presses button instead.  For a dialog
// without a managed Cancel, whose widget set then lets Escape go unanswered:
// button is the answer that changes nothing.
void EscapePresses(Widget dialog, Widget button);

// Sets *answer to 0, manages the dialog and raises its shell, processes X
// events and signals (timers wait) until *answer is not 0, then unmanages
// the dialog and updates the display.  Returns the answer.  An exit signal
// ends the program from inside the wait (ModalWaitStep); only when that
// exit is cancelled or already running does it answer 3, as a cancel.
int QueryLoop(Widget dialog, int* answer);

// One turn of a modal wait: blocks for the next X event or signal and
// dispatches it; timers wait until the question is gone.  Once the program
// has been told to exit, the exit installed with SetModalExit runs at once,
// from inside the wait, and ends the process; without one, or when the
// exit is already running, the result is false, so that the wait ends as
// if cancelled.
bool ModalWaitStep(XtAppContext context);
// The application's exit signal handler records the request here, where
// every modal wait sees it; a cancelled exit clears it.
void SetExitRequested(bool requested);
bool ExitRequested();
// The exit a modal wait runs on a request (null: none).
void SetModalExit(void (*run)());

// A responder gets each modal dialog once it is on the screen and returns
// the answer code to give, or 0 to leave the answer to events (a test may
// have sent pointer events to the dialog's buttons).
typedef int (*QueryResponderFn)(Widget dialog, void* data);
// Installs a responder (null removes it) and returns the previous one.
QueryResponderFn SetQueryResponder(QueryResponderFn responder, void* data);
// The installed responder's answer for dialog; 0 when there is none.
int AskQueryResponder(Widget dialog);

#endif
