// Owning PRIMARY, answering other clients, losing the selection, pasting
// from an outside owner and between widgets, and the click counting of
// pointer selection.  The other client is a second Xlib connection.
// gtest first: the X headers define None.
#include <gtest/gtest.h>

#include "richtext/RichWriterC.h"
#include "tests/support/RichTextHost.h"

#include <Xm/CutPaste.h>
#include <X11/Xatom.h>

#include <cstdio>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// A second X client with one window, driven while the widget's events run.
class OtherClient {
public:
    // Opens its own connection to the same server, so requests and answers really cross it.
    // PropertyChangeMask is selected for ServerTime, which waits for a PropertyNotify; the
    // selection events need no mask, as the server delivers them to the owner or requestor
    // regardless.
    OtherClient()
    {
        display = XOpenDisplay(DisplayString(RichTextHost::GetDisplay()));
        window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
        XSelectInput(display, window, PropertyChangeMask);
        property = XInternAtom(display, "QRV_TEST_VALUE", False);
    }
    ~OtherClient()
    {
        XDestroyWindow(display, window);
        XCloseDisplay(display);
    }

    // The server's time now.
    Time ServerTime()
    {
        // Appending zero bytes leaves the property's contents as they are but still makes the
        // server send a PropertyNotify, and that event carries a server timestamp. XWindowEvent
        // flushes the request and blocks until such an event is there.
        XChangeProperty(display, window, property, XA_STRING, 8, PropModeAppend, nullptr, 0);
        XEvent e;
        XWindowEvent(display, window, PropertyChangeMask, &e);
        return e.xproperty.time;
    }

    // Asks the PRIMARY owner for target; false when refused.
    bool Convert(const char* target, std::string& bytes, Atom& type)
    {
        // The owner is a widget in this same process, so waiting in a blocking call would hang:
        // the widget could not run to answer. Instead its events are run in slices of 5 ms between
        // looks at this connection's queue, up to 400 times or about 2 seconds. Running out of
        // rounds gives false, just as a refusal does.
        XConvertSelection(display, XA_PRIMARY, XInternAtom(display, target, False), property,
                          window, CurrentTime);
        XFlush(display);
        for (int i = 0; i < 400; ++i) {
            RunEventsFor(RichTextHost::App(), 5);
            XEvent e;
            while (XCheckTypedWindowEvent(display, window, SelectionNotify, &e)) {
                // A SelectionNotify whose property is None is the owner's way to refuse the
                // target.
                if (e.xselection.property == 0)
                    return false;
                return Read(bytes, type);
            }
        }
        return false;
    }

    // Atoms of a TARGETS answer, by name.
    std::vector<std::string> Targets()
    {
        std::string bytes;
        Atom type = 0;
        std::vector<std::string> names;
        if (!Convert("TARGETS", bytes, type) || type != XA_ATOM)
            return names;
        // Xlib hands out format 32 data as an array of long, even where long has 64 bits. The
        // bytes from Read are therefore counted in units of sizeof(long), not 4.
        const long* atoms = reinterpret_cast<const long*>(bytes.data());
        for (size_t i = 0; i < bytes.size() / sizeof(long); ++i) {
            char* name = XGetAtomName(display, static_cast<Atom>(atoms[i]));
            names.push_back(name);
            XFree(name);
        }
        return names;
    }

    // With asUtf8 the text is offered as UTF8_STRING, and STRING gets a
    // text that shows which one was taken.
    void TakePrimary(const std::string& text, bool asUtf8 = false)
    {
        // The text and its form are set before the claim, so a request that arrives right after it
        // finds the new values.
        served = text;
        servesUtf8 = asUtf8;
        // The server ignores a claim whose time lies before the selection's last change or after
        // its own clock, hence a timestamp from the server. A successful claim sends the former
        // owner a SelectionClear, which is how a widget learns that it lost PRIMARY.
        XSetSelectionOwner(display, XA_PRIMARY, window, ServerTime());
        XFlush(display);
    }

