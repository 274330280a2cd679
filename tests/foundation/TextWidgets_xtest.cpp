// The text widgets: the Delete-key and Emacs tables typed through XTEST,
// the user's own translations, and long texts set without leaving files.
#include <gtest/gtest.h>

#include "shell/CreateTextField.h"
#include "tests/support/CaseProcesses.h"
#include "tests/support/FixedSizeWidget.h"

#include <X11/IntrinsicP.h>
#include <X11/Shell.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <Xm/RowColumn.h>
#include <Xm/Text.h>
#include <Xm/TextF.h>

#include <dirent.h>
#include <cstdlib>
#include <string>
#include <vector>

// Set by the first Start and then shared by the tests of this process; a non-null display also
// marks that the setup is done.
static XtAppContext app;
static Display* display;

// Each entry reaches a widget through its name alone, so the names given to Make select the
// behaviour under test. Names with no entry here, such as fwdField or plainField, show what
// happens without these settings. The doubled backslash leaves a backslash and an n in the line,
// which the resource parser turns into a line end.
static const char* resources[] = {
    "*backField.deleteMeansBackspace: True",
    "*backArea.deleteMeansBackspace: True",
    "*emacsField.emacsMode: True",
    "*emacsArea.emacsMode: True",
    "*augField.deleteMeansBackspace: True",
    "*augField.translations: #augment\\n<Key>osfDelete: beginning-of-line()",
    "*ovrField.deleteMeansBackspace: True",
    "*ovrField.translations: #Override\\n<Key>osfDelete: beginning-of-line()",
    "*repField.translations:  <Key>osfDelete: beginning-of-line()\\n",
};

// The realized parent of every widget that Make creates.
static Widget box;

static void Start()
{
    if (display)
        return;
    ClaimProcess();
    XtToolkitInitialize();
    app = XtCreateApplicationContext();
    int argc = 0;
    display = XtOpenDisplay(app, nullptr, "test", "Test", nullptr, 0, &argc, nullptr);
    ASSERT_NE(display, nullptr);
    // The lines go into the display's own database before any widget exists, because a widget
    // reads its resources once, while it is being created.
    XrmDatabase database = XtDatabase(display);
    for (const char* line : resources)
        XrmPutLineResource(&database, line);
    // The shell grows with the widgets, so each stays under the pointer.
    Arg grow[1];
    XtSetArg(grow[0], XmNallowShellResize, True);
    Widget shell = XtAppCreateShell("textShell", "Test", topLevelShellWidgetClass, display, grow,
                                    1);
    box = XmCreateRowColumn(shell, const_cast<char*>("box"), nullptr, 0);
    XtManageChild(box);
    // With the parent realized, managing a child in Make gives it a window at once, which the
    // faked pointer and key events need.
    XtRealizeWidget(shell);
}

// A managed widget of the kind, shown with the value and the cursor at pos
// (-1: the end).
static Widget Make(bool field, const char* name, const char* value, long pos)
{
    Arg multiLine[1];
    // Used only for the text area. A Motif text widget edits a single line by default, and the
    // line movement and Return cases need several.
    XtSetArg(multiLine[0], XmNeditMode, XmMULTI_LINE_EDIT);
    Widget w = field ? CreateTextField(box, name) : CreateText(box, name, multiLine, 1);
    XtManageChild(w);
    SettleEvents(app);
    TextSetString(w, value);
    // The end is asked for only after the value is set: for "one two three" it is 13.
    if (pos < 0)
        pos = field ? XmTextFieldGetLastPosition(w) : XmTextGetLastPosition(w);
    if (field)
        XmTextFieldSetInsertionPosition(w, pos);
    else
        XmTextSetInsertionPosition(w, pos);
    return w;
}

static std::string Value(Widget w)
{
    // Motif hands out an allocated copy that the caller must release with XtFree, so the text is
    // copied into the string first.
    char* text = XmIsTextField(w) ? XmTextFieldGetString(w) : XmTextGetString(w);
    std::string value = text;
    XtFree(text);
    return value;
}

static long CursorOf(Widget w)
{
    return XmIsTextField(w) ? XmTextFieldGetInsertionPosition(w) : XmTextGetInsertionPosition(w);
}

