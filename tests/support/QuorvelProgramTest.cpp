/*
 * Sets up a private home, spool and stub mailer for the program, and drives its windows from
 * outside through an X connection of the test's own. Windows are found by class, name or geometry
 * in the server's tree, then worked with synthetic clicks and keys. SetUp must have opened the
 * display before the other helpers that talk to the server are used. Since the program answers in
 * its own time, the waiting helpers poll until a deadline and mostly return 0 or an empty text
 * when it passes.
 */
#include "tests/support/QuorvelProgramTest.h"

#include "tests/support/CaseProcesses.h"
#include "tests/support/XvfbEnvironment.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace {

// The program's windows can vanish while a test walks the window tree (it
// hides or is killed); a query about one of them fails and is passed over.
int IgnoreVanishedWindows(Display*, XErrorEvent* error)
{
    // Returning lets Xlib carry on, where its default handler would end the test process.
    if (error->error_code != BadWindow && error->error_code != BadDrawable)
        ADD_FAILURE() << "X error " << static_cast<int>(error->error_code);
    return 0;
}

}  // namespace

void QuorvelProgramTest::SetUp()
{
    TempDirTest::SetUp();
    // The program shares the test's X server: an application an earlier case
    // of this process left on it would lead it or take its events.
    ClaimProcess("QuorvelProgramTest", dir);
    for (const char* sub : {"/home", "/tmp", "/mail"})
        mkdir((dir + sub).c_str(), 0700);
    spool = Path("spool");
    std::string mbox;
    // Three messages already read and old (status RO), dated 10:01, 10:02 and 10:03.
    for (int n = 1; n <= 3; n++)
        mbox += Message("alice@example.org", "Old news", "RO", n);
    Write("spool", mbox);
    Write("mailcap", "text/plain; cat %s; copiousoutput\n");
    // The stub appends its arguments to sent.args and the message to sent.mail, so several
    // sendings pile up in the same two files.
    Write("fake-sendmail",
          "#!/bin/sh\necho \"$@\" >> " + dir + "/sent.args\ncat >> " + dir + "/sent.mail\n");
    chmod(Path("fake-sendmail").c_str(), 0700);
    Write("quorvelrc", "Quorvel*versionNumber:\t1.3.3\n"
                       "Quorvel*checkInterval:\t1\n"
                       "Quorvel*confirmFolderType:\tFalse\n"
                       "Quorvel*sendmailCmd:\t" +
                           dir + "/fake-sendmail -oi\n");
    display = XOpenDisplay(XvfbEnvironment::DisplayName().c_str());
    ASSERT_NE(display, nullptr);
    previousHandler = XSetErrorHandler(IgnoreVanishedWindows);
}

void QuorvelProgramTest::TearDown()
{
    // When opening the display failed, SetUp stopped before it installed the handler, so there is
    // none to put back.
    if (display) {
        XCloseDisplay(display);
        XSetErrorHandler(previousHandler);
    }
    TempDirTest::TearDown();
}

std::string QuorvelProgramTest::Message(const char* from, const char* subject, const char* status,
                                        int n)
{
    const std::string minute = "10:0" + std::to_string(n) + ":00";
    std::string text = std::string("From ") + from + " Mon Dec 14 " + minute + " 2026\n";
    text += std::string("From: ") + from + "\n";
    text += "To: tester@example.org\n";
    text += std::string("Subject: ") + subject + "\n";
    text += "Date: Mon, 14 Dec 2026 " + minute + " +0000\n";
    text += "Message-Id: <m" + std::to_string(n) + "@example.org>\n";
    if (status)
        text += std::string("Status: ") + status + "\n";
    text += "\nLine one of message " + std::to_string(n) + ".\nLine two.\n\n";
    return text;
}

void QuorvelProgramTest::Append(const std::string& path, const std::string& bytes)
{
    // The unnamed stream closes at the end of the statement, so the bytes are written out before
    // the method returns.
    std::ofstream(path, std::ios::binary | std::ios::app) << bytes;
}