    // Runs both sides for ms, answering STRING and TARGETS requests.
    void Serve(int ms)
    {
        // Works in whole rounds of 5 ms, so ms below 5 does nothing. In each round the widget runs
        // first, and the requests it has sent by then are answered straight after.
        for (int i = 0; i < ms / 5; ++i) {
            RunEventsFor(RichTextHost::App(), 5);
            XEvent e;
            while (XCheckTypedEvent(display, SelectionRequest, &e))
                Answer(e.xselectionrequest);
        }
    }
    // Serves until done() holds: a transfer takes several rounds, which a
    // loaded machine can stretch far beyond any fixed wait.
    template <class Done>
    void ServeUntil(Done done)
    {
        // Tests done() before each round and gives up after 4000 of them, about 20 seconds. Giving
        // up is not reported, so a caller has to check its condition again afterwards.
        for (int i = 0; i < 4000 && !done(); ++i)
            Serve(5);
    }

    Display* display;
    Window window;

private:
    // Fetches the answer that the owner stored on this window, as raw bytes with their type, and
    // deletes the property. Without the deletion a left-over answer of another type would make the
    // append in ServerTime a BadMatch error, as that appends XA_STRING.
    bool Read(std::string& bytes, Atom& type)
    {
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        // The length is counted in 32-bit units, so 1 << 20 allows 4 MB in one read.
        XGetWindowProperty(display, window, property, 0, 1 << 20, True, AnyPropertyType, &type,
                           &format, &count, &after, &data);
        // Items of format 32 lie in memory as longs, those of format 8 and 16 in one and two
        // bytes. Three atoms thus make 3 * sizeof(long) bytes.
        size_t unit = format == 32 ? sizeof(long) : static_cast<size_t>(format / 8);
        bytes.assign(reinterpret_cast<char*>(data), count * unit);
        XFree(data);
        return true;
    }

    // Plays the owner's part of a selection transfer: the data is written to the requestor's
    // property first and the SelectionNotify is sent after it, because the requestor reads the
    // property as soon as the event arrives. The reply repeats the request's fields so that the
    // requestor can match it to what it asked.
    void Answer(const XSelectionRequestEvent& r)
    {
        XSelectionEvent reply = {};
        reply.type = SelectionNotify;
        reply.requestor = r.requestor;
        reply.selection = r.selection;
        reply.target = r.target;
        reply.time = r.time;
        reply.property = r.property;
        Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
        if (r.target == XInternAtom(display, "TARGETS", False)) {
            // Atoms are passed as longs because that is what XChangeProperty expects for format
            // 32. STRING stands first, so a count of 1 leaves UTF8_STRING out of the offer.
            long atoms[] = {static_cast<long>(XA_STRING), static_cast<long>(utf8)};
            XChangeProperty(display, r.requestor, r.property, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<unsigned char*>(atoms), servesUtf8 ? 2 : 1);
        } else if (r.target == XA_STRING || (servesUtf8 && r.target == utf8)) {
            std::string value = servesUtf8 && r.target == XA_STRING ? "STRING taken" : served;
            XChangeProperty(display, r.requestor, r.property, r.target, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(value.data()),
                            static_cast<int>(value.size()));
        } else {
            // None in place of the property tells the requestor that this target is not served, so
            // it need not wait for data.
            reply.property = 0;
        }
        // With an event mask of 0 the event goes to the client that created the requestor window,
        // whatever that client has selected for.
        XSendEvent(display, r.requestor, False, 0, reinterpret_cast<XEvent*>(&reply));
        XFlush(display);
    }

    Atom property;
    std::string served;
    bool servesUtf8 = false;
};