// Presses key with the modifier keys held, with the pointer over w and the
// keyboard focus in it.
static void Type(Widget w, KeySym key, std::vector<KeySym> modifiers = {})
{
    Position x = 0, y = 0;
    // XTEST moves the pointer in root window coordinates, so a point just inside the widget is
    // translated first.
    XtTranslateCoords(w, 5, 5, &x, &y);
    XTestFakeMotionEvent(display, -1, x, y, 0);
    XmProcessTraversal(w, XmTRAVERSE_CURRENT);
    // The pointer and focus changes must be handled before the keys go out, or the keys could
    // reach the widget that had the focus before.
    SettleEvents(app);
    // Modifiers go down before the key so that its event carries their state, and come up after
    // it: the server would otherwise keep them held for the next call. Only the key's code is
    // sent, so a shifted character needs its Shift listed.
    for (KeySym modifier : modifiers)
        XTestFakeKeyEvent(display, XKeysymToKeycode(display, modifier), True, 0);
    XTestFakeKeyEvent(display, XKeysymToKeycode(display, key), True, 0);
    XTestFakeKeyEvent(display, XKeysymToKeycode(display, key), False, 0);
    for (KeySym modifier : modifiers)
        XTestFakeKeyEvent(display, XKeysymToKeycode(display, modifier), False, 0);
    SettleEvents(app);
}

TEST(TextWidgets, DeleteKeyTables)
{
    Start();
    const std::vector<KeySym> none, ctrl = {XK_Control_L}, shift = {XK_Shift_L},
                                    both = {XK_Control_L, XK_Shift_L};
    // Positions count from 0 and -1 means the end. From the end of "one two three", Ctrl removes
    // the word "three" and Ctrl+Shift everything before the cursor; in the fwd widgets, Ctrl+Shift
    // at 4 removes everything after it and leaves "one ".
    const struct {
        bool field;
        const char* name;
        long pos;
        std::vector<KeySym> modifiers;
        const char* after;
    } cases[] = {
        {true, "backField", -1, none, "one two thre"},
        {true, "backField", -1, shift, "one two thre"},
        {true, "backField", -1, ctrl, "one two "},
        {true, "backField", -1, both, ""},
        {true, "fwdField", 0, none, "ne two three"},
        {true, "fwdField", 4, both, "one "},
        {false, "backArea", -1, none, "one two thre"},
        {false, "backArea", -1, both, ""},
        {false, "fwdArea", 0, none, "ne two three"},
        {false, "fwdArea", 4, both, "one "},
    };
    for (const auto& c : cases) {
        // A new widget for each case keeps one case's edits out of the next.
        Widget w = Make(c.field, c.name, "one two three", c.pos);
        Type(w, XK_Delete, c.modifiers);
        EXPECT_EQ(Value(w), c.after) << c.name << " with " << c.modifiers.size() << " modifiers";
        XtDestroyWidget(w);
    }
}

TEST(TextWidgets, EmacsTables)
{
    Start();
    Widget field = Make(true, "emacsField", "one two", -1);
    // A field has one line, so the previous-line key goes to its start, from 7 to 0.
    Type(field, XK_p, {XK_Control_L});
    EXPECT_EQ(CursorOf(field), 0);
    Type(field, XK_e, {XK_Control_L});
    EXPECT_EQ(CursorOf(field), 7);
    Type(field, XK_a, {XK_Control_L});
    Type(field, XK_d, {XK_Control_L});
    EXPECT_EQ(Value(field), "ne two");
    Type(field, XK_k, {XK_Control_L});
    EXPECT_EQ(Value(field), "");

    // Position 9 is column 3 of the second line, which starts at 6. Up keeps the column and lands
    // on 3, down returns to 9, and Ctrl+k then cuts "ond".
    Widget area = Make(false, "emacsArea", "first\nsecond", 9);
    Type(area, XK_p, {XK_Control_L});
    EXPECT_EQ(CursorOf(area), 3);
    Type(area, XK_n, {XK_Control_L});
    EXPECT_EQ(CursorOf(area), 9);
    Type(area, XK_k, {XK_Control_L});
    EXPECT_EQ(Value(area), "first\nsec");

    // Without the mode Ctrl+p keeps the widget set's meaning: no move to
    // the start.
    Widget plain = Make(true, "plainField", "one two", -1);
    Type(plain, XK_p, {XK_Control_L});
    EXPECT_GE(CursorOf(plain), 7);
}