// QuorvelProcess hands its child just the variables it is given and nothing of the test's own, so
// whatever the program needs must be listed here.
std::vector<std::string> QuorvelProgramTest::Environment() const
{
    return {"HOME=" + dir + "/home",
            "MAIL=" + spool,
            "QUORVELRC=" + dir + "/quorvelrc",
            "TMPDIR=" + dir + "/tmp",
            "MAILCAPS=" + dir + "/mailcap",
            "DISPLAY=" + XvfbEnvironment::DisplayName(),
            "LOGNAME=tester",
            "SHELL=/bin/sh",
            "PATH=/usr/bin:/bin",
            "XUSERFILESEARCHPATH=" QRV_SOURCE_DIR "/app/resources/%N",
            "HELPCARD_PATH=" QRV_SOURCE_DIR "/app/resources/%N",
            "XBMLANGPATH=" QRV_BITMAPS_PATH,
            "ASAN_OPTIONS=detect_leaks=0"};
}

static bool IsClass(Display* display, Window w, const char* instance)
{
    // A window without a class hint is no match. Both strings of the hint belong to the caller and
    // are freed on either outcome of the comparison.
    XClassHint hint = {};
    if (!XGetClassHint(display, w, &hint))
        return false;
    bool same = std::strcmp(hint.res_name, instance) == 0 &&
                std::strcmp(hint.res_class, "Quorvel") == 0;
    XFree(hint.res_name);
    XFree(hint.res_class);
    return same;
}

// Direct children of the root, in stacking order from the bottom. Shells are found here only while
// no window manager has put them into frames of its own.
static std::vector<Window> TopLevels(Display* display)
{
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    std::vector<Window> all;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        all.assign(children, children + count);
    if (children)
        XFree(children);
    return all;
}

Window QuorvelProgramTest::InBoxShown(int seconds)
{
    Window shell = 0;
    WaitUntil(
        [&] {
            // The shell can be on the screen before its icon name tells of the In-Box, so both are
            // asked for. The name is matched up to the bracket, whatever follows it.
            shell = FindShell("mainShell");
            return shell && IconName(shell).rfind("Quorvel: In-Box (", 0) == 0;
        },
        seconds);
    return shell && IconName(shell).rfind("Quorvel: In-Box (", 0) == 0 ? shell : 0;
}

Window QuorvelProgramTest::OpenRow(Window mainShell, int n, int seconds)
{
    // A click that came while the window was still being laid out is lost,
    // so the double click is repeated.
    Window read = 0;
    WaitUntil(
        [&] {
            Click(MessageRow(mainShell, n), 2);
            // Each round waits up to 5 seconds, and the deadline is looked at between rounds. With
            // seconds at 6, a first round failing at 5 is followed by a second, and the call
            // returns after about 10.
            return (read = WaitForShell("readWin", 5)) != 0;
        },
        seconds);
    return read;
}

bool QuorvelProgramTest::IsShown(Window w)
{
    XWindowAttributes attributes;
    // IsViewable asks that the window and all its ancestors are mapped; a mapped child of a hidden
    // shell does not count.
    return XGetWindowAttributes(display, w, &attributes) && attributes.map_state == IsViewable;
}

Window QuorvelProgramTest::FindShell(const char* instance, bool shownOnly)
{
    for (Window w : TopLevels(display)) {
        if (IsClass(display, w, instance) && (!shownOnly || IsShown(w)))
            return w;
    }
    return 0;
}

Window QuorvelProgramTest::WaitForShell(const char* instance, int seconds)
{
    Window found = 0;
    WaitUntil([&] { return (found = FindShell(instance)) != 0; }, seconds);
    return found;
}

Window QuorvelProgramTest::WaitForNamedWindow(const std::string& name, int seconds)
{
    Window found = 0;
    WaitUntil(
        [&] {
            for (Window w : TopLevels(display)) {
                if (IsShown(w) && WindowName(w) == name)
                    return (found = w) != 0;
            }
            return false;
        },
        seconds);
    return found;
}

std::string QuorvelProgramTest::WindowName(Window w)
{
    char* name = nullptr;
    std::string text;
    // A window with no name, or one that has vanished, gives an empty text.
    if (XFetchName(display, w, &name) && name)
        text = name;
    if (name)
        XFree(name);
    return text;
}

std::string QuorvelProgramTest::IconName(Window w)
{
    char* name = nullptr;
    std::string text;
    if (XGetIconName(display, w, &name) && name)
        text = name;
    if (name)
        XFree(name);
    return text;
}

