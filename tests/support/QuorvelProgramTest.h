// A test of the whole program as a user runs it: a private directory with a
// home, an in-box spool of three old messages, a resource file, a mailcap
// and a transport command that records what it is given; the program
// started there as a QuorvelProcess on the test's X server; and what a
// test needs to watch and drive it from outside, as a user and a window
// manager would: top-level windows found by WM_CLASS, their names and
// places, pointer and keys through XTEST, the PRIMARY selection.
//
// There is no window manager: shells appear where they ask, at 0,0 unless
// they remember a place, and take the keyboard when Focus gives it them.
#ifndef QRV_TESTS_SUPPORT_QUORVELPROGRAMTEST_H
#define QRV_TESTS_SUPPORT_QUORVELPROGRAMTEST_H

#include "tests/support/QuorvelProcess.h"
#include "tests/support/TempDirTest.h"

#include <X11/Xlib.h>

#include <string>
#include <vector>

class QuorvelProgramTest : public TempDirTest {
protected:
    QuorvelProgramTest() : TempDirTest("quorvel-e2e") {}

    void SetUp() override;
    void TearDown() override;

    // One message of a "From "-separated folder, number n (1 to 9) in its
    // date and Message-Id; status null for none.
    static std::string Message(const char* from, const char* subject, const char* status, int n);
    static void Append(const std::string& path, const std::string& bytes);

    // The program's environment: everything inside the test's directory,
    // the labels and pictures from the source tree.
    std::vector<std::string> Environment() const;

    // The first top-level window whose WM_CLASS is instance, "Quorvel"; when
    // shownOnly, only a mapped one (the program hides windows it keeps for
    // reuse).  0 when there is none.
    Window FindShell(const char* instance, bool shownOnly = true);
    Window WaitForShell(const char* instance, int seconds);
    // The main window's shell, waited for.
    Window MainShell() { return WaitForShell("mainShell", 20); }
    // The main window's shell once it shows the in-box (its icon name
    // counts the messages, so the list is filled); 0 when it did not.
    Window InBoxShown(int seconds = 30);
    // Double-clicks row n of the main window's list until a reading
    // window shows; the reading window's shell, or 0.
    Window OpenRow(Window mainShell, int n, int seconds = 30);
    // Chooses the main window's Message > Compose until a composition
    // window shows (a click lost while the window settles chooses
    // nothing); its shell, or 0.
    Window NewComposition(Window mainShell, int seconds = 40);
    bool IsShown(Window w);
    // The first shown top-level window of any program whose name (WM_NAME)
    // is name, waited for; 0 when none came.
    Window WaitForNamedWindow(const std::string& name, int seconds);

    std::string WindowName(Window w);
    std::string IconName(Window w);
    Pixmap IconPixmap(Window w);
    // Polls until the icon name is the text; the last name seen otherwise.
    std::string WaitForIconName(Window w, const std::string& text, int seconds);

    // Where a window is on the screen.
    struct Place {
        int x = 0, y = 0;
        unsigned width = 0, height = 0;
    };
    Place PlaceOf(Window w);

    struct Point {
        int x = 0, y = 0;
    };
    static Point Center(const Place& place)
    {
        return {place.x + static_cast<int>(place.width / 2),
                place.y + static_cast<int>(place.height / 2)};
    }
    // The middle of row n (from 1) of the main window's message list, at
    // the main window's own size and fonts.
    Point MessageRow(Window mainShell, int n);
    // The largest window without children inside the shell: the body pane
    // of a reading or composition window.
    Window LargestPane(Window shell);
    // The shown windows without children that are wider than half the
    // shell and one line high, top to bottom: the header fields of a
    // composition window first.
    std::vector<Place> TextFields(Window shell);
    // Every shown window without children inside the shell, in no order.
    std::vector<Place> Leaves(Window shell);

    // Gives the window the keyboard, as a window manager does on a click.
    void Focus(Window w);
    // Moves the pointer there and clicks the button count times.
    void Click(Point at, int count = 1, unsigned button = 1);
    // Presses keys named by their keysyms joined by "+", such as
    // "Control_L+Shift_L+End", and lets them go in reverse order.
    void Key(const std::string& combo);

    // Menus are found in the window tree: the entries of a shell's menu bar
    // from left to right, and the items of a posted menu pane from top to
    // bottom with its separators left out, in the order the program made
    // them.
    std::vector<Place> MenuBar(Window shell);
    std::vector<Place> MenuItems(Window pane);
    // Clicks there and waits for a menu pane that was not posted before;
    // 0 when none came.
    Window ClickToMenu(Point at, int seconds = 10);
    // Clicks the entry of the menu bar, then the items of the path, each
    // but the last a cascade; false when a menu did not come or is short
    // of the item.
    bool ChooseFromMenu(Window shell, int entry, const std::vector<int>& path);
    // Asks the window to close as a window manager does (WM_DELETE_WINDOW).
    void CloseByWindowManager(Window w);

    // The text of the PRIMARY selection once somebody owns it; empty when
    // nobody came to own it or the owner did not answer in time.
    std::string PrimarySelection(int seconds = 10);
    // Takes PRIMARY from its owner, so that a later read sees only a new
    // selection.
    void ClearPrimary();
    // Clicks into a text there and selects the whole of it from the
    // keyboard; its text, or empty when it is empty (after a short wait).
    std::string SelectAll(Point at);

    std::string spool;
    Display* display = nullptr;

private:
    XErrorHandler previousHandler = nullptr;

    std::vector<Window> PostedPanes();
    std::vector<Place> ShownChildren(Window w, bool across);
};

#endif