// The clipboard's current STRING item, "(none)" when it holds none.
std::string ClipboardText(Widget w)
{
    Display* d = XtDisplay(w);
    unsigned long length = 0;
    if (XmClipboardInquireLength(d, XtWindow(w), const_cast<char*>("STRING"), &length) !=
            ClipboardSuccess ||
        length == 0)
        return "(none)";
    // The length was asked for first to size the buffer, which is filled with zero bytes.
    std::string bytes(length, '\0');
    unsigned long got = 0;
    long id = 0;
    XmClipboardRetrieve(d, XtWindow(w), const_cast<char*>("STRING"), &bytes[0], length, &got, &id);
    // Going through c_str() ends the text at the first zero byte, so a terminator stored with the
    // item would not show here. Whether one is stored is checked through XclipClipboard, which
    // keeps the bytes as they come.
    return std::string(bytes.c_str());
}

// What xclip, another program, reads from the CLIPBOARD in the target's
// form; the widget's events run while it waits for the answer.
std::string XclipClipboard(const char* target)
{
    std::string command = std::string("xclip -o -selection clipboard -t ") + target;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return "(no xclip)";
    int fd = fileno(pipe);
    // xclip may be waiting for an answer from this very process, so a blocking read would leave
    // both waiting for each other. With O_NONBLOCK the read returns at once and the widget's
    // events get their turn between reads.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    std::string bytes;
    for (int i = 0; i < 4000; ++i) {
        RunEventsFor(RichTextHost::App(), 5);
        char block[4096];
        // Three outcomes: bytes are collected, 0 means that xclip has closed its end and the
        // output is complete, and -1, as when nothing is there yet, leads to another round.
        ssize_t n = read(fd, block, sizeof block);
        if (n > 0)
            bytes.append(block, static_cast<size_t>(n));
        else if (n == 0)
            break;
    }
    pclose(pipe);
    return bytes;
}

// Each test gets a fresh OtherClient, while the resources are set once for the suite. Timers are
// turned off there; the drag scrolling test turns them on again for its own widget by name.
class MimeRichTextSelection : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        RichTextHost::AddResources({"*timerOk: False", "*rowCount: 6", "*columnCount: 30"});
    }

    // Selects everything of the widget's document and claims it.
    static void SelectAll(MimeRichTextC* w, Time when)
    {
        // The end position is the end of the last run of the last line, so the selection covers
        // documents of several lines and styles. No real event precedes the claim, so a server
        // timestamp is put into lastEventTime before OwnSelection is called.
        RichScreenP* p = w->priv;
        TextPosC last(p->lastLine, p->lastLine->LastIndex(), p->lastLine->LastRun()->End());
        w->SetSelection(TextPosC(p->firstLine, 0, 0), last);
        p->sel.lastEventTime = when;
        w->OwnSelection();
    }

    // Runs an action of the widget with a button event at (x, y).
    static void Button(MimeRichTextC* w, const char* action, int type, int x, int y, Time when)
    {
        // The event is built here and handed straight to the action, without passing through the
        // server or the translations. Fields not set below stay zero.
        XEvent e = {};
        e.xbutton.type = type;
        e.xbutton.display = RichTextHost::GetDisplay();
        e.xbutton.window = XtWindow(w->TextArea());
        e.xbutton.x = x;
        e.xbutton.y = y;
        e.xbutton.time = when;
        // A motion event has the same layout as a button event up to the state, but then holds
        // is_hint where the button would be. The 0 reads there as NotifyNormal; Button1 could pass
        // for a hint.
        e.xbutton.button = type == MotionNotify ? 0 : Button1;
        XtCallActionProc(w->TextArea(), action, &e, nullptr, 0);
    }

    // Pastes PRIMARY, held by the other client, into the widget "ab" and
    // serves the request until the text has grown; the plain text then.
    std::string PasteFromOther(MimeRichTextC* w)
    {
        // The action starts the request and the text arrives later, through events. Growth beyond
        // the 2 characters of "ab" is the sign that it came; if it does not, "ab" itself is
        // returned and the caller's comparison fails.
        XtCallActionProc(w->TextArea(), "MimeRichTextC-paste", nullptr, nullptr, 0);
        StringC plain;
        other.ServeUntil([&] {
            plain = "";
            w->GetString(plain, RichForm::Plain);
            return plain.length > 2;
        });
        return std::string(plain.data, plain.length);
    }

    OtherClient other;
};