Pixmap QuorvelProgramTest::IconPixmap(Window w)
{
    Pixmap pixmap = 0;
    if (XWMHints* hints = XGetWMHints(display, w)) {
        // The pixmap field means something only when its flag is set.
        if (hints->flags & IconPixmapHint)
            pixmap = hints->icon_pixmap;
        XFree(hints);
    }
    return pixmap;
}

// Returns the last name read even when the deadline passes, so a failed comparison in the test
// shows what the name really was.
std::string QuorvelProgramTest::WaitForIconName(Window w, const std::string& text, int seconds)
{
    std::string name;
    WaitUntil([&] { return (name = IconName(w)) == text; }, seconds);
    return name;
}

QuorvelProgramTest::Place QuorvelProgramTest::PlaceOf(Window w)
{
    Place place;
    Window root, child;
    int x, y;
    unsigned border, depth;
    if (!XGetGeometry(display, w, &root, &x, &y, &place.width, &place.height, &border, &depth))
        return place;
    // XGetGeometry gives a position relative to the parent, while clicks need root coordinates, so
    // the window's own corner (0,0) is translated to the root.
    XTranslateCoordinates(display, w, root, 0, 0, &place.x, &place.y, &child);
    return place;
}

static std::vector<Window> Children(Display* display, Window w)
{
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    std::vector<Window> all;
    if (XQueryTree(display, w, &root, &parent, &children, &count))
        all.assign(children, children + count);
    if (children)
        XFree(children);
    return all;
}

QuorvelProgramTest::Point QuorvelProgramTest::MessageRow(Window mainShell, int n)
{
    Place shell = PlaceOf(mainShell);
    // A point inside row n, counted from 1, with rows 18 pixels apart: row 1 lies 196 below the
    // shell's top and row 3 at 196 + 36 = 232. The numbers depend on the main window's layout and
    // fonts and must follow them.
    return {shell.x + 200, shell.y + 196 + 18 * (n - 1)};
}

// Every shown window inside w that has no children of its own.
static std::vector<Window> ShownLeaves(Display* display, Window w)
{
    std::vector<Window> leaves;
    std::vector<Window> todo = {w};
    while (!todo.empty()) {
        Window next = todo.back();
        todo.pop_back();
        XWindowAttributes attributes;
        // Skipping a hidden window drops everything below it as well, since nothing inside it can
        // be viewable.
        if (!XGetWindowAttributes(display, next, &attributes) || attributes.map_state != IsViewable)
            continue;
        std::vector<Window> children = Children(display, next);
        if (children.empty())
            leaves.push_back(next);
        // The list is worked from its back, so leaves come out in no screen order; a caller that
        // needs one must sort.
        todo.insert(todo.end(), children.begin(), children.end());
    }
    return leaves;
}

Window QuorvelProgramTest::LargestPane(Window shell)
{
    Window best = 0;
    unsigned long bestArea = 0;
    for (Window w : ShownLeaves(display, shell)) {
        Place place = PlaceOf(w);
        unsigned long area = static_cast<unsigned long>(place.width) * place.height;
        // The first of equal areas is kept, and a shell without shown leaves gives 0.
        if (area > bestArea) {
            best = w;
            bestArea = area;
        }
    }
    return best;
}

Window QuorvelProgramTest::NewComposition(Window mainShell, int seconds)
{
    Window send = 0;
    WaitUntil(
        [&] {
            // Entry 2 is the third menu of the bar, and {0} its first item. The choice is repeated
            // in each round because one made before the window was ready has no effect.
            ChooseFromMenu(mainShell, 2, {0});
            return (send = WaitForShell("sendWin", 10)) != 0;
        },
        seconds);
    return send;
}

std::vector<QuorvelProgramTest::Place> QuorvelProgramTest::Leaves(Window shell)
{
    std::vector<Place> places;
    for (Window w : ShownLeaves(display, shell))
        places.push_back(PlaceOf(w));
    return places;
}

