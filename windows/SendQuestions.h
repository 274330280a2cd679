// The modal questions of the send path: one question dialog of each name
// for the program run, made on first use on the application shell (so it
// outlives the window that first asked) and shown over the asking window.
// OK answers 1, the extra button 2, Cancel and the window manager's close
// 3; the answer is waited for in a local event loop.
#ifndef QRV_WINDOWS_SENDQUESTIONS_H
#define QRV_WINDOWS_SENDQUESTIONS_H

#include "foundation/StringC.h"

#include <X11/Intrinsic.h>

enum class SendQuestion {
    NullBody,     // "nullBodyWin"
    NullSubject,  // "nullSubjectWin"
    ConfirmAddr,  // "confirmAddrWin", its text made from the address
    Plain,        // "confirmPlainWin", extra "mimePB"
    PlainText,    // "confirmPlainTextWin", extra "enrichedPB"
    EightBit,     // "confirm8BitWin", extra "mimePB"
    Split,        // "confirmSplitWin", extra "mimePB"
    Again,        // "sendAgainWin": an earlier send of the composition goes on
    LeaveSending  // "leaveSendingWin", extra "leavePB": wait for the sends or leave
};

// Asks the question over the widget and returns the answer code.  The
// address is put into the "confirmAddrWin" text in place of "$ADDR".
int AskSendQuestion(SendQuestion question, Widget over, const char* address = nullptr);

// The dialog of a question, made when it does not exist yet.
Widget SendQuestionDialog(SendQuestion question);

#endif
