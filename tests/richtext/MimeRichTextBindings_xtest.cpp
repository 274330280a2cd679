// The widget's actions and key bindings: every action is registered, each
// default table row fires its action for real key and button events, the
// user's translations merge as their directive says, and the character
// classes of word selection parse as documented.
// gtest first: the X headers define None.
#include <gtest/gtest.h>

#include "tests/support/RichTextHost.h"

#include <X11/extensions/XTest.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <cstring>

namespace {

// Exercises the widget's actions both by name and through synthetic input sent to the X server.
// For the binding tests an Xt action hook, RecordAction, collects the names of the actions that
// run in the shared list fired; Check empties that list, plays one key or button press with its
// modifiers, lets the events run and compares the first name collected. The hook must be installed
// before any Check, which the fixture does once for its suite. Resources are added before the host
// they are meant for is created, and are tied to it by its name. The last test calls the character
// class parser directly and needs no window.
const char* const allActions[] = {"bigger",
                                  "bold",
                                  "center",
                                  "copy-selection",
                                  "cut-selection",
                                  "delete-left-char",
                                  "delete-left-word",
                                  "delete-line-beg",
                                  "delete-line-end",
                                  "delete-right-char",
                                  "delete-right-word",
                                  "delete-selection",
                                  "excerpt-less",
                                  "excerpt-more",
                                  "fixed",
                                  "flush-both",
                                  "flush-left",
                                  "flush-right",
                                  "follow-url",
                                  "ignore",
                                  "insert-self",
                                  "italic",
                                  "left-margin-in",
                                  "left-margin-out",
                                  "line-to-bottom",
                                  "line-to-center",
                                  "line-to-top",
                                  "move-down-line",
                                  "move-down-para",
                                  "move-file-beg",
                                  "move-file-end",
                                  "move-left-char",
                                  "move-left-word",
                                  "move-line-beg",
                                  "move-line-end",
                                  "move-right-char",
                                  "move-right-word",
                                  "move-up-line",
                                  "move-up-para",
                                  "no-fill",
                                  "paste",
                                  "plain",
                                  "post-menu",
                                  "refresh",
                                  "right-margin-in",
                                  "right-margin-out",
                                  "scroll-bottom",
                                  "scroll-down-line",
                                  "scroll-down-page",
                                  "scroll-top",
                                  "scroll-up-line",
                                  "scroll-up-page",
                                  "search",
                                  "select-begin",
                                  "select-down-line",
                                  "select-down-para",
                                  "select-end",
                                  "select-extend",
                                  "select-file-beg",
                                  "select-file-end",
                                  "select-left-char",
                                  "select-left-word",
                                  "select-line-beg",
                                  "select-line-end",
                                  "select-motion",
                                  "select-right-char",
                                  "select-right-word",
                                  "select-up-line",
                                  "select-up-para",
                                  "smaller",
                                  "underline",
                                  "undo"};

TEST(MimeRichTextActions, All72AreRegistered)
{
    // Ties the list to the number in the test's name, so an entry added or dropped here shows up
    // at once.
    ASSERT_EQ(sizeof allActions / sizeof allActions[0], 72u);
    RichTextHost host("actions");
    host.Show();
    // A zeroed key press made by hand, carrying just the type, display and window. The window
    // exists only once the host has been shown, so Show comes first.
    XKeyEvent event = {};
    event.type = KeyPress;
    event.display = RichTextHost::GetDisplay();
    event.window = XtWindow(host.widget->TextArea());
    RichTextHost::LastWarning().clear();
    for (const char* name : allActions) {
        std::string full = std::string("MimeRichTextC-") + name;
        XtCallActionProc(host.widget->TextArea(), full.c_str(), reinterpret_cast<XEvent*>(&event),
                         nullptr, 0);
    }
    EXPECT_EQ(RichTextHost::LastWarning().find("actionNotFound"), std::string::npos)
        << RichTextHost::LastWarning();
}

// Full action names in the order they ran, prefix included. The hook appends and Check clears, so
// between two clears the list belongs to a single row.
std::vector<std::string> fired;

// Presses of the modifier keys themselves are typed keys too: skipped.
void RecordAction(Widget, XtPointer, String name, XEvent* event, String*, Cardinal*)
{
    if (event && event->type == KeyPress) {
        // Index 0 asks for the key's first keysym whatever modifiers are held, so a Shift key is
        // recognised even while Control is down.
        KeySym sym = XLookupKeysym(&event->xkey, 0);
        if (IsModifierKey(sym) || sym == XK_Caps_Lock)
            return;
    }
    // The drawing area's own input action runs beside ours.
    if (std::strncmp(name, "MimeRichTextC-", 14) == 0)
        fired.push_back(name);
}

// Separate bits, combined with |: Ct | Sh is 3. Sh, Ct and Al are held down during the press,
// while Lk switches Caps Lock on around it.
const int NoMods = 0, Sh = 1, Ct = 2, Al = 4, Lk = 8;

// One row of a binding table: the press to play and the action that must be the first to run.
struct PressT {
    const char* key;  // a keysym name, or "Btn1".."Btn3"
    int mods;
    const char* action;  // without the prefix; "" when nothing may fire
};

// Plays keys through the XTEST extension. The server treats them like input from a device, so they
// go to whichever window has the focus, and a key left down would affect the presses after it.
class Keyboard {
public:
    explicit Keyboard(Display* d) : display(d) {}
    // Called once with true and once with false for the same mods, so that each modifier pressed
    // is released again.
    void Modifiers(int mods, bool down)
    {
        if (mods & Sh)
            Key(XK_Shift_L, down);
        if (mods & Ct)
            Key(XK_Control_L, down);
        if (mods & Al)
            Key(XK_Alt_L, down);
    }
    void Key(KeySym sym, bool down)
    {
        // Only the keycode is sent; a shifted symbol does not bring its own Shift. The row
        // "period" with Ct | Sh therefore presses the period key while both modifiers are held.
        XTestFakeKeyEvent(display, XKeysymToKeycode(display, sym), down, 0);
    }
    // A full press and release toggles the lock. Check calls this before and after a row, so the
    // second call restores the state the first one changed.
    void Lock()
    {
        Key(XK_Caps_Lock, true);
        Key(XK_Caps_Lock, false);
    }
    Display* display;
};

// Presses each row on the widget's area and checks the first action fired.
void Check(RichTextHost& host, const std::vector<PressT>& rows)
{
    Display* d = RichTextHost::GetDisplay();
    Widget area = host.widget->TextArea();
    Keyboard kb(d);
    for (const PressT& row : rows) {
        Window root = DefaultRootWindow(d);
        Window child;
        int x, y;
        // The pointer is moved in root coordinates, so the point 20,20 inside the area is
        // translated first. Button events go to the window under the pointer and would miss the
        // area without this.
        XTranslateCoordinates(d, XtWindow(area), root, 20, 20, &x, &y, &child);
        XTestFakeMotionEvent(d, -1, x, y, 0);
        // Key events follow the focus, so it is set for each row, in case an earlier action moved
        // it.
        XSetInputFocus(d, XtWindow(area), RevertToParent, CurrentTime);
        // Moving the pointer and taking the focus cause events of their own. They are handled
        // before the list is cleared, so nothing they fire counts for this row.
        SettleEvents(RichTextHost::App());
        fired.clear();
        if (row.mods & Lk)
            kb.Lock();
        kb.Modifiers(row.mods, true);
        if (std::strncmp(row.key, "Btn", 3) == 0) {
            // The digit after "Btn" is the button number: "Btn3" gives '3' - '0', which is 3.
            unsigned button = static_cast<unsigned>(row.key[3] - '0');
            XTestFakeButtonEvent(d, button, True, 0);
            // The release may fire an action too. It comes after the one for the press, which is
            // why only the first name is compared.
            XTestFakeButtonEvent(d, button, False, 0);
        } else {
            KeySym sym = XStringToKeysym(row.key);
            kb.Key(sym, true);
            kb.Key(sym, false);
        }
        // The modifiers go up only after the key or button, so the whole press is seen with them
        // down.
        kb.Modifiers(row.mods, false);
        if (row.mods & Lk)
            kb.Lock();
        // Waits until the server has processed the fake input; otherwise the loop below could find
        // no events yet and return before the action has run.
        XSync(d, False);
        SettleEvents(RichTextHost::App());
        // An empty action becomes an empty string, which matches only when the list stayed empty.
        // A row can thus demand that nothing fires.
        std::string want = *row.action ? std::string("MimeRichTextC-") + row.action : "";
        std::string got = fired.empty() ? "" : fired.front();
        EXPECT_EQ(got, want) << row.key << " with modifiers " << row.mods << " on "
                             << XtName(host.widget->MainWidget());
    }
}

// Shares one action hook and one set of general resources among the binding tests; each test makes
// its own hosts.
class MimeRichTextBindings : public ::testing::Test {
protected:
    // Runs once for the suite. A hook stays with the application context, so adding it for each
    // test would record every action several times.
    static void SetUpTestSuite()
    {
        XtAppAddActionHook(RichTextHost::App(), RecordAction, nullptr);
        // These apply to hosts of any name. At 14 pixels a row and 7 a column, plus margins, 5
        // rows by 20 columns give roughly 81 by 150 pixels, so the point 20,20 that Check uses
        // lies inside the area.
        RichTextHost::AddResources({"*timerOk: False", "*rowCount: 5", "*columnCount: 20"});
    }
};

// Only the name of the action is checked, not its effect. One host serves all rows, so each press
// works on whatever text and selection the earlier ones left. The rows that share a key differ in
// modifiers alone: a binding that ignored an extra Shift would fire the wrong action in the Ct |
// Sh rows. The button rows with Lk show that Caps Lock does not hide a binding.
TEST_F(MimeRichTextBindings, BaseTableRowsFire)
{
    RichTextHost host("base");
    host.Show();
    Check(host, {
                    {"Left", Ct | Sh, "select-left-word"},
                    {"Left", Ct, "move-left-word"},
                    {"Left", Sh, "select-left-char"},
                    {"Left", NoMods, "move-left-char"},
                    {"Right", Ct | Sh, "select-right-word"},
                    {"Right", Ct, "move-right-word"},
                    {"Right", Sh, "select-right-char"},
                    {"Right", NoMods, "move-right-char"},
                    {"Up", Ct | Sh, "select-up-para"},
                    {"Up", Ct, "move-up-para"},
                    {"Up", Sh, "select-up-line"},
                    {"Up", NoMods, "move-up-line"},
                    {"Down", Ct | Sh, "select-down-para"},
                    {"Down", Ct, "move-down-para"},
                    {"Down", Sh, "select-down-line"},
                    {"Down", NoMods, "move-down-line"},
                    {"Home", Ct | Sh, "select-file-beg"},
                    {"Home", Ct, "move-file-beg"},
                    {"Home", Sh, "select-line-beg"},
                    {"Home", NoMods, "move-line-beg"},
                    {"End", Ct | Sh, "select-file-end"},
                    {"End", Ct, "move-file-end"},
                    {"End", Sh, "select-line-end"},
                    {"End", NoMods, "move-line-end"},
                    {"BackSpace", Ct | Sh, "delete-line-beg"},
                    {"BackSpace", Ct, "delete-left-word"},
                    {"BackSpace", Sh, "delete-left-char"},
                    {"BackSpace", NoMods, "delete-left-char"},
                    {"Delete", Ct | Sh, "delete-line-end"},
                    {"Delete", Ct, "delete-right-word"},
                    {"Delete", NoMods, "delete-right-char"},
                    {"Prior", NoMods, "scroll-up-page"},
                    {"Next", Ct, "scroll-bottom"},
                    {"h", Ct, "delete-left-char"},
                    {"z", Ct, "undo"},
                    {"p", Ct, "plain"},
                    {"i", Ct, "italic"},
                    {"f", Ct, "fixed"},
                    {"comma", Ct, "smaller"},
                    {"bracketleft", Ct, "flush-left"},
                    {"comma", Al, "excerpt-less"},
                    {"Prior", Ct, "scroll-top"},
                    {"Next", NoMods, "scroll-down-page"},
                    {"Insert", NoMods, "paste"},
                    {"u", Ct, "delete-line-beg"},
                    {"w", Ct, "delete-left-word"},
                    {"v", Ct, "paste"},
                    {"b", Ct, "bold"},
                    {"period", Ct, "bigger"},
                    {"period", Ct | Sh, "left-margin-in"},
                    {"comma", Ct | Sh, "left-margin-out"},
                    {"minus", Ct, "underline"},
                    {"equal", Ct, "center"},
                    {"bracketright", Ct, "flush-right"},
                    {"period", Al, "excerpt-more"},
                    {"l", Ct, "refresh"},
                    {"slash", Ct, "search"},
                    {"a", NoMods, "insert-self"},
                    {"Btn1", NoMods, "select-begin"},
                    {"Btn1", Sh, "select-extend"},
                    {"Btn1", Ct, "follow-url"},
                    {"Btn1", Ct | Lk, "follow-url"},
                    {"Btn1", Lk, "select-begin"},
                    {"Btn3", NoMods, "post-menu"},
                    {"Btn2", NoMods, "paste"},
                });
}

TEST_F(MimeRichTextBindings, DeleteAndEmacsTablesOverrideTheBase)
{
    // Each setting is tied to one host name, so the backward host keeps the normal keys and the
    // emacs host keeps the normal Delete.
    RichTextHost::AddResources({"*backward.deleteMeansBackspace: True", "*emacs.emacsMode: True"});
    {
        RichTextHost host("backward");
        host.Show();
        // In the base table the same two presses give delete-right-char and delete-line-end; here
        // both turn to the left.
        Check(host,
              {{"Delete", NoMods, "delete-left-char"}, {"Delete", Ct | Sh, "delete-line-beg"}});
    }
    RichTextHost host("emacs");
    host.Show();
    // Many of these presses mean something else in the base table, such as Control-b, which is
    // bold there. The last row, plain Left, shows that base bindings the emacs table leaves alone
    // still work.
    Check(host, {{"b", Ct, "move-left-char"},
                 {"b", Al, "move-left-word"},
                 {"b", Ct | Sh, "select-left-char"},
                 {"f", Ct, "move-right-char"},
                 {"f", Al, "move-right-word"},
                 {"f", Ct | Sh, "select-right-char"},
                 {"f", Al | Sh, "select-right-word"},
                 {"b", Al | Sh, "select-left-word"},
                 {"a", Ct, "move-line-beg"},
                 {"e", Ct, "move-line-end"},
                 {"a", Ct | Sh, "select-line-beg"},
                 {"e", Ct | Sh, "select-line-end"},
                 {"p", Ct, "move-up-line"},
                 {"p", Ct | Sh, "select-up-line"},
                 {"n", Ct, "move-down-line"},
                 {"n", Ct | Sh, "select-down-line"},
                 {"bracketleft", Al, "move-up-para"},
                 {"bracketright", Al, "move-down-para"},
                 {"bracketleft", Al | Sh, "select-up-para"},
                 {"bracketright", Al | Sh, "select-down-para"},
                 {"comma", Al, "move-file-beg"},
                 {"period", Al, "move-file-end"},
                 {"comma", Al | Sh, "select-file-beg"},
                 {"period", Al | Sh, "select-file-end"},
                 {"z", Ct, "scroll-up-line"},
                 {"z", Al, "scroll-down-line"},
                 {"d", Ct, "delete-right-char"},
                 {"k", Ct, "delete-line-end"},
                 {"y", Ct, "undo"},
                 {"0", Ct, "plain"},
                 {"1", Ct, "bold"},
                 {"2", Ct, "italic"},
                 {"3", Ct, "fixed"},
                 {"4", Ct, "bigger"},
                 {"4", Al, "smaller"},
                 {"5", Ct, "flush-left"},
                 {"5", Al, "flush-right"},
                 {"6", Ct, "left-margin-in"},
                 {"6", Al, "left-margin-out"},
                 {"7", Ct, "right-margin-in"},
                 {"7", Al, "right-margin-out"},
                 {"8", Ct, "excerpt-more"},
                 {"8", Al, "excerpt-less"},
                 {"Left", NoMods, "move-left-char"}});
    // Switching the mode off on a live widget has to bring the base binding back, not just drop
    // the emacs one: Control-b fires bold again.
    host.widget->SetEmacsMode(false);
    Check(host, {{"b", Ct, "bold"}});
}

// Three hosts, one for each way to merge: #override wins over the defaults, #augment yields to
// them, and a table without a directive replaces them altogether.
TEST_F(MimeRichTextBindings, UserTranslationsMergeByTheirDirective)
{
    RichTextHost::AddResources(
        {"*over*richTextArea.translations: #override Ctrl<Key>q: MimeRichTextC-refresh()",
         "*aug*richTextArea.translations: #augment Ctrl<Key>b: MimeRichTextC-ignore()",
         "*repl*richTextArea.translations: <Key>F5: MimeRichTextC-ignore()"});
    {
        RichTextHost host("over");
        host.Show();
        // The user's new binding fires, and Left proves that the default table is still there
        // beside it.
        Check(host, {{"q", Ct, "refresh"}, {"Left", NoMods, "move-left-char"}});
    }
    {
        RichTextHost host("aug");
        host.Show();
        // Augmenting never replaces a binding the widget already has.
        Check(host, {{"b", Ct, "bold"}});
    }
    RichTextHost host("repl");
    host.Show();
    // Left is bound by default, so its empty action shows that the defaults are gone.
    Check(host, {{"F5", NoMods, "ignore"}, {"Left", NoMods, ""}});
}

TEST(MimeRichTextCharClass, EntriesApplyUntilTheFirstBadOne)
{
    // An entry is a code or a range, a colon and a class. In "48-57:65, 95:48" the character '5',
    // code 53, falls in the range and gets 65, while 'a' is in no entry and keeps 48. In
    // "46:48,-47:5,47:9" the first entry applies, the second is bad and ends the parse, so '/',
    // code 47, keeps its own class; without the bad entry it gets 9. A range past 255 or running
    // backwards is bad as well.
    struct CaseT {
        const char* classes;
        int c;
        int cls;
    } cases[] = {
        {"", '5', 48},
        {"", '_', 48},
        {"", '.', '.'},
        {"", '\t', 32},
        {"", 130, 1},
        {"", 215, 216},
        {"", 0xe9, 48},
        {"48-57:65, 95:48", '5', 65},
        {"48-57:65, 95:48", 'a', 48},
        {" 46 : 48 ", '.', 48},
        {"33-300:7", '!', '!'},
        {"60-50:7", '<', '<'},
        {"46:48,-47:5,47:9", '.', 48},
        {"46:48,-47:5,47:9", '/', '/'},
        {"46:48:2,47:9", '/', '/'},
        {"46:48,47:9", '/', 9},
    };
    for (const CaseT& c : cases) {
        // The classes belong to the C++ class and not to a widget, so without a reset a row would
        // start from the previous row's changes.
        MimeRichTextC::ResetCharClasses();
        MimeRichTextC::ParseCharClass(c.classes);
        // The cast keeps codes above 127 positive: 0xe9 arrives as 233 even where plain char is
        // signed.
        EXPECT_EQ(MimeRichTextC::CharClass(static_cast<unsigned char>(c.c)), c.cls)
            << "'" << c.classes << "' " << c.c;
    }
    // Leaves the defaults in place for tests that run later in the same process.
    MimeRichTextC::ResetCharClasses();
}

}  // namespace
