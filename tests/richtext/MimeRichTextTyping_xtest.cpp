// Typing through the X server: keys faked with XTEST go through the
// server, the translations and the input method into a shown widget, and
// the document that results is compared with golden text.  Also the keys
// that move the focus or must insert nothing.
// gtest first: the X headers define None.
#include <gtest/gtest.h>

#include "tests/richtext/DocText.h"
#include "tests/support/RichTextHost.h"

#include <Xm/Form.h>
#include <Xm/TextF.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <cctype>
#include <clocale>
#include <cstdlib>
#include <string>

namespace {

// Separate bits, so that several modifiers can be joined with | and held for one key.
enum Mods { NoMods = 0, Shift = 1, Ctrl = 2, Alt = 4 };

// Presses keys on the display and waits for an idle queue after each.
class Typist {
public:
    // Sends keys to whichever window has the server's focus, not to the target by itself. The
    // target must therefore be shown and Focus called before the first key; XSetInputFocus fails
    // with BadMatch on a window that is not viewable.
    explicit Typist(Widget target) : area(target), d(XtDisplay(target)) {}

    // Moves the pointer into the target and gives it the keyboard focus.
    void Focus()
    {
        Window child;
        int x, y;
        // XTEST moves the pointer in root coordinates, so a point 10 pixels inside the target is
        // translated first. The screen number -1 stands for the screen the pointer is on.
        XTranslateCoordinates(d, XtWindow(area), DefaultRootWindow(d), 10, 10, &x, &y, &child);
        XTestFakeMotionEvent(d, -1, x, y, 0);
        XSetInputFocus(d, XtWindow(area), RevertToParent, CurrentTime);
        Settle();
    }
    void Key(const char* name, int mods = NoMods, int times = 1)
    {
        for (int i = 0; i < times; ++i)
            Press(XStringToKeysym(name), mods);
    }
    // Letters, digits, blanks, "," and ".", upper case through Shift.
    void Text(const std::string& text)
    {
        for (char c : text) {
            // isupper and tolower are undefined for negative values other than EOF, hence the
            // unsigned char.
            unsigned char u = static_cast<unsigned char>(c);
            if (c == ' ')
                Press(XK_space, NoMods);
            else if (c == ',')
                Press(XK_comma, NoMods);
            else if (c == '.')
                Press(XK_period, NoMods);
            else
                Press(static_cast<KeySym>(std::tolower(u)), std::isupper(u) ? Shift : NoMods);
        }
    }

private:
    // Holds the modifiers down around the key and lets them go in reverse order, as a hand would.
    // Events are settled once the chord is complete, so the next key meets a document that has
    // taken in this one.
    void Press(KeySym sym, int mods)
    {
        if (mods & Shift)
            Fake(XK_Shift_L, true);
        if (mods & Ctrl)
            Fake(XK_Control_L, true);
        if (mods & Alt)
            Fake(XK_Alt_L, true);
        Fake(sym, true);
        Fake(sym, false);
        if (mods & Alt)
            Fake(XK_Alt_L, false);
        if (mods & Ctrl)
            Fake(XK_Control_L, false);
        if (mods & Shift)
            Fake(XK_Shift_L, false);
        Settle();
    }
    // The server is told a key, not a character: a keysym is turned into its keycode, and whether
    // Shift is down decides the case. That is why Text looks up "H" as "h" and adds Shift.
    void Fake(KeySym sym, bool down) { XTestFakeKeyEvent(d, XKeysymToKeycode(d, sym), down, 0); }
    void Settle()
    {
        // XSync makes the server work through the faked keys first, so that the events they cause
        // have reached this client when the queue is then run empty.
        XSync(d, False);
        SettleEvents(RichTextHost::App());
    }