TEST_F(MimeRichTextSelection, OtherClientsGetEachFormAndLosingClearsTheHighlight)
{
    RichTextHost host("own");
    host.widget->SetTextType(RichTextType::Enriched);
    // The literal is split before the "e" because a hex escape takes in the hex digits that follow
    // it: \x9fe would be read as one number too large for a char.
    host.widget->SetString("<bold>abc</bold> Gr\xc3\xbc\xc3\x9f" "e \xe2\x98\x95");
    host.Show();
    SelectAll(host.widget, other.ServerTime());
    ASSERT_TRUE(host.widget->priv->hasSelection);

    std::vector<std::string> targets = other.Targets();
    // Comparing whole vectors fixes the order of the targets as well as their names.
    EXPECT_EQ(targets, (std::vector<std::string>{"UTF8_STRING", "STRING", "TEXT", "COMPOUND_TEXT",
                                                 "MimeEnrichedText"}));

    // UTF8_STRING carries every character; STRING and its kin are Latin-1.
    struct {
        // Type is kept apart from target because the two can differ: TEXT is answered as STRING.
        // In the Latin-1 forms c3 bc becomes fc and c3 9f becomes df, while U+2615 has no Latin-1
        // code and turns into "?".
        const char* target;
        const char* type;
        const char* bytes;
    } const cases[] = {
        {"UTF8_STRING", "UTF8_STRING", "abc Gr\xc3\xbc\xc3\x9f" "e \xe2\x98\x95"},
        {"STRING", "STRING", "abc Gr\xfc\xdf" "e ?"},
        {"TEXT", "STRING", "abc Gr\xfc\xdf" "e ?"},
        {"COMPOUND_TEXT", "COMPOUND_TEXT", "abc Gr\xfc\xdf" "e ?"},
        {"MimeEnrichedText", "MimeEnrichedText",
         "<Bold>abc</Bold> Gr\xc3\xbc\xc3\x9f" "e \xe2\x98\x95"}};
    for (const auto& c : cases) {
        std::string bytes;
        Atom type = 0;
        ASSERT_TRUE(other.Convert(c.target, bytes, type)) << c.target;
        char* name = XGetAtomName(other.display, type);
        EXPECT_STREQ(name, c.type) << c.target;
        XFree(name);
        EXPECT_EQ(bytes, c.bytes) << c.target;
    }

    other.TakePrimary("outside");
    // The flag falls once the widget has handled its SelectionClear, so its events have to run
    // before the check.
    other.ServeUntil([&] { return !host.widget->priv->hasSelection; });
    EXPECT_FALSE(host.widget->priv->hasSelection);
}

// No copy action is run here: claiming the selection is enough to fill the clipboard. The
// comparison covers the full byte string, so a zero byte at the end would make it fail.
TEST_F(MimeRichTextSelection, OtherProgramsReadTheClipboardWithoutATerminator)
{
    RichTextHost host("clip");
    host.widget->SetTextType(RichTextType::Enriched);
    host.widget->SetString("<bold>abc</bold> Gr\xc3\xbc\xc3\x9f" "e");
    host.Show();
    SelectAll(host.widget, other.ServerTime());
    ASSERT_TRUE(host.widget->priv->hasSelection);

    EXPECT_EQ(XclipClipboard("UTF8_STRING"), "abc Gr\xc3\xbc\xc3\x9f" "e");
    EXPECT_EQ(XclipClipboard("STRING"), "abc Gr\xfc\xdf" "e");
    EXPECT_EQ(XclipClipboard("MimeEnrichedText"), "<Bold>abc</Bold> Gr\xc3\xbc\xc3\x9f" "e");
}