std::vector<QuorvelProgramTest::Place> QuorvelProgramTest::TextFields(Window shell)
{
    const unsigned width = PlaceOf(shell).width;
    std::vector<Place> fields;
    for (Window w : ShownLeaves(display, shell)) {
        Place place = PlaceOf(w);
        // Text fields are told by shape alone: wider than half the shell and lower than 60 pixels.
        // In a shell 600 wide, a leaf of 301 by 30 passes and one of 300 does not.
        if (place.width > width / 2 && place.height < 60)
            fields.push_back(place);
    }
    // Sorted from top to bottom, so an index into the result is the field's place on the screen.
    std::sort(fields.begin(), fields.end(),
              [](const Place& a, const Place& b) { return a.y < b.y; });
    return fields;
}

// w must be viewable: the server answers BadMatch otherwise, which the error handler reports as a
// test failure. The sync makes the focus take effect before any key that follows.
void QuorvelProgramTest::Focus(Window w)
{
    XSetInputFocus(display, w, RevertToPointerRoot, CurrentTime);
    XSync(display, False);
}

void QuorvelProgramTest::Click(Point at, int count, unsigned button)
{
    XTestFakeMotionEvent(display, DefaultScreen(display), at.x, at.y, CurrentTime);
    // The last argument is a delay in milliseconds, and CurrentTime is 0, none. For a count of 2
    // the presses fall at 0 and 100 and the releases at 20 and 120.
    for (int i = 0; i < count; i++) {
        // Within the double-click time, yet two distinct clicks.
        XTestFakeButtonEvent(display, button, True, i ? 80 : CurrentTime);
        XTestFakeButtonEvent(display, button, False, 20);
    }
    XSync(display, False);
}

// Types a combination of keysym names joined by "+", such as "Control_L+Home"; the plus key itself
// must be spelled "plus". Only key codes are sent, so a character that needs Shift needs Shift_L
// named too.
void QuorvelProgramTest::Key(const std::string& combo)
{
    std::vector<KeyCode> codes;
    std::istringstream names(combo);
    std::string name;
    while (std::getline(names, name, '+')) {
        // All names are looked up before the first press, so an unknown one types nothing and
        // leaves no key held down.
        KeyCode code = XKeysymToKeycode(display, XStringToKeysym(name.c_str()));
        if (!code) {
            ADD_FAILURE() << "no key for " << name;
            return;
        }
        codes.push_back(code);
    }
    for (KeyCode code : codes)
        XTestFakeKeyEvent(display, code, True, CurrentTime);
    // Released in reverse, so the modifiers named first are still down when the last key comes up.
    for (auto code = codes.rbegin(); code != codes.rend(); ++code)
        XTestFakeKeyEvent(display, *code, False, CurrentTime);
    XSync(display, False);
}

// Shown children sorted along one axis; thin ones (separators) left out.
std::vector<QuorvelProgramTest::Place> QuorvelProgramTest::ShownChildren(Window w, bool across)
{
    std::vector<Place> places;
    for (Window child : Children(display, w)) {
        Place place = PlaceOf(child);
        if (IsShown(child) && place.height > 4)
            places.push_back(place);
    }
    // The order gives menu entries and items their indexes: left to right along the bar, top to
    // bottom in a pane. Separators have no index, being left out.
    std::sort(places.begin(), places.end(),
              [across](const Place& a, const Place& b) { return across ? a.x < b.x : a.y < b.y; });
    return places;
}

std::vector<QuorvelProgramTest::Place> QuorvelProgramTest::MenuBar(Window shell)
{
    // The menu bar is the main window's child at its top-left corner.
    for (Window main : Children(display, shell)) {
        Place top = PlaceOf(main);
        for (Window child : Children(display, main)) {
            Place place = PlaceOf(child);
            // The bar is known by its place, its full width and its low height. When nothing fits,
            // the empty list makes ChooseFromMenu return false.
            if (place.x == top.x && place.y == top.y && place.height < 60 &&
                place.width == top.width)
                return ShownChildren(child, true);
        }
    }
    return {};
}

std::vector<QuorvelProgramTest::Place> QuorvelProgramTest::MenuItems(Window pane)
{
    return ShownChildren(pane, false);
}

// A menu shell is an override-redirect window of its own; the pane posted
// in it is its one shown child.
std::vector<Window> QuorvelProgramTest::PostedPanes()
{
    std::vector<Window> panes;
    for (Window w : TopLevels(display)) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display, w, &attributes) || !attributes.override_redirect ||
            attributes.map_state != IsViewable)
            continue;
        for (Window pane : Children(display, w)) {
            if (IsShown(pane))
                panes.push_back(pane);
        }
    }
    return panes;
}

