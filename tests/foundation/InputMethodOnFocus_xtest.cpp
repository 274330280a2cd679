// The input method in a UTF-8 locale: nothing is opened while no text has
// had the focus, and dead keys typed through XTEST compose in the first
// text to take the focus and in one made before the method was opened.
#include <gtest/gtest.h>

#include "shell/CreateTextField.h"
#include "shell/InputMethodOnFocus.h"
#include "tests/support/CaseProcesses.h"
#include "tests/support/FixedSizeWidget.h"

#include <X11/Shell.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <Xm/RowColumn.h>
#include <Xm/TextF.h>
#include <Xm/XmIm.h>

#include <clocale>
#include <cstdlib>
#include <string>

namespace {

XtAppContext app;
Display* display;
Widget box;

void Start()
{
    ClaimProcess();
    ASSERT_NE(std::setlocale(LC_ALL, "C.UTF-8"), nullptr);
    // The locale's own compose table, whatever input method or compose file
    // the desktop running the tests names.
    unsetenv("XMODIFIERS");
    unsetenv("XCOMPOSEFILE");
    setenv("HOME", "/nonexistent", 1);
    ASSERT_NE(XSetLocaleModifiers(""), nullptr);
    XtToolkitInitialize();
    app = XtCreateApplicationContext();
    int argc = 0;
    display = XtOpenDisplay(app, nullptr, "test", "Test", nullptr, 0, &argc, nullptr);
    ASSERT_NE(display, nullptr);
    DeferInputMethod(app);
    Arg grow[1];
    XtSetArg(grow[0], XmNallowShellResize, True);
    Widget shell = XtAppCreateShell("imShell", "Test", topLevelShellWidgetClass, display, grow, 1);
    box = XmCreateRowColumn(shell, const_cast<char*>("box"), nullptr, 0);
    XtManageChild(box);
    XtRealizeWidget(shell);
    SettleEvents(app);
}

// A keycode that gives the key symbol, one bound to it when none does.
KeyCode KeyFor(KeySym sym)
{
    if (KeyCode code = XKeysymToKeycode(display, sym))
        return code;
    int first = 0, last = 0, perCode = 0;
    XDisplayKeycodes(display, &first, &last);
    KeySym* map = XGetKeyboardMapping(display, first, last - first + 1, &perCode);
    int spare = last;
    while (spare > first && map[(spare - first) * perCode] != NoSymbol)
        --spare;
    XFree(map);
    XChangeKeyboardMapping(display, spare, 1, &sym, 1);
    XSync(display, False);
    SettleEvents(app);
    return static_cast<KeyCode>(spare);
}

void Press(KeySym sym)
{
    KeyCode code = KeyFor(sym);
    XTestFakeKeyEvent(display, code, True, 0);
    XTestFakeKeyEvent(display, code, False, 0);
    SettleEvents(app);
}

// The keys typed with the pointer over the field and the focus in it.
std::string TypeInto(Widget field, std::initializer_list<KeySym> keys)
{
    Position x = 0, y = 0;
    XtTranslateCoords(field, 5, 5, &x, &y);
    XTestFakeMotionEvent(display, -1, x, y, 0);
    XmProcessTraversal(field, XmTRAVERSE_CURRENT);
    SettleEvents(app);
    for (KeySym key : keys)
        Press(key);
    char* text = XmTextFieldGetString(field);
    std::string value = text;
    XtFree(text);
    return value;
}

}  // namespace

TEST(InputMethodOnFocus, OpensOnFirstFocusAndComposesInEveryText)
{
    Start();
    Widget first = CreateTextField(box, "first");
    Widget second = CreateTextField(box, "second");
    XtManageChild(first);
    XtManageChild(second);
    SettleEvents(app);
    // The shell is realized and both texts are made: no method yet.
    EXPECT_EQ(XmImGetXIM(first), nullptr);
    EXPECT_EQ(TypeInto(first, {XK_x, XK_dead_acute, XK_e}), "x\xc3\xa9");
    EXPECT_NE(XmImGetXIM(first), nullptr);
    EXPECT_EQ(TypeInto(second, {XK_dead_diaeresis, XK_u, XK_y}), "\xc3\xbcy");
    EXPECT_EQ(TypeInto(first, {XK_dead_grave, XK_a}), "x\xc3\xa9\xc3\xa0");
}