TEST_F(MimeRichTextSelection, DeleteSelectionGivesTheClipboardBackCutKeepsTheText)
{
    RichTextHost host("cut");
    host.widget->SetString("alpha beta gamma");
    host.Show();
    MimeRichTextC* w = host.widget;
    RichScreenP* p = w->priv;
    Widget area = w->TextArea();
    // Selects the characters from offset from up to but not including to, in the first run of the
    // first line. In "alpha beta gamma", 6 to 11 is "beta " with its blank.
    auto select = [&](int from, int to) {
        w->SetSelection(TextPosC(p->firstLine, 0, from), TextPosC(p->firstLine, 0, to));
        p->sel.lastEventTime = other.ServerTime();
        w->OwnSelection();
        p->cursor = TextPosC(p->firstLine, 0, to);
    };
    auto text = [&] {
        StringC plain;
        w->GetString(plain, RichForm::Plain);
        return std::string(plain.data ? plain.data : "");
    };
    // Two selections in a row build the history that the deletion needs: "alpha" goes into the
    // clipboard, "beta " takes its place, and deleting "beta " has to bring "alpha" back.
    select(0, 5);
    ASSERT_EQ(ClipboardText(area), "alpha");
    select(6, 11);
    ASSERT_EQ(ClipboardText(area), "beta ");
    XtCallActionProc(area, "MimeRichTextC-delete-selection", nullptr, nullptr, 0);
    EXPECT_EQ(text(), "alpha gamma");
    EXPECT_EQ(ClipboardText(area), "alpha") << "as before the selection was made";

    // Without a selection, and on a read-only widget, delete-selection
    // removes nothing and leaves the clipboard alone.
    XtCallActionProc(area, "MimeRichTextC-delete-selection", nullptr, nullptr, 0);
    EXPECT_EQ(ClipboardText(area), "alpha");
    // After the deletion the text is "alpha gamma", so 6 to 11 is now "gamma". It is selected
    // while the widget is still editable, which puts it in the clipboard; the refused deletion
    // must then leave it there and not go back to "alpha".
    select(6, 11);
    w->SetEditable(false);
    XtCallActionProc(area, "MimeRichTextC-delete-selection", nullptr, nullptr, 0);
    EXPECT_EQ(text(), "alpha gamma");
    EXPECT_EQ(ClipboardText(area), "gamma");
    w->SetEditable(true);

    select(0, 6);
    XtCallActionProc(area, "MimeRichTextC-cut-selection", nullptr, nullptr, 0);
    EXPECT_EQ(text(), "gamma");
    EXPECT_EQ(ClipboardText(area), "alpha ") << "a cut leaves the text in the clipboard";
}

TEST_F(MimeRichTextSelection, PasteFromAnOutsideOwnerGoesInAtTheCursor)
{
    for (RichTextType type : {RichTextType::Plain, RichTextType::Enriched}) {
        RichTextHost host("pasteIn");
        host.widget->SetTextType(type);
        host.widget->SetString("ab");
        host.Show();
        RichScreenP* p = host.widget->priv;
        p->cursor.Set(p->firstLine, 0, 1);
        // The text holds characters that are markup in enriched text. They have to arrive as plain
        // characters in both text types, between the "a" and the "b" where the cursor stands.
        other.TakePrimary("<x>&y");
        EXPECT_EQ(PasteFromOther(host.widget), "a<x>&yb") << static_cast<int>(type);
    }
}