// A key that types a control character leaves the text as it was; typed
// letters and line ends, and control bytes a program puts in, stay.
TEST(TextWidgets, TypedControlCharactersInsertNothing)
{
    Start();
    for (bool field : {true, false}) {
        Widget w = Make(field, field ? "ctlField" : "ctlArea", "Bob", -1);
        // With Control held these keys yield the bytes 0x01, 0x02, 0x1B and 0x1C.
        for (KeySym key : {XK_a, XK_b, XK_bracketleft, XK_backslash})
            Type(w, key, {XK_Control_L});
        EXPECT_EQ(Value(w), "Bob") << (field ? "field" : "area");
        // The x landing after "Bob" also shows that the control keys left the cursor at the end.
        Type(w, XK_x);
        EXPECT_EQ(Value(w), "Bobx");
        if (!field) {
            Type(w, XK_Return);
            EXPECT_EQ(Value(w), "Bobx\n");
        }
        TextSetString(w, "set\x01");
        EXPECT_EQ(Value(w), "set\x01");
        XtDestroyWidget(w);
    }
}

TEST(TextWidgets, OwnTranslationsOverrideAugmentOrReplace)
{
    Start();
    // Augmenting keeps the system's binding of the same event.
    Widget augmented = Make(true, "augField", "abc", -1);
    // Backspacing gives "ab"; the widget's own binding would have left "abc" and moved the cursor
    // to 0.
    Type(augmented, XK_Delete);
    EXPECT_EQ(Value(augmented), "ab");
    // Overriding wins over it (the directive in any letter case).
    Widget overridden = Make(true, "ovrField", "abc", -1);
    Type(overridden, XK_Delete);
    EXPECT_EQ(Value(overridden), "abc");
    EXPECT_EQ(CursorOf(overridden), 0);
    // Any other text replaces every binding: typing inserts nothing.
    Widget replaced = Make(true, "repField", "abc", -1);
    Type(replaced, XK_x);
    EXPECT_EQ(Value(replaced), "abc");
    Type(replaced, XK_Delete);
    EXPECT_EQ(CursorOf(replaced), 0);
}

static int Entries(const std::string& dir)
{
    int count = 0;
    // A directory that cannot be opened gives -1, so it can't pass for an empty one.
    DIR* d = opendir(dir.c_str());
    if (!d)
        return -1;
    while (dirent* entry = readdir(d))
        if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..")
            count++;
    closedir(d);
    return count;
}

TEST(TextWidgets, LongSlicesLeaveNoFileBehind)
{
    Start();
    // mkdtemp writes the real name over the X's, so this must be a writable array; rmdir uses the
    // same array at the end.
    char pattern[] = "/tmp/textwidgets.XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    std::string dir = pattern;
    std::string buffer;
    for (int i = 0; buffer.size() < 6000; i++)
        buffer += "line " + std::to_string(i) + " of the buffer\n";
    // The slice ends at 5500 inside a buffer of at least 6000 bytes, so no NUL follows it: a
    // setter that ignored the span's length would take in more text.
    std::string slice = buffer.substr(500, 5000);
    // A private empty directory, and one that does not exist (the text
    // then goes in in pieces).
    for (const std::string& tmp : {dir, dir + "/missing"}) {
        setenv("TMPDIR", tmp.c_str(), 1);
        for (bool field : {true, false}) {
            Widget w = Make(field, field ? "longField" : "longArea", "", 0);
            TextSetString(w, CharSpanC(buffer.data() + 500, 5000));
            EXPECT_EQ(Value(w), slice) << tmp << " field " << field;
            TextInsert(w, 3, CharSpanC(buffer.data() + 10, 2000));
            EXPECT_EQ(Value(w), slice.substr(0, 3) + buffer.substr(10, 2000) + slice.substr(3))
                << tmp << " field " << field;
            XtDestroyWidget(w);
        }
        // Counting in dir serves both passes, since a "missing" directory made on the way would
        // show up here as an entry.
        EXPECT_EQ(Entries(dir), 0);
    }
    unsetenv("TMPDIR");
    rmdir(pattern);
}

TEST(TextWidgets, LinesInAndOut)
{
    Start();
    // The empty line and the final line end yield no item, while a backslash before a line end
    // keeps "four" and "five" in one. Setting the three items back therefore gives a shorter text
    // than this one.
    Widget area = Make(false, "linesArea", "first\n\nthird\nfour \\\nfive\n", 0);
    StringListC lines;
    TextGetLines(area, lines);
    ASSERT_EQ(lines.count, 3u);
    EXPECT_STREQ(lines.data[0].data, "first");
    EXPECT_STREQ(lines.data[1].data, "third");
    EXPECT_STREQ(lines.data[2].data, "four \\\nfive");
    TextSetLines(area, lines);
    EXPECT_EQ(Value(area), "first\nthird\nfour \\\nfive");
}
