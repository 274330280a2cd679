/*
 * Turns the yes/no/cancel codes of the dialogs into answers for the composition code and passes
 * its other requests on to the window it was given. Waiting for a child is the one call with a
 * loop of its own: it polls a finished test while the working box stays up and signals are
 * dispatched.
 */
#include "windows/SendWinHostC.h"

#include "foundation/SignalDispatcher.h"
#include "shell/ModalQuery.h"
#include "shell/VekAppC.h"
#include "shell/WorkingBoxC.h"
#include "prefs/AliasPrefC.h"
#include "richtext/MimeRichTextC.h"
#include "richtext/RichTextColors.h"
#include "toolkit/QueryDialog.h"
#include "shell/VekShellC.h"
#include "windows/SendQuestions.h"

#include <poll.h>

namespace {

Answer AnswerOf(int code)
{
    // Any code other than OK or NO counts as Cancel, so an unexpected result never reads as
    // consent.
    return code == QUERY_OK ? Answer::Ok : code == QUERY_NO ? Answer::Extra : Answer::Cancel;
}

// Sleeps until the display or a signal has something, at most a tenth of
// a second, so the wait animates the box without spinning.
void AwaitInput()
{
    struct pollfd fds[2] = {{ConnectionNumber(vekApp->display), POLLIN, 0},
                            {SignalWakeupFd(), POLLIN, 0}};
    // With no wakeup descriptor (below zero) just the display entry is polled.
    poll(fds, fds[1].fd >= 0 ? 2 : 1, 100);
}

}  // namespace

Answer SendWinHostC::AskPlain()
{
    return AnswerOf(AskSendQuestion(SendQuestion::Plain, window->Shell()));
}

Answer SendWinHostC::AskPlainText()
{
    return AnswerOf(AskSendQuestion(SendQuestion::PlainText, window->Shell()));
}

Answer SendWinHostC::Ask8Bit()
{
    return AnswerOf(AskSendQuestion(SendQuestion::EightBit, window->Shell()));
}

Answer SendWinHostC::AskSplit()
{
    return AnswerOf(AskSendQuestion(SendQuestion::Split, window->Shell()));
}

bool SendWinHostC::ConfirmAddress(const char* address)
{
    return AskSendQuestion(SendQuestion::ConfirmAddr, window->Shell(), address) == QUERY_OK;
}

void SendWinHostC::ShowStatus(const char* text)
{
    window->Message(text);
}

void SendWinHostC::MarkSubjectInvalid()
{
    // The field is asked for on each call and may be null, in which case nothing is marked.
    if (MimeRichTextC* subject = subjectField())
        SetRichTextInvalidColors(subject, true, true);
}

StringC SendWinHostC::ExpandAliases(const CharSpanC& text, int depth, bool honourHidden)
{
    // The flag is handed on inverted: honourHidden true becomes false for Expand.
    return AliasPrefs().Expand(StringC(text), depth, !honourHidden);
}

bool SendWinHostC::AskOverwrite(const char* name)
{
    return OverwriteQuery(StringC(name), window->Shell()) == QUERY_OK;
}

void SendWinHostC::SetSensitive(bool on)
{
    XtSetSensitive(window->MainWindow(), on ? True : False);
}

void SendWinHostC::SetBusy(bool on)
{
    window->BusyCursor(on);
}

bool SendWinHostC::WaitWorking(const char* message, bool (*finished)(void*), void* data)
{
    // The box and AwaitInput both need an open display, so without one the base class does the
    // waiting.
    if (!vekApp->displayOpen)
        return SendHostC::WaitWorking(message, finished, data);
    WorkingBoxC* box = vekApp->WorkingBox();
    box->Show(window->Shell());
    box->HideScale();
    box->Message(message);
    bool cancelled = false;
    // The finished test comes first, so work already done returns true even if an interrupt is
    // also pending.
    while (!finished(data) && !(cancelled = box->CheckForInterrupt())) {
        AwaitInput();
        DispatchPendingSignals();
    }
    box->Hide();
    return !cancelled;
}