// Clicks and returns the pane that this click posted, or 0 at the deadline. The panes already up
// are noted first, because a parent menu stays posted beside its submenu and must not be taken for
// it.
Window QuorvelProgramTest::ClickToMenu(Point at, int seconds)
{
    std::vector<Window> before = PostedPanes();
    Click(at);
    Window posted = 0;
    WaitUntil(
        [&] {
            for (Window pane : PostedPanes()) {
                // A pane counts only once it shows items, since the caller goes on to click one of
                // them.
                if (std::find(before.begin(), before.end(), pane) == before.end() &&
                    !MenuItems(pane).empty())
                    posted = pane;
            }
            return posted != 0;
        },
        seconds);
    return posted;
}

// Opens the bar's menu number entry and follows path, one item index from 0 for each level. With
// {1, 0} the second item is clicked to post its submenu and the first item there is then chosen.
// True means that the last click was sent, not that the program has acted on it, so callers wait
// for the effect themselves.
bool QuorvelProgramTest::ChooseFromMenu(Window shell, int entry, const std::vector<int>& path)
{
    std::vector<Place> bar = MenuBar(shell);
    if (entry >= static_cast<int>(bar.size()))
        return false;
    Window pane = ClickToMenu(Center(bar[entry]));
    for (size_t i = 0; i < path.size(); i++) {
        // A menu that never came up counts as having no items, so the next index fails the test
        // below.
        std::vector<Place> items = pane ? MenuItems(pane) : std::vector<Place>();
        if (path[i] >= static_cast<int>(items.size()))
            return false;
        if (i + 1 < path.size())
            pane = ClickToMenu(Center(items[path[i]]));
        else
            Click(Center(items[path[i]]));
    }
    return true;
}

// Sends the message a window manager sends for its close button, so the program runs its own
// closing code instead of losing its connection.
void QuorvelProgramTest::CloseByWindowManager(Window w)
{
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = w;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, w, False, NoEventMask, &event);
    XFlush(display);
}

void QuorvelProgramTest::ClearPrimary()
{
    // With no owner left, a later PrimarySelection waits for a new selection and cannot return an
    // old one.
    XSetSelectionOwner(display, XA_PRIMARY, 0, CurrentTime);
    XSync(display, False);
}

// Selects the whole text of the field under the point and returns it. The selection is cleared
// first, the click gives the field the focus, and the keys go to the start and then extend to the
// end. An empty field makes no selection, so the result is "" after the wait.
std::string QuorvelProgramTest::SelectAll(Point at)
{
    ClearPrimary();
    Click(at);
    Key("Control_L+Home");
    Key("Control_L+Shift_L+End");
    return PrimarySelection(3);
}

std::string QuorvelProgramTest::PrimarySelection(int seconds)
{
    if (!WaitUntil([&] { return XGetSelectionOwner(display, XA_PRIMARY) != 0; }, seconds))
        return "";
    // The owner delivers the text as a property on a window of the asker, so an unmapped one is
    // made for the exchange.
    Window requestor = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0,
                                           0);
    Atom property = XInternAtom(display, "QRV_TEST_PRIMARY", False);
    XConvertSelection(display, XA_PRIMARY, XA_STRING, property, requestor, CurrentTime);
    XFlush(display);
    XEvent event = {};
    // This wait has a deadline of its own, so the whole call can take up to twice the seconds
    // given.
    bool answered = WaitUntil(
        [&] { return XCheckTypedWindowEvent(display, requestor, SelectionNotify, &event); },
        seconds);
    std::string text;
    // A property of 0 in the answer means that the owner could not supply the selection as a
    // string.
    if (answered && event.xselection.property != 0) {
        Atom type;
        int format;
        unsigned long count, after;
        unsigned char* data = nullptr;
        // The length is counted in units of 4 bytes, so up to 4 MiB is read. True deletes the
        // property once it has been read to its end.
        if (XGetWindowProperty(display, requestor, property, 0, 1 << 20, True, AnyPropertyType,
                               &type, &format, &count, &after, &data) == Success &&
            data) {
            text.assign(reinterpret_cast<char*>(data), count);
        }
        if (data)
            XFree(data);
    }
    XDestroyWindow(display, requestor);
    return text;
}