    Widget area;
    Display* d;
};

// The runs as DocRuns gives them, each line led by its justification
// code and excerpt level when it has them ("d>" centred, "1>" quoted).
std::string Structure(const RichDocC& doc)
{
    // Walks the document's lines and the lines of the DocRuns text in step, which relies on one
    // line of output for each line of the document. For a centred line "ceXr" it puts out
    // "d>ceXr".
    std::string out;
    std::string runs = DocRuns(doc);
    size_t from = 0;
    for (TextLineC* line = doc.firstLine; line; line = line->next) {
        size_t end = runs.find('\n', from);
        const TextStateC& style = line->Run(0)->state;
        if (char j = TextStateC::Last(style.justification))
            out += std::string(1, j) + ">";
        if (style.excerptLevel)
            out += std::to_string(style.excerptLevel) + ">";
        // The newline is copied along with its line. The last line has none, so find gives npos
        // and the rest of the text is taken; from then wraps to 0, which no longer matters as the
        // walk ends there.
        out += runs.substr(from, end == std::string::npos ? std::string::npos : end - from + 1);
        from = end + 1;
    }
    return out;
}

std::string Enriched(MimeRichTextC* w)
{
    StringC out;
    w->GetString(out, RichForm::Enriched);
    return Str(out);
}

class MimeRichTextTyping : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RichTextHost::AddResources({"*timerOk: False"}); }
};

TEST_F(MimeRichTextTyping, StylesJustifyDeleteUndoAndSelectionReplaceGiveTheGoldens)
{
    Arg a[2];
    XtSetArg(a[0], const_cast<char*>("rows"), 24);
    XtSetArg(a[1], const_cast<char*>("columns"), 80);
    RichTextHost host("typed", a, 2);
    MimeRichTextC* w = host.widget;
    w->SetTextType(RichTextType::Enriched);
    host.Show();
    Typist keys(w->TextArea());
    keys.Focus();
    keys.Text("Hello");
    keys.Key("b", Ctrl);
    keys.Text("bold");
    keys.Key("p", Ctrl);
    keys.Text(" plain");
    keys.Key("Return");
    keys.Key("equal", Ctrl);
    keys.Text("centred");
    // Three BackSpaces leave "cent". Undo brings back the last one deleted, giving "centr" with
    // the cursor still before the "r". Two steps left with Shift select "nt", and typing "X"
    // replaces them: "ceXr".
    keys.Key("BackSpace", NoMods, 3);
    keys.Key("z", Ctrl);
    keys.Key("Left", Shift, 2);
    keys.Text("X");

    const char* structure = "Hello|b:bold| plain\nd>ceXr";
    const char* enriched = "Hello<Bold>bold</Bold> plain\n\n<Center>ceXr</Center>";
    EXPECT_EQ(Structure(*w->priv), structure);
    EXPECT_EQ(Enriched(w), enriched);
    // Loading the written text and writing it again must give the same markup, so nothing is lost
    // or added on the way.
    w->SetString(CharSpanC(enriched));
    EXPECT_EQ(Enriched(w), enriched) << "the golden reads back as written";
}

TEST_F(MimeRichTextTyping, EscapeCtrlSpaceAndCtrlCInsertNothingReturnEndsAnExcerpt)
{
    RichTextHost host("keys");
    MimeRichTextC* w = host.widget;
    w->SetTextType(RichTextType::Enriched);
    w->SetString(CharSpanC("<excerpt>quoted</excerpt>"));
    host.Show();
    RichScreenP* p = w->priv;
    // Offset 6 is the end of "quoted", so Return is pressed at the end of the excerpt and the new
    // line is expected without the "1>".
    p->cursor = TextPosC(p->firstLine, 0, 6);
    Typist keys(w->TextArea());
    keys.Focus();
    keys.Key("Escape");
    keys.Key("space", Ctrl);
    keys.Key("c", Ctrl);
    EXPECT_EQ(Structure(*p), "1>quoted|");
    keys.Key("Return");
    keys.Text("new");
    EXPECT_EQ(Structure(*p), "1>quoted\nnew");
}