TEST_F(MimeRichTextSelection, PastedTextFromAnotherProgramKeepsItsCharacters)
{
    // Other programs send STRING as Latin-1; UTF-8 that arrives as STRING
    // stays as it is.  UTF8_STRING is taken where offered, an invalid byte
    // in it becoming U+FFFD.
    struct CaseC {
        // An e9 followed by a blank cannot be UTF-8, so the first row expects Latin-1 and gets c3
        // a9. The second row rules out a double conversion, which would turn c3 a9 into c3 83 c2
        // a9. Some expected texts are split before the "b" because it is a hex digit too.
        const char* offered;
        bool asUtf8;
        const char* shown;
    } cases[] = {
        {"caf\xe9 \xbd", false, "acaf\xc3\xa9 \xc2\xbd" "b"},
        {"caf\xc3\xa9", false, "acaf\xc3\xa9" "b"},
        {"caf\xc3\xa9 \xe2\x98\x95", true, "acaf\xc3\xa9 \xe2\x98\x95" "b"},
        {"x\xff", true, "ax\xef\xbf\xbd" "b"},
    };
    for (const CaseC& c : cases) {
        RichTextHost host("pasteLatin1");
        host.widget->SetString("ab");
        host.Show();
        RichScreenP* p = host.widget->priv;
        p->cursor.Set(p->firstLine, 0, 1);
        // Where UTF-8 is offered, a widget that asked for STRING would receive "STRING taken" and
        // fail the comparison.
        other.TakePrimary(c.offered, c.asUtf8);
        EXPECT_EQ(PasteFromOther(host.widget), c.shown) << c.offered;
    }
}

TEST_F(MimeRichTextSelection, PasteBetweenWidgetsKeepsStylesOnlyWhereEnriched)
{
    RichTextHost a("source");
    a.widget->SetTextType(RichTextType::Enriched);
    a.widget->SetString("plain <bold>bold</bold> <italic>it</italic>\n\nnext");
    a.Show();
    RichTextHost b("richTarget");
    b.widget->SetTextType(RichTextType::Enriched);
    b.Show();
    RichTextHost c("plainTarget");
    c.Show();
    SelectAll(a.widget, other.ServerTime());

    XtCallActionProc(b.widget->TextArea(), "MimeRichTextC-paste", nullptr, nullptr, 0);
    XtCallActionProc(c.widget->TextArea(), "MimeRichTextC-paste", nullptr, nullptr, 0);
    // The other client owns nothing here; ServeUntil merely runs the events of the three widgets,
    // which share one application context. Both pastes are awaited together, since either may
    // finish first.
    other.ServeUntil([&] {
        StringC inB, inC;
        b.widget->GetString(inB, RichForm::Plain);
        c.widget->GetString(inC, RichForm::Plain);
        return inB.length > 1 && inC.length > 1;
    });
    StringC fromA, fromB, plainA, plainC;
    a.widget->GetString(fromA, RichForm::Enriched);
    b.widget->GetString(fromB, RichForm::Enriched);
    // The enriched target must reproduce the markup of the source exactly, while the plain one is
    // compared with the source's plain form.
    EXPECT_STREQ(fromB.data, fromA.data);
    a.widget->GetString(plainA, RichForm::Plain);
    c.widget->GetString(plainC, RichForm::Plain);
    EXPECT_STREQ(plainC.data, plainA.data);
}

TEST_F(MimeRichTextSelection, ClicksCountToWordLineEverythingAndBack)
{
    RichTextHost host("clicks");
    host.widget->SetString("x foo_bar.baz y\nsecond line");
    host.Show();
    RichScreenP* p = host.widget->priv;
    // Where the "o" of "foo" is drawn.
    ScreenPosC o(p->softLines, TextPosC(p->firstLine, 0, 3));
    // Positions on soft lines are document coordinates, so the scroll offsets are taken off to get
    // window coordinates. The 2 pixels move the click off the edge and into the character.
    int x = o.x - p->scrollX + 2;
    int y = o.softLine->y - p->scrollY + 2;
    Time t = other.ServerTime();
    // The clicks below carry times from t to t + 9. The pause lets the server's clock pass them,
    // as a claim with a time still in the future would be ignored.
    usleep(50000);
    // Clicks 2 ms apart count up: nothing, the word, the line, the whole document, and then
    // nothing again. The word shows that "_" belongs to a word and "." ends it.
    const char* const expected[] = {"", "foo_bar", "x foo_bar.baz y",
                                    "x foo_bar.baz y\nsecond line", ""};
    for (int click = 0; click < 5; ++click) {
        Button(host.widget, "MimeRichTextC-select-begin", ButtonPress, x, y, t + click * 2);
        Button(host.widget, "MimeRichTextC-select-end", ButtonRelease, x, y, t + click * 2 + 1);
        StringC selected;
        RichWriterC(*p).GetSelection(selected, RichForm::Plain);
        EXPECT_STREQ(selected.length ? selected.data : "", expected[click])
            << "click " << click + 1;
    }
    EXPECT_FALSE(p->hasSelection);
    EXPECT_EQ(p->cursor.run, 0);
    // The fifth click has to leave the cursor near where it was made; 12 pixels allow for its
    // landing on a neighbouring character boundary.
    EXPECT_NEAR(ScreenPosC(p->softLines, p->cursor).x, o.x, 12);
}

