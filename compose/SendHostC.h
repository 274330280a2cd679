// What the sending code needs of the composition window and the
// application: the modal questions, the status line, alias expansion and
// the recent-folder list.  The built-in answers say OK to everything,
// expand nothing and show nothing, so headless callers send what they
// were given.
#ifndef QRV_COMPOSE_SENDHOSTC_H
#define QRV_COMPOSE_SENDHOSTC_H

#include "foundation/CharSpanC.h"
#include "foundation/SignalDispatcher.h"
#include "foundation/StringC.h"

#include <poll.h>

// The answer to a question with an extra button.
enum class Answer { Ok, Extra, Cancel };

class SendHostC {
public:
    virtual ~SendHostC() = default;

    // "confirmPlainWin": OK plain, the extra button MIME.
    virtual Answer AskPlain() { return Answer::Ok; }
    // "confirmPlainTextWin": OK plain text, the extra button enriched.
    virtual Answer AskPlainText() { return Answer::Ok; }
    // "confirm8BitWin": OK plain, the extra button MIME.
    virtual Answer Ask8Bit() { return Answer::Ok; }
    // "confirmSplitWin": OK whole, the extra button split.
    virtual Answer AskSplit() { return Answer::Ok; }
    // "confirmAddrWin" for one address; true for OK.
    virtual bool ConfirmAddress(const char* /*address*/) { return true; }
    // The window's status line.
    virtual void ShowStatus(const char* /*text*/) {}
    // The Subject field shown with the invalid colours.
    virtual void MarkSubjectInvalid() {}
    // Alias names expanded, depth levels deep; hidden aliases stay a
    // group name in a header text (honourHidden) or give their members.
    virtual StringC ExpandAliases(const CharSpanC& text, int /*depth*/, bool /*honourHidden*/)
    {
        return StringC(text);
    }
    // "overwriteQueryWin" for an existing file; true for Yes.
    virtual bool AskOverwrite(const char* /*name*/) { return true; }
    // A folder that got a copy goes to the head of the recent folders.
    virtual void FolderUsed(const char* /*name*/) {}
    // The window takes no input while a signing or encryption command runs.
    virtual void SetSensitive(bool /*on*/) {}
    virtual void SetBusy(bool /*on*/) {}
    // Shows the working box with the message and runs the event loop until
    // finished (data) holds; false when the user cancelled the box first.
    // Here: child completions are dispatched until it holds.
    virtual bool WaitWorking(const char* /*message*/, bool (*finished)(void*), void* data)
    {
        while (!finished(data)) {
            struct pollfd wake = {SignalWakeupFd(), POLLIN, 0};
            poll(&wake, wake.fd >= 0 ? 1 : 0, 100);
            DispatchPendingSignals();
        }
        return true;
    }
};

#endif