// A form holding the widget with tab traversal and a text field after it.
class TraversalHost {
public:
    TraversalHost()
    {
        shell = XtAppCreateShell("traverse", "Quorvel", topLevelShellWidgetClass,
                                 RichTextHost::GetDisplay(), nullptr, 0);
        form = XmCreateForm(shell, const_cast<char*>("form"), nullptr, 0);
        // Comes before the widget is created, because tabTraverses is read at that point; the name
        // "pane" keeps it to this one widget.
        RichTextHost::AddResources({"*pane.tabTraverses: True"});
        Arg a[2];
        XtSetArg(a[0], const_cast<char*>("rows"), 4);
        XtSetArg(a[1], const_cast<char*>("columns"), 20);
        text = new MimeRichTextC(form, "pane", a, 2);
        XtVaSetValues(text->MainWidget(), XmNtopAttachment, XmATTACH_FORM, XmNleftAttachment,
                      XmATTACH_FORM, nullptr);
        XtManageChild(text->MainWidget());
        field = XmCreateTextField(form, const_cast<char*>("field"), nullptr, 0);
        XtVaSetValues(field, XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget, text->MainWidget(),
                      nullptr);
        XtManageChild(field);
        XtManageChild(form);
        XtRealizeWidget(shell);
        // Waits until the widget reports itself realized, for at most 200 rounds of 5 ms, since
        // Typist needs its window.
        for (int i = 0; i < 200 && !text->priv->realized; ++i)
            RunEventsFor(RichTextHost::App(), 5);
        SettleEvents(RichTextHost::App());
    }
    ~TraversalHost()
    {
        // The C++ object goes first, while the widgets under the shell still exist. The events are
        // then run so that what the destruction left in the queue is dealt with before the next
        // test.
        delete text;
        XtDestroyWidget(shell);
        SettleEvents(RichTextHost::App());
    }
    Widget shell, form, field;
    MimeRichTextC* text;
};

TEST_F(MimeRichTextTyping, TabWithTabTraversalMovesTheFocusInsteadOfTyping)
{
    TraversalHost host;
    Typist keys(host.text->TextArea());
    keys.Focus();
    // The server's focus alone does not tell Motif which widget in the shell is active, and Tab
    // moves on from that widget. The ASSERT_EQ on XmGetFocusWidget makes sure of this starting
    // point, and the typed "a" shows that keys do arrive.
    XmProcessTraversal(host.text->TextArea(), XmTRAVERSE_CURRENT);
    keys.Text("a");
    ASSERT_EQ(DocText(*host.text->priv), "a");
    ASSERT_EQ(XmGetFocusWidget(host.shell), host.text->TextArea());
    keys.Key("Tab");
    EXPECT_EQ(DocText(*host.text->priv), "a") << "no tab typed";
    EXPECT_EQ(XmGetFocusWidget(host.shell), host.field);
}

TEST_F(MimeRichTextTyping, AnEditedDocumentIsDrawnWithItsStylesJustificationAndGraphic)
{
    Arg a[2];
    XtSetArg(a[0], const_cast<char*>("rows"), 12);
    XtSetArg(a[1], const_cast<char*>("columns"), 50);
    RichTextHost host("edited", a, 2);
    MimeRichTextC* w = host.widget;
    w->SetTextType(RichTextType::Enriched);
    host.Show();
    RichScreenP* p = w->priv;
    Typist keys(w->TextArea());
    keys.Focus();
    keys.Key("equal", Ctrl);
    keys.Key("period", Ctrl);
    keys.Key("b", Ctrl);
    keys.Text("Quarterly Notes");
    keys.Key("Return");
    keys.Key("p", Ctrl);
    keys.Key("bracketleft", Ctrl);
    keys.Text("Plain text, then ");
    keys.Key("i", Ctrl);
    keys.Text("italic");
    keys.Key("p", Ctrl);
    keys.Text(" and ");
    keys.Key("minus", Ctrl);
    keys.Text("underlined");
    keys.Key("p", Ctrl);
    keys.Text(" words.");
    keys.Key("Return");
    keys.Key("bracketright", Ctrl);
    keys.Text("Right aligned");
    keys.Key("Return");
    keys.Key("bracketleft", Ctrl);
    keys.Key("period", Alt);
    keys.Text("A quoted line");
    keys.Key("Return");
    keys.Text("A graphic ");
    // Not deleted here, and still read after the insert to find where it was drawn.
    auto* box = new BoxGraphic;
    box->area = w->TextArea();
    w->InsertGraphic(box);
    keys.Text(" after it.");

    // Justification carries over to the next line on Return, while the excerpt level does not: the
    // line after the quoted one has "a>" but no "1>". The graphic is a run of its own, shown as
    // "@".
    EXPECT_EQ(Structure(*p), "d>fb:Quarterly Notes\n"
                             "a>Plain text, then |c:italic| and |underlined| words.\n"
                             "b>Right aligned\n"
                             "a>1>A quoted line\n"
                             "a>A graphic |@| after it.");
    // With QRV_SHOTS set to a directory, a picture of the screen is saved there for looking at;
    // the checks do not depend on it.
    if (const char* dir = std::getenv("QRV_SHOTS"))
        std::system((std::string("import -window root ") + dir + "/richedited.png").c_str());
    ASSERT_TRUE(box->mapped);
    // The box keeps document coordinates, so the scroll offsets come off, and 5 pixels inward
    // lands within it.
    EXPECT_EQ(host.Pixel(box->left + 5 - p->scrollX, box->top + 5 - p->scrollY), w->Foreground());
    SoftLineC* title = p->softLines.Of(p->firstLine).first;
    SoftLineC* right = p->softLines.Of(p->firstLine->next->next).first;
    int margin = p->marginWidth;
    EXPECT_GT(title->x, margin + 20) << "the title is centred";
    EXPECT_GT(right->x, title->x) << "flush right starts further right";
}