// Reads the selected text out of the document itself, without a selection request, so it works
// whoever owns PRIMARY.
std::string Selected(MimeRichTextC* w)
{
    StringC text;
    RichWriterC(*w->priv).GetSelection(text, RichForm::Plain);
    return text.length ? text.data : "";
}

// Calls the action by name with a made-up key event, so key bindings play no part in the result.
void Key(MimeRichTextC* w, const char* action)
{
    XEvent e = {};
    e.xkey.type = KeyPress;
    e.xkey.display = RichTextHost::GetDisplay();
    e.xkey.window = XtWindow(w->TextArea());
    e.xkey.time = CurrentTime;
    XtCallActionProc(w->TextArea(), (std::string("MimeRichTextC-") + action).c_str(), &e, nullptr,
                     0);
}

TEST_F(MimeRichTextSelection, KeyboardSelectionsAtDocumentEndsRunEndsAndWords)
{
    RichTextHost host("keys");
    host.widget->SetTextType(RichTextType::Enriched);
    host.widget->SetString("ab<bold>cd</bold> def\n\nxyz");
    host.Show();
    RichScreenP* p = host.widget->priv;
    TextPosC start(p->firstLine, 0, 0);
    TextPosC end(p->lastLine, p->lastLine->LastIndex(), p->lastLine->LastRun()->End());

    // Each row starts from an empty selection at a position and runs its actions in turn. At the
    // two ends, movements outward must select nothing. Offset 2 is the end of run "ab", where one
    // step right has to cross into the bold run and give "c"; a word likewise spans both runs, as
    // "abcd " does.
    const struct {
        TextPosC at;
        std::vector<const char*> actions;
        const char* selected;
    } cases[] = {
        {start,
         {"select-left-char", "select-left-word", "select-file-beg", "select-line-beg",
          "select-up-line"},
         ""},
        {end,
         {"select-right-char", "select-right-word", "select-file-end", "select-line-end",
          "select-down-line"},
         ""},
        {TextPosC(p->firstLine, 0, 2), {"select-right-char"}, "c"},
        {start, {"select-right-word"}, "abcd "},
        {start, {"select-right-word", "select-right-word"}, "abcd def\n"},
        {start, {"select-right-char", "select-right-char", "select-left-char"}, "a"},
        {end, {"select-file-beg"}, "abcd def\nxyz"},
        {end, {"select-left-word"}, "xyz"},
    };
    for (const auto& c : cases) {
        // Selection and cursor are both reset, since otherwise a row would extend what the row
        // before it had selected.
        host.widget->SetSelection(c.at, c.at);
        p->cursor = c.at;
        for (const char* action : c.actions)
            Key(host.widget, action);
        EXPECT_EQ(Selected(host.widget), c.selected) << c.actions.front();
    }
}

