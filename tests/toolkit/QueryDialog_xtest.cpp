// The program's question dialogs answered from the keyboard: Escape, sent
// through XTEST once the question shows, answers as Cancel, with or without
// an extra button beside it; Return takes the default, OK.  A message,
// with nothing to cancel, goes with Escape as with OK.
#include "tests/support/DialogTestApp.h"

#include "shell/MessageDialogC.h"
#include "shell/ModalQuery.h"
#include "toolkit/QueryDialog.h"

#include <X11/keysym.h>
#include <Xm/MessageB.h>

#include <unistd.h>

namespace {

// In place of the user: gives the shown question the keyboard, as a window
// manager would, and once that has arrived presses the key; the question
// then waits for it.
int PressKey(Widget dialog, void* key)
{
    Widget shell = XtParent(dialog);
    Display* display = XtDisplay(shell);
    // The pointer stays outside, where the window manager's focus leaves it.
    XTestFakeMotionEvent(display, -1, 2, 2, 0);
    XSetInputFocus(display, XtWindow(shell), RevertToParent, CurrentTime);
    XSync(display, False);
    while (XtAppPending(vekApp->context) & XtIMXEvent)
        XtAppProcessEvent(vekApp->context, XtIMXEvent);
    KeyCode code = XKeysymToKeycode(display, *static_cast<KeySym*>(key));
    XTestFakeKeyEvent(display, code, True, 0);
    XTestFakeKeyEvent(display, code, False, 0);
    XFlush(display);
    return QUERY_WAITING;
}

int AskWithKey(Widget dialog, int* answer, KeySym key)
{
    QueryResponderFn previous = SetQueryResponder(PressKey, &key);
    // A key that goes nowhere leaves the question waiting for good.
    alarm(60);
    int got = AskQuery(dialog, answer, "Send it?", nullptr);
    alarm(0);
    SetQueryResponder(previous, nullptr);
    Settle();
    return got;
}

}  // namespace

TEST(QueryDialog, EscapeAnswersAsCancelAndReturnAsTheDefault)
{
    StartApp();
    struct {
        const char* name;
        const char* extraButton;
    } const cases[] = {{"escapeQueryWin", nullptr}, {"escapeExtraQueryWin", "mimePB"}};
    for (const auto& c : cases) {
        int answer = QUERY_WAITING;
        Widget dialog = MakeQueryDialog(c.name, &answer, c.extraButton);
        EXPECT_EQ(AskWithKey(dialog, &answer, XK_Escape), QUERY_CANCEL) << c.name;
        EXPECT_EQ(AskWithKey(dialog, &answer, XK_Return), QUERY_OK) << c.name;
    }
}

TEST(QueryDialog, EscapeDismissesAMessage)
{
    StartApp();
    KeySym escape = XK_Escape;
    QueryResponderFn previous = SetQueryResponder(PressKey, &escape);
    alarm(60);
    vekApp->PopupMessage("Nothing to cancel.", XmDIALOG_INFORMATION);
    alarm(0);
    SetQueryResponder(previous, nullptr);
    Settle();
    EXPECT_FALSE(XtIsManaged(MessageDialogC::FirstDialog()));
}