// Keys of characters beyond ASCII, each put on a spare key as a keyboard
// layout would, arrive in the document as their UTF-8 characters when the
// program runs in a UTF-8 locale.
TEST_F(MimeRichTextTyping, KeysBeyondAsciiTypeTheirCharacters)
{
    // The locale and its modifiers are set before the host exists, because an input method is
    // opened for the locale in force at that moment.
    if (!setlocale(LC_CTYPE, "C.UTF-8"))
        GTEST_SKIP() << "no C.UTF-8 locale";
    XSetLocaleModifiers("");
    RichTextHost host("utf8typed");
    MimeRichTextC* w = host.widget;
    host.Show();
    Display* d = RichTextHost::GetDisplay();
    int low = 0, high = 0;
    XDisplayKeycodes(d, &low, &high);
    int perCode = 0;
    KeySym* map = XGetKeyboardMapping(d, static_cast<KeyCode>(low), high - low + 1, &perCode);
    KeyCode spare = 0;
    // Searches down from the highest keycode for one whose first keysym is NoSymbol. The table
    // holds perCode entries for each keycode, beginning at low, hence the index.
    for (int code = high; code >= low && !spare; --code)
        if (map[(code - low) * perCode] == NoSymbol)
            spare = static_cast<KeyCode>(code);
    XFree(map);
    ASSERT_NE(spare, 0);
    Typist keys(w->TextArea());
    keys.Focus();
    // e acute, the euro sign, Cyrillic zhe and U+2615, a keysym of its own.
    for (KeySym sym :
         {KeySym(XK_eacute), KeySym(XK_EuroSign), KeySym(XK_Cyrillic_zhe), KeySym(0x1002615)}) {
        KeySym one[1] = {sym};
        // The new mapping is announced with a MappingNotify. Events are settled before the key is
        // pressed, as the key would otherwise be looked up in the old table. 0x1002615 is
        // 0x1000000 plus the code point 2615.
        XChangeKeyboardMapping(d, spare, 1, one, 1);
        XSync(d, False);
        SettleEvents(RichTextHost::App());
        XTestFakeKeyEvent(d, spare, True, 0);
        XTestFakeKeyEvent(d, spare, False, 0);
        XSync(d, False);
        SettleEvents(RichTextHost::App());
    }
    // The mapping belongs to the server and outlasts this test, so the spare key is emptied again.
    KeySym none[1] = {NoSymbol};
    XChangeKeyboardMapping(d, spare, 1, none, 1);
    XSync(d, False);
    EXPECT_EQ(DocText(*w->priv), "\xc3\xa9\xe2\x82\xac\xd0\xb6\xe2\x98\x95");
    // The locale holds for the whole process, so it is put back to "C" for the tests that follow.
    setlocale(LC_CTYPE, "C");
}

}  // namespace