// A middle click before a selection spanning two lines pastes there and
// the selection stays on the same characters; one inside it drops it.
TEST_F(MimeRichTextSelection, PasteAtPointerKeepsOrDropsTheSelection)
{
    RichTextHost host("atPointer");
    host.widget->SetString("first line here\nsecond line");
    host.Show();
    RichScreenP* p = host.widget->priv;
    host.widget->SetSelection(TextPosC(p->firstLine, 0, 6), TextPosC(p->lastLine, 0, 6));
    ASSERT_EQ(Selected(host.widget), "line here\nsecond");
    ScreenPosC before(p->softLines, TextPosC(p->firstLine, 0, 1));
    int y = before.softLine->y - p->scrollY + 2;
    Time t = other.ServerTime();
    other.TakePrimary("XY");
    // The pointer is one pixel left of the boundary between "f" and "i", for which the nearest
    // insertion point is offset 1. The result is "fXYirst".
    Button(host.widget, "MimeRichTextC-paste", ButtonRelease, before.x - p->scrollX - 1, y, t);
    StringC plain;
    // Makes a condition for ServeUntil. The length is captured by value because the parameter is
    // gone once the lambda is returned; plain is captured by reference so that the test can
    // compare the last text read.
    auto pastedTo = [&](unsigned length) {
        return [&, length] {
            plain = "";
            host.widget->GetString(plain, RichForm::Plain);
            return plain.length >= length;
        };
    };
    // The document has 15 + 1 + 11 = 27 characters, so 29 means that "XY" has arrived, and 31
    // below that the second one has.
    other.ServeUntil(pastedTo(29));
    EXPECT_STREQ(plain.data, "fXYirst line here\nsecond line");
    EXPECT_TRUE(p->hasSelection);
    EXPECT_EQ(Selected(host.widget), "line here\nsecond");

    // The position is taken from selectionBegin as it is after the paste, which moved the selected
    // text by two characters. Two further on is the gap between "li" and "ne", inside the
    // selection.
    ScreenPosC inside(p->softLines,
                      TextPosC(p->firstLine, p->selectionBegin.run, p->selectionBegin.offset + 2));
    Button(host.widget, "MimeRichTextC-paste", ButtonRelease, inside.x - p->scrollX - 1, y, t);
    other.ServeUntil(pastedTo(31));
    EXPECT_STREQ(plain.data, "fXYirst liXYne here\nsecond line");
    EXPECT_FALSE(p->hasSelection);
}

TEST_F(MimeRichTextSelection, DraggingBelowTheAreaScrollsAndExtendsUntilBackInside)
{
    // Has to be set before the host is created, as a widget reads its resources at creation. The
    // entry with the widget's name wins over the general "*timerOk" of the suite.
    RichTextHost::AddResources({"*dragScroll.timerOk: True"});
    RichTextHost host("dragScroll");
    std::string text;
    for (int i = 0; i < 40; ++i)
        text += "line " + std::to_string(i) + "\n";
    host.widget->SetString(text.c_str());
    host.Show();
    RichScreenP* p = host.widget->priv;
    ASSERT_TRUE(p->timerOk);
    ASSERT_TRUE(p->vsbShown);
    Time t = other.ServerTime();
    Button(host.widget, "MimeRichTextC-select-begin", ButtonPress, 2, 2, t);
    // A y of textHeight + 5 lies below the area. That one motion event must start the timer, which
    // then goes on scrolling without further motion.
    Button(host.widget, "MimeRichTextC-select-motion", MotionNotify, 10, p->textHeight + 5, t);
    EXPECT_NE(p->sel.autoScrollTimer, 0u);
    RunEventsFor(RichTextHost::App(), 400);
    int scrolled = p->scrollY;
    EXPECT_GT(scrolled, 0);
    // The end of the selection has to move along with the scrolling, not stay on the line where
    // the pointer left the area.
    EXPECT_GT(p->selectionEnd.line->Number(), 5);
    Button(host.widget, "MimeRichTextC-select-motion", MotionNotify, 10, 10, t);
    EXPECT_EQ(p->sel.autoScrollTimer, 0u);
    // The extra wait would show a tick that still fires after the timer was cancelled, as scrollY
    // would then have moved on.
    RunEventsFor(RichTextHost::App(), 100);
    EXPECT_EQ(p->scrollY, scrolled);
    Button(host.widget, "MimeRichTextC-select-end", ButtonRelease, 10, 10, t);
}

}  // namespace
