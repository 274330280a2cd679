/*
 * Runs the life of an X Toolkit program: start-up, event loop and orderly exit. The constructor
 * opens the display, realizes a hidden shell, strips its own options and then hooks up signals,
 * protocols and help; later steps rely on earlier ones. Signals, a leader's cancel message and a
 * lost connection lead to DoExit, which runs the exit callbacks backwards and, unless one cancels,
 * tells the followers, deletes the object and ends the process. displayOpen decides whether the
 * server may still be talked to, and exitRunning keeps a second exit from starting. Registered
 * shells share the busy cursor and quick-help state kept here.
 */
#include "shell/VekAppC.h"

#include "foundation/Trace.h"
#include "shell/DialogReporterC.h"
#include "shell/GlyphFontC.h"
#include "shell/HelpSystemC.h"
#include "shell/InputMethodOnFocus.h"
#include "shell/MessageDialogC.h"
#include "shell/ModalQuery.h"
#include "shell/OwnFiles.h"
#include "foundation/ProcessSwitches.h"
#include "shell/Resources.h"
#include "shell/ShellCursor.h"
#include "foundation/SignalDispatcher.h"
#include "shell/VekShellC.h"
#include "shell/WorkingBoxC.h"
#include "shell/XtText.h"

#include <X11/Shell.h>
#include <X11/Xatom.h>
#include <X11/Xcms.h>
#include <X11/cursorfont.h>
#include <Xm/AtomMgr.h>
#include <Xm/DragIcon.h>
#include <Xm/Protocols.h>
#include <Xm/RepType.h>
#include <Xm/Screen.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <clocale>
#include <cstring>
#include <fcntl.h>
#include <vector>

// Static handlers reach the object through this pointer, because an X error handler is given no
// client data. The constructor sets it before opening the display, and the destructor clears it.
VekAppC* vekApp = nullptr;

// The unchanged command line, for the window's WM_COMMAND property.
static int savedArgc = 0;
// Private copies ending in a null pointer, made before XtOpenDisplay removes words from the
// caller's array. SetCommandProperty hands them to XSetCommand.
static char** savedArgv = nullptr;

// The user's locale for input and text, as the toolkit's own procedure
// sets it, but with C numbers: values written to the resource file are
// read back by other locales and by the toolkit's converters.
static String SetLanguage(Display*, String language, XtPointer)
{
    // A null result means the C library refused the locale and left the current one in force, so
    // the steps below still have a valid locale to work with.
    if (!setlocale(LC_ALL, language))
        XtWarning("locale not supported by C library, locale unchanged");
    if (!XSupportsLocale()) {
        XtWarning("locale not supported by Xlib, locale set to C");
        setlocale(LC_ALL, "C");
    }
    // The empty string makes Xlib take the modifiers, such as the input method's name, from the
    // XMODIFIERS environment variable.
    if (!XSetLocaleModifiers(""))
        XtWarning("X locale modifiers not supported, using default");
    // This has to follow the LC_ALL calls, which would overwrite it. Under a German locale 1.5
    // would otherwise be written as "1,5".
    setlocale(LC_NUMERIC, "C");
    // The toolkit uses the returned string as the language when it searches for resource files.
    // LC_CTYPE gives one plain locale name, whereas a query of LC_ALL may give a composite string
    // now that LC_NUMERIC differs.
    return setlocale(LC_CTYPE, nullptr);
}

// These atoms are 0 until RegisterProtocols interns them. The message handler, InformLeader and
// TellFollowers all compare or send them, so they depend on that call having been made.
static Atom vktPropAtom = 0;
static Atom cancelAtom = 0;
static Atom windowAtom = 0;
// Window IDs of the programs that reported to this one, stored as pointer values. They point to
// nothing and must not be dereferenced or deleted.
static PtrListC followers;

// ExitSignalsHeld keeps one saved disposition for each entry by index, so its array size and loop
// bounds must change together with this list.
static const int exitSignals[] = {SIGHUP, SIGINT, SIGTERM};

// Reports of the headless layers go to the message dialog from the moment
// the display is open; the reporter found before comes back at the end.
static DialogReporterC dialogReporter;
static MessageReporterC* reporterBefore = nullptr;

// The installed program's own defaults come last, as its data folder would
// at the end of the search path: only when the X Toolkit found no defaults
// file of the class on the system's or XFILESEARCHPATH's path, and below
// the user's own file, the server's resources and the command line.
static void MergeOwnDefaults(Display* display)
{
    // A null path makes the toolkit search XFILESEARCHPATH or its built-in default for the class's
    // file. The result is allocated by the toolkit, hence XtFree; only its existence matters here.
    if (char* found = XtResolvePathname(display, XtText("app-defaults"), nullptr, nullptr,
                                        nullptr, nullptr, 0, nullptr)) {
        XtFree(found);
        return;
    }
    StringC own = FindOwnFile(display, "app-defaults", nullptr);
    if (own.length == 0)
        return;
    XrmDatabase database = XtDatabase(display);
    // False means that entries already in the database win over those of the file. With True the
    // program's defaults would override the user's settings and the command line.
    XrmCombineFileDatabase(own.data, &database, False);
}

// Whether the word is a decimal number (an optional sign, then digits only),
// put into level.
static bool IsDebugLevel(const char* word, int& level)
{
    // The word must be consumed to its end: "12" gives 12 and "-3" gives -3, while "4x" stops at
    // the x and "" consumes nothing, so both are refused. strtol would skip leading blanks, so
    // these are tested for separately. level is written only on success.
    char* end = nullptr;
    errno = 0;
    long value = std::strtol(word, &end, 10);
    if (end == word || *end != '\0' || errno != 0 || value < INT_MIN || value > INT_MAX ||
        std::isspace(static_cast<unsigned char>(word[0])))
        return false;
    level = static_cast<int>(value);
    return true;
}

// The caller owns the copy and must release it with delete[].
static char* CopyWord(const char* word)
{
    char* copy = new char[std::strlen(word) + 1];
    std::strcpy(copy, word);
    return copy;
}

// The exit signals are ignored while the exit callbacks run; the kept
// dispositions go back when the exit is cancelled.
struct ExitSignalsHeld {
    // Filled by Ignore and read by Restore, so Ignore has to run first. The indexes match
    // exitSignals.
    struct sigaction previous[3];

    void Ignore()
    {
        struct sigaction ignore = {};
        // Ignored signals are discarded by the system, not queued: one that arrives during the
        // exit callbacks does not come back after Restore.
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        for (int i = 0; i < 3; i++)
            sigaction(exitSignals[i], &ignore, &previous[i]);
    }
    void Restore()
    {
        for (int i = 0; i < 3; i++)
            sigaction(exitSignals[i], &previous[i], nullptr);
    }
};

// The order matters throughout: the command line is saved before the toolkit edits it, resources
// are read before the options that override them, and the shell is realized before its window gets
// properties. If the display cannot be opened the process ends here.
VekAppC::VekAppC(int* argcPtr, char** argvIn, const char* appName, const char* appClass,
                 String* fallbackResources, XrmOptionDescList options, Cardinal optionCount)
{
    savedArgc = *argcPtr;
    savedArgv = new char*[savedArgc + 1];
    for (int i = 0; i < savedArgc; i++)
        savedArgv[i] = CopyWord(argvIn[i]);
    savedArgv[savedArgc] = nullptr;

    vekApp = this;
    Installed<ShellServicesC>::Set(this);
    name = appName;
    className = appClass;

    // The language procedure and the fallback resources are both used while the display is being
    // opened, so they must be in place before XtOpenDisplay.
    XtSetLanguageProc(nullptr, SetLanguage, nullptr);
    XtToolkitInitialize();
    context = XtCreateApplicationContext();
    if (fallbackResources)
        XtAppSetFallbackResources(context, fallbackResources);

    // The toolkit takes out the options it knows, shrinking *argcPtr and argvIn. The copying loop
    // below sees just what is left.
    display = XtOpenDisplay(context, nullptr, appName, appClass, options, optionCount, argcPtr,
                            argvIn);
    if (!display) {
        std::fprintf(stderr, "%s:  Can't open display\n", appName ? appName : "");
        std::exit(1);
    }
    Trace(1, "Display opened");
    DeferInputMethod(context);
    MergeOwnDefaults(display);
    String givenName = nullptr, givenClass = nullptr;
    XtGetApplicationNameAndClass(display, &givenName, &givenClass);
    resourceName = givenName ? givenName : appName;

    // argc and argv here are the members, not the parameters; argc starts at 0 and counts the
    // words kept. For "prog -D 3 file" the debug level becomes 3, and argv holds "file" with argc
    // 1. One slot more than the remaining words is enough, as the program name is left out and a
    // null is added.
    argv = new char*[*argcPtr + 1];
    for (int i = 1; i < *argcPtr; i++) {
        // "-D" without a number after it stays a word, refused as an
        // unknown option.
        int level = 0;
        if (std::strcmp(argvIn[i], "-D") == 0 && i + 1 < *argcPtr &&
            IsDebugLevel(argvIn[i + 1], level)) {
            SetDebugLevel(level);
            ++i;
            continue;
        }
        argv[argc++] = CopyWord(argvIn[i]);
    }
    argv[argc] = nullptr;

    displayOpen = true;
    reporterBefore = SetMessageReporter(&dialogReporter);
    // Programs started from this one must not inherit the connection: the server would otherwise
    // see it as open for as long as such a child held the descriptor.
    fcntl(ConnectionNumber(display), F_SETFD, FD_CLOEXEC);

    // Xlib's default handler ends the process on a protocol error. HandleXError reports it and
    // returns, so the program goes on.
    XSetErrorHandler(HandleXError);
    XSetIOErrorHandler(HandleXIOError);
    // Motif does not install this converter by itself; without it a tear-off model given in a
    // resource file cannot be converted from its text.
    XmRepTypeInstallTearOffModelConverter();
    RegisterGravityConverter(context);
    XrmInitialize();

    Trace(1, "Creating app shell");
    screenNumber = DefaultScreen(display);
    screen = ScreenOfDisplay(display, screenNumber);
    // The shell is never mapped by being managed, yet it has a real window, which carries the
    // protocol properties and identifies this program to a leader.
    appShell = XtVaAppCreateShell(resourceName.data, appClass, applicationShellWidgetClass, display,
                                  XmNmappedWhenManaged, False, XmNx, WidthOfScreen(screen) / 2,
                                  XmNy, HeightOfScreen(screen) / 2, XmNwidth, 1, XmNheight, 1,
                                  nullptr);
    // Creates the window. RegisterProtocols and InformLeader use XtWindow(appShell), which is 0
    // before this.
    XtRealizeWidget(appShell);

    // The resources give the starting values and ConsumeOptions changes them afterwards, so a word
    // on the command line wins. The options work one way: they can switch memory mapping off and
    // the other two on, not the reverse.
    SetMemoryMappingOk(GetBooleanResource(appShell, "memoryMappingOk", MemoryMappingOk()));
    bool editHelp = GetBooleanResource(appShell, "editHelp", False);
    bool privateColors = GetBooleanResource(appShell, "privateColors", False);
    ConsumeOptions(&editHelp, &privateColors);

    // The query can fail and return null; fontId is then 0, and the destructor tests font before
    // releasing it.
    font = XQueryFont(display, XGContextFromGC(DefaultGCOfScreen(screen)));
    fontId = font ? font->fid : 0;

    if (privateColors) {
        // Xlib looks up the screen's colour management atoms inside the copy
        // while it holds the display lock, and deadlocks; look them up first.
        XcmsDefaultCCC(display, screenNumber);
        Colormap colormap = XCopyColormapAndFree(display, DefaultColormapOfScreen(screen));
        // Widgets made under the shell from now on take this colormap from their parent by
        // default. The destructor finds it again through the same resource and frees it.
        XtVaSetValues(appShell, XmNcolormap, colormap, nullptr);
    }

    for (int signal : exitSignals)
        AddSignalCallback(signal, ExitSignalCB, this);
    SetModalExit(ExitFromWait);
    // A broken pipe (a filter, a viewer) must not end the program; EPIPE
    // reaches the writer.  A lost X connection shows as an X IO error.
    AddSignalCallback(SIGPIPE, ExitSignalCB, this);
    // The event loop watches the dispatcher's descriptor, which turns a signal into ordinary input
    // for SignalInputCB. Without a valid descriptor signalInput stays 0 and the destructor has
    // nothing to remove.
    if (SignalWakeupFd() >= 0)
        signalInput = XtAppAddInput(context, SignalWakeupFd(),
                                    reinterpret_cast<XtPointer>(XtInputReadMask), SignalInputCB,
                                    this);

    busyCursor = XCreateFontCursor(display, XC_watch);

    if (GetBooleanResource(appShell, "hasDragAndDrop", True))
        InstallDropIcons();

    deleteWindowAtom = XmInternAtom(display, const_cast<char*>("WM_DELETE_WINDOW"), False);
    exitCallbacks.AllowDuplicates(true);
    quickHelpShown = GetBooleanResource(appShell, "showQuickHelp", True);

    // The atoms interned in RegisterProtocols go into the message that InformLeader sends, so
    // these two calls cannot change places.
    RegisterProtocols();
    InformLeader();

    Trace(1, "Initializing help");
    // help may stay null when there is no maker or it returns null; the help methods test for
    // that. The call comes after ConsumeOptions because editHelp has its final value only then.
    help = HelpMaker() ? HelpMaker()(editHelp) : nullptr;
    helpAvailable = help && help->HasHelp();
    if (helpAvailable)
        helpCursor = XCreateFontCursor(display, XC_question_arrow);
}

// The drag-and-drop cursor icons, from the pixmaps the resources give them;
// an icon without a pixmap leaves the widget set's default in place.
void VekAppC::InstallDropIcons()
{
    static const struct {
        const char* icon;
        const char* screenResource;
    } icons[] = {
        {"validDropIcon", XmNdefaultValidCursorIcon},
        {"invalidDropIcon", XmNdefaultInvalidCursorIcon},
        {"noDropIcon", XmNdefaultNoneCursorIcon},
    };
    // The default cursor icons are resources of Motif's per-screen object, so one setting serves
    // the drags on this screen.
    Widget xmScreen = XmGetXmScreen(screen);
    for (const auto& entry : icons) {
        if (GetNamedStringSubresource("XmDragIcon", entry.icon, XmNpixmap, appShell, "").length ==
            0)
            continue;
        // The icon takes its pixmap from the resource just found under its own name. As a child of
        // appShell it is destroyed together with the shell.
        Widget icon = XmCreateDragIcon(appShell, const_cast<char*>(entry.icon), nullptr, 0);
        XtVaSetValues(xmScreen, entry.screenResource, icon, nullptr);
    }
}

// Removes "noMemMap", "editHelp" and "privateColors", each with or without
// one leading "-", from the remaining words.
void VekAppC::ConsumeOptions(bool* editHelp, bool* privateColors)
{
    // Compacts argv in place: kept never runs ahead of i, so no unread word is overwritten.
    // {"-noMemMap", "a.dat", "editHelp"} becomes {"a.dat"} with argc 1.
    int kept = 0;
    for (int i = 0; i < argc; i++) {
        // Just one dash is skipped: "--editHelp" is compared as "-editHelp", does not match and
        // stays among the words.
        const char* word = argv[i][0] == '-' ? argv[i] + 1 : argv[i];
        bool matched = true;
        if (std::strcmp(word, "noMemMap") == 0)
            SetMemoryMappingOk(false);
        else if (std::strcmp(word, "editHelp") == 0)
            *editHelp = true;
        else if (std::strcmp(word, "privateColors") == 0)
            *privateColors = true;
        else
            matched = false;
        // A matched word is freed here, since its slot is reused or cut off; a kept word moves
        // with its ownership, and the destructor frees it.
        if (matched)
            delete[] argv[i];
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    argv[argc] = nullptr;
}

// Needs the realized shell. WM_SAVE_YOURSELF goes through Motif's protocol manager, while the two
// private messages are set up by hand.
void VekAppC::RegisterProtocols()
{
    saveYourselfAtom = XmInternAtom(display, const_cast<char*>("WM_SAVE_YOURSELF"), False);
    XmAddWMProtocolCallback(appShell, saveYourselfAtom, SaveYourselfCB, this);

    vktPropAtom = XmInternAtom(display, const_cast<char*>("_VKT_PROPERTY"), False);
    if (vktPropAtom)
        Trace(1, "Interned vktPropAtom successfully");
    cancelAtom = XmInternAtom(display, const_cast<char*>("_VKT_CANCEL"), False);
    if (cancelAtom)
        Trace(1, "Interned cancelAtom successfully");
    windowAtom = XmInternAtom(display, const_cast<char*>("_VKT_WINDOW"), False);
    if (windowAtom)
        Trace(1, "Interned windowAtom successfully");

    // The widget set's protocol manager fails when the shell of a second
    // protocol property is destroyed, so this property is kept by hand: it
    // lists the two atoms, and its client messages are dispatched below.
    Atom protocols[2] = {cancelAtom, windowAtom};
    // Xlib takes format 32 data as an array of longs, even where a long has 64 bits, so the Atom
    // array can be passed directly; the count is in elements, not bytes.
    XChangeProperty(display, XtWindow(appShell), vktPropAtom, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(protocols), 2);
    // Client messages belong to no event mask, so the handler is added with an empty mask and the
    // nonmaskable flag True. The destructor must pass the same arguments to remove it.
    XtAddEventHandler(appShell, NoEventMask, True, VktMessageHandler, this);
    Trace(1, "Added callback for cancelAtom");
    Trace(1, "Added callback for windowAtom");
}

void VekAppC::VktMessageHandler(Widget, XtPointer clientData, XEvent* event, Boolean*)
{
    // The shell's other unmaskable events and client messages arrive here too; they are left alone
    // for their own handlers.
    if (event->type != ClientMessage || event->xclient.message_type != vktPropAtom ||
        event->xclient.format != 32)
        return;
    VekAppC* app = static_cast<VekAppC*>(clientData);
    // Both messages carry the protocol atom in the first long. The window message adds the
    // sender's window in the second, the layout InformLeader writes.
    Atom protocol = static_cast<Atom>(event->xclient.data.l[0]);
    if (protocol == cancelAtom) {
        // Only a follower takes a leader's word for it.
        if (app->isFollower)
            DoExit(app->appShell, reinterpret_cast<XtPointer>(1), nullptr);
    } else if (protocol == windowAtom) {
        Window follower = static_cast<Window>(event->xclient.data.l[1]);
        if (follower)
            followers.Add(reinterpret_cast<void*>(follower));
    }
}

static bool windowMissing = false;

static int NoteMissingWindow(Display*, XErrorEvent*)
{
    // The flag is raised by any X error while this handler is installed, whatever its code.
    // InformLeader therefore keeps the handler in place for a single query.
    windowMissing = true;
    return 0;
}

// A follower tells the leader named by VKT_LEAD_WINDOW its window.  Only a
// decimal number naming an existing window makes this program a follower.
void VekAppC::InformLeader()
{
    const char* lead = std::getenv("VKT_LEAD_WINDOW");
    if (!lead || !*lead)
        return;
    char* end = nullptr;
    errno = 0;
    // Parsing must reach the end of the text and give 1 to 0xffffffff. "37748743" passes; "0x1a"
    // stops at the x after reading 0 and is refused.
    unsigned long leader = std::strtoul(lead, &end, 10);
    if (errno != 0 || *end != '\0' || leader == 0 || leader > 0xffffffffUL)
        return;

    // Errors of earlier requests are delivered now, to the normal handler. Otherwise a late one
    // could be mistaken for a missing leader window.
    XSync(display, False);
    windowMissing = false;
    XErrorHandler previous = XSetErrorHandler(NoteMissingWindow);
    XWindowAttributes attributes;
    XGetWindowAttributes(display, leader, &attributes);
    // Brings in an error of the query before the previous handler goes back.
    XSync(display, False);
    XSetErrorHandler(previous);
    if (windowMissing)
        return;

    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = leader;
    event.xclient.message_type = vktPropAtom;
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(windowAtom);
    event.xclient.data.l[1] = static_cast<long>(XtWindow(appShell));
    // With an empty event mask the server delivers the event to the client that created the
    // window, which is the leader, whatever events it selected.
    XSendEvent(display, leader, False, NoEventMask, &event);
    XFlush(display);
    isFollower = true;
    Trace(1, "Informed the leader window");
}

// Followers that are not direct children of the root window now are gone
// or reparented; they are not told.
void VekAppC::TellFollowers()
{
    if (followers.Size() > 0) {
        Window root, parent;
        Window* children = nullptr;
        unsigned childCount = 0;
        // The present children of the root are compared with each recorded window, because sending
        // to a destroyed window would raise a BadWindow error. If the query fails nobody is told,
        // but the list is emptied all the same.
        if (XQueryTree(display, RootWindowOfScreen(screen), &root, &parent, &children,
                       &childCount)) {
            for (unsigned i = 0; i < followers.Size(); i++) {
                Window follower = reinterpret_cast<Window>(*followers[i]);
                bool present = false;
                for (unsigned c = 0; c < childCount && !present; c++)
                    present = children[c] == follower;
                if (!present)
                    continue;
                XEvent event = {};
                event.xclient.type = ClientMessage;
                event.xclient.window = follower;
                event.xclient.message_type = vktPropAtom;
                event.xclient.format = 32;
                event.xclient.data.l[0] = static_cast<long>(cancelAtom);
                XSendEvent(display, follower, False, NoEventMask, &event);
                XFlush(display);
            }
            // Xlib allocates the child list and sets it to null when there are no children.
            if (children)
                XFree(children);
        }
    }
    followers.RemoveAll();
}

void VekAppC::AddExitCallback(CallbackFn function, void* clientData)
{
    AddCallback(exitCallbacks, function, clientData);
}

// Removing an entry during an exit does not take it out of that run, which works on copies. Its
// client data must therefore stay valid until the run has passed it.
void VekAppC::RemoveExitCallback(CallbackFn function, void* clientData)
{
    RemoveCallback(exitCallbacks, function, clientData);
}

// The entries as they are now: a callback may remove others while the exit
// runs without leaving the run with a deleted entry.
static std::vector<CallbackEntryC> ExitCallbackCopies(CallbackListC& list)
{
    std::vector<CallbackEntryC> copies;
    for (unsigned i = 0; i < list.Size(); i++)
        copies.push_back(*list[i]);
    return copies;
}

// The widget and call data go unused, so callers without them pass null. The object comes from
// vekApp, and without one the process simply ends.
void VekAppC::DoExit(Widget, XtPointer forced, XtPointer)
{
    Trace(1, "Entering VekAppC::DoExit");
    VekAppC* app = vekApp;
    if (!app)
        std::exit(0);
    // An exit already running is not started again, unless the display was
    // lost meanwhile: that one must end the process.
    if (app->exitRunning && app->displayOpen)
        return;
    app->exitRunning = true;
    // The timer is still pending when a modal wait or another caller gets here first. Left in
    // place, it would start a second exit after this one had been cancelled.
    if (app->exitTimer) {
        XtRemoveTimeOut(app->exitTimer);
        app->exitTimer = 0;
    }

    ExitSignalsHeld held;
    held.Ignore();
    ExitRecordT record = {forced != nullptr, false};
    std::vector<CallbackEntryC> callbacks = ExitCallbackCopies(app->exitCallbacks);
    // The index is signed so that it can reach -1 and end the loop, also for an empty list. With
    // callbacks 0, 1 and 2, number 2 runs first; if number 1 cancels, number 0 is not called.
    for (int i = static_cast<int>(callbacks.size()) - 1; i >= 0 && !record.cancel; i--) {
        if (Debug1())
            std::printf("   Calling callback %d\n", i);
        callbacks[i].Call(&record);
    }

    // displayOpen is read again because the connection may have been lost during a callback; a
    // cancel no longer counts then.
    if (record.cancel && app->displayOpen) {
        // Everything the attempt changed goes back, so that a later signal or user request can
        // start a new exit from the beginning.
        held.Restore();
        app->exitRunning = false;
        app->exitSignal = 0;
        SetExitRequested(false);
        Trace(1, "   Exit cancelled");
        return;
    }

    // The followers must hear of it before the object is deleted, as the destructor closes the
    // connection the message travels on.
    if (app->displayOpen) {
        Trace(1, "   Deleting followers");
        app->TellFollowers();
    }
    Trace(1, "   Deleting app");
    delete app;
    Trace(1, "   Goodbye");
    std::exit(0);
}

// The dispatcher passes the call data first and the client data second, the reverse of the X
// Toolkit's callbacks.
void VekAppC::ExitSignalCB(void* callData, void* clientData)
{
    VekAppC* app = static_cast<VekAppC*>(clientData);
    const SignalRecordT* record = static_cast<const SignalRecordT*>(callData);
    if (record->signal == SIGPIPE)
        return;
    if (app->exitRunning)
        return;
    Trace(1, "Adding timeout to do X cleanup");
    // Recorded before the exit starts, so that exit callbacks can ask ExitSignal() for the cause.
    app->exitSignal = record->signal;
    SetExitRequested(true);
    // A zero delay lets the event loop start the exit in its next round, not from inside the
    // dispatching of signals.
    app->exitTimer = XtAppAddTimeOut(app->context, 0, ExitTimeoutCB, app);
}

void VekAppC::ExitTimeoutCB(XtPointer clientData, XtIntervalId*)
{
    // The timeout has fired and its ID is spent; clearing it keeps DoExit from removing it again.
    static_cast<VekAppC*>(clientData)->exitTimer = 0;
    DoExit(nullptr, reinterpret_cast<XtPointer>(1), nullptr);
}

// A modal wait runs the exit of a signal at once rather than leave it to
// the main loop: the code that waits may ask again and again, and start-up
// may have more questions to ask.  Before the main loop runs, the
// application is still being made and has nothing to save: the process
// just ends.
void VekAppC::ExitFromWait()
{
    VekAppC* app = vekApp;
    if (!app || app->exitRunning)
        return;
    // Neither the exit callbacks nor the destructor run on this path. Later on, DoExit does the
    // full work and also removes the timer that the signal left pending.
    if (!app->mainLoopRunning) {
        Trace(1, "Exit signal %d during start-up", app->exitSignal);
        std::exit(0);
    }
    DoExit(nullptr, reinterpret_cast<XtPointer>(1), nullptr);
}

// Called by the event loop when the wakeup descriptor has input, so the signals are handled in
// ordinary code, outside a signal handler.
void VekAppC::SignalInputCB(XtPointer, int*, XtInputId*)
{
    DispatchPendingSignals();
}

// Saves and ends the process on the session manager's request. Unlike DoExit it ignores a cancel,
// tells no followers and does not delete the object.
void VekAppC::SaveYourselfCB(Widget, XtPointer clientData, XtPointer)
{
    VekAppC* app = static_cast<VekAppC*>(clientData);
    Trace(1, "Got WM_SAVE_YOURSELF message");
    // Blocks an exit by signal or by DoExit while the callbacks run, as long as the display stays
    // open.
    app->exitRunning = true;
    ExitSignalsHeld held;
    held.Ignore();
    std::vector<CallbackEntryC> callbacks = ExitCallbackCopies(app->exitCallbacks);
    if (Debug1())
        std::printf("   Found %d exit callbacks\n", static_cast<int>(callbacks.size()));
    ExitRecordT record = {true, false};
    for (int i = static_cast<int>(callbacks.size()) - 1; i >= 0; i--) {
        if (Debug1())
            std::printf("   Calling callback %d\n", i);
        callbacks[i].Call(&record);
    }
    if (app->displayOpen) {
        // An update of WM_COMMAND is the sign to the session manager that saving is done, so it
        // comes after the callbacks. XSync makes sure it has reached the server before the process
        // ends.
        app->SetCommandProperty(XtWindow(app->appShell));
        XSync(app->display, False);
    }
    Trace(1, "   Goodbye");
    std::exit(0);
}

void VekAppC::SetCommandProperty(Window w) const
{
    if (displayOpen && w)
        XSetCommand(display, w, savedArgv, savedArgc);
}

// Must not send requests to the server, a rule Xlib sets for error handlers; the lookups used here
// work on local text. Xlib ignores the return value.
int VekAppC::HandleXError(Display* display, XErrorEvent* error)
{
    char text[1024];
    char format[1024];
    char errorText[1024];
    XGetErrorDatabaseText(display, "XlibMessage", "XError", "X Error", text, sizeof text);
    XGetErrorText(display, error->error_code, errorText, sizeof errorText);
    std::fprintf(stderr, "\n%s:  %s\n  ", text, errorText);

    // The database supplies the printf format and the fourth argument is the fallback. With the
    // fallback, request code 42 prints as "Request Major code 42".
    XGetErrorDatabaseText(display, "XlibMessage", "MajorCode", "Request Major code %d", format,
                          sizeof format);
    std::fprintf(stderr, format, error->request_code);
    // Core protocol requests have codes below 128 and are looked up by number for their name.
    // Codes from 128 up belong to extensions, so those get no name.
    if (error->request_code < 128) {
        char number[16];
        std::snprintf(number, sizeof number, "%d", error->request_code);
        XGetErrorDatabaseText(display, "XRequest", number, "", text, sizeof text);
        std::fprintf(stderr, " (%s)\n", text);
    } else {
        std::fputc('\n', stderr);
    }

    int code = error->error_code;
    // For these codes the resourceid field is printed too, labelled by what it holds: a bad value,
    // an atom or a resource ID. A BadValue with 26 in it gives "Value 0x1a" with the fallback
    // text.
    if ((code >= BadValue && code <= BadMatch) || code == BadAccess ||
        (code >= BadColor && code <= BadIDChoice)) {
        if (code == BadValue)
            XGetErrorDatabaseText(display, "XlibMessage", "Value", "Value 0x%x", format,
                                  sizeof format);
        else if (code == BadAtom)
            XGetErrorDatabaseText(display, "XlibMessage", "AtomID", "AtomID 0x%x", format,
                                  sizeof format);
        else
            XGetErrorDatabaseText(display, "XlibMessage", "ResourceID", "ResourceID 0x%x", format,
                                  sizeof format);
        std::fputs("  ", stderr);
        std::fprintf(stderr, format, static_cast<unsigned>(error->resourceid));
        std::fputc('\n', stderr);
    }

    XGetErrorDatabaseText(display, "XlibMessage", "ErrorSerial", "Error Serial #%d", format,
                          sizeof format);
    std::fputs("  ", stderr);
    std::fprintf(stderr, format, static_cast<int>(error->serial));
    std::fputc('\n', stderr);
    std::fflush(stderr);
    return 0;
}

int VekAppC::HandleXIOError(Display* display)
{
    // errno is saved first, since the calls that follow may change it. It is put back just before
    // perror, which reads it.
    int error = errno;
    const char* appName = vekApp && vekApp->name.data ? vekApp->name.data : "";
    if (error == EPIPE) {
        std::fprintf(stderr, "%s: X connection to %s broken (Server error - EPIPE).\n", appName,
                     DisplayString(display));
    } else {
        StringC prefix = StringC(appName) + ": fatal IO error on X Server \"" +
                         DisplayString(display) + "\"";
        errno = error;
        std::perror(prefix.data);
    }
    std::fflush(stderr);
    if (vekApp) {
        // Clearing this before DoExit has three effects: an exit already under way no longer
        // blocks this one, a cancel is not honoured, and the destructor leaves the dead connection
        // alone.
        vekApp->displayOpen = false;
        vekApp->exitSignal = SIGPIPE;
    }
    DoExit(nullptr, reinterpret_cast<XtPointer>(1), nullptr);
    std::exit(0);  // not reached: Xlib must never get the connection back
}

void VekAppC::MainLoop()
{
    // Set before the loop starts, so that ExitFromWait runs the full exit from now on and does not
    // just end the process.
    mainLoopRunning = true;
    XtAppMainLoop(context);
}

void VekAppC::DoHelp(Widget w, XtPointer resourceName, XtPointer)
{
    if (!vekApp || !vekApp->help)
        return;
    const char* resource = resourceName ? static_cast<const char*>(resourceName) : "contextHelp";
    vekApp->help->ShowHelp(w, resource, w);
}

void VekAppC::DoHelpIndex(Widget w, XtPointer, XtPointer)
{
    if (vekApp && vekApp->help)
        vekApp->help->ShowIndex(w);
}

// The helpers are deleted while the shell and the display still exist, and the signal callbacks go
// before the object does, so that no signal can reach a deleted object. After a lost connection
// the X resources are left to the server.
VekAppC::~VekAppC()
{

    Trace(1, "Deleting exit calls");
    DeleteCallbacks(exitCallbacks);
    exitCallbacks.RemoveAll();

    Trace(1, "Deleting help");
    delete help;
    help = nullptr;
    delete workingBox;
    workingBox = nullptr;
    // If someone installed another reporter in the meantime, it stays.
    if (CurrentMessageReporter() == &dialogReporter)
        SetMessageReporter(reporterBefore);

    for (int signal : exitSignals)
        RemoveSignalCallback(signal, ExitSignalCB, this);
    RemoveSignalCallback(SIGPIPE, ExitSignalCB, this);
    if (signalInput && displayOpen)
        XtRemoveInput(signalInput);

    if (displayOpen) {
        XtRemoveEventHandler(appShell, NoEventMask, True, VktMessageHandler, this);
        Trace(1, "Removed callback for cancelAtom");
        Trace(1, "Removed callback for windowAtom");
        Trace(1, "Freeing X resources");
        Colormap colormap = 0;
        XtVaGetValues(appShell, XmNcolormap, &colormap, nullptr);
        // Only a private copy differs from the screen's default colormap; the default belongs to
        // the screen and must not be freed.
        if (colormap && colormap != DefaultColormapOfScreen(screen)) {
            XFreeColormap(display, colormap);
            Trace(1, "Freed the Colormap");
        }
        XFreeCursor(display, busyCursor);
        Trace(1, "Freed the Cursor");
        if (helpCursor)
            XFreeCursor(display, helpCursor);
        // The font was queried through a graphics context, not loaded, so only the client's
        // description is released and no server font is closed.
        if (font)
            XFreeFontInfo(nullptr, font, 1);
        XtDestroyWidget(appShell);
        Trace(1, "Destroyed the appShell");
        // Must come before the display is closed, while the pointer still names a live connection.
        GlyphFontC::ForgetDisplay(display);
        XtCloseDisplay(display);
        Trace(1, "Closed the display");
        displayOpen = false;
    }

    Trace(1, "Deleting command line arguments");
    for (int i = 0; i < argc; i++)
        delete[] argv[i];
    delete[] argv;
    argv = nullptr;
    argc = 0;
    if (vekApp == this)
        vekApp = nullptr;
    if (&ShellServices() == this)
        Installed<ShellServicesC>::Set(nullptr);
    Trace(1, "Leaving VekAppC destructor");
}

// ---- The working dialog, the message dialog, the busy cursor and the shell registry

WorkingBoxC* VekAppC::WorkingBox()
{
    // Made on first use, because it needs appShell; the destructor deletes it.
    if (!workingBox)
        workingBox = new WorkingBoxC(appShell);
    return workingBox;
}

bool VekAppC::PopupMessage(const char* text, Widget w, unsigned char type)
{
    if (!displayOpen) {
        std::fprintf(stderr, "%s\n", text ? text : "");
        std::fflush(stderr);
        return true;
    }
    MessageDialogC::Popup(appShell, text, w, type);
    // The first dialog that comes up is remembered once and not replaced by later ones.
    if (!messageDialog)
        messageDialog = MessageDialogC::FirstDialog();
    return true;
}

Pixmap VekAppC::DialogSymbol(unsigned char type) const
{
    switch (type) {
    case XmDIALOG_ERROR:
        return errorPixmap;
    case XmDIALOG_WARNING:
        return warningPixmap;
    case XmDIALOG_QUESTION:
        return questionPixmap;
    // Information, working and other types share the plain message symbol.
    default:
        return messagePixmap;
    }
}

void VekAppC::ShowHelp(Widget w, const char* resourceName)
{
    if (help)
        help->ShowHelp(w, resourceName, w);
}

void VekAppC::PopupMessage(const char* text, unsigned char type)
{
    PopupMessage(text, appShell, type);
}

static void SetRegisteredCursor(PtrListC& shells, Cursor cursor)
{
    for (unsigned i = 0; i < shells.Size(); i++)
        SetShellTreeCursor(static_cast<VekShellC*>(*shells[i])->Shell(), cursor);
}

// Calls nest by counting: on, on, off, off gives 1, 2, 1, 0, and the shells change cursor at the
// first and last call only. An off without a matching on leaves the count at 0.
void VekAppC::BusyCursor(bool on)
{
    if (!displayOpen)
        return;
    if (on) {
        if (!busyCursorShown) {
            SetRegisteredCursor(shellList, busyCursor);
            // The caller is likely to work on without returning to the event loop, so the change
            // is sent out now.
            XFlush(display);
            busyCursorShown = true;
        }
        busyCount++;
        return;
    }
    if (busyCount > 0)
        busyCount--;
    if (busyCount == 0 && busyCursorShown) {
        SetRegisteredCursor(shellList, None);
        XFlush(display);
        busyCursorShown = false;
    }
}

// A shell that joins late is brought to the current busy and quick-help state. Registering it
// again adds no second entry but applies the state once more.
void VekAppC::RegisterShell(VekShellC* shell)
{
    if (!shellList.Includes(shell))
        shellList.Add(shell);
    if (!displayOpen)
        return;
    if (busyCursorShown)
        SetShellTreeCursor(shell->Shell(), busyCursor);
    if (quickHelpShown)
        shell->ShowQuickHelpLine();
    else
        shell->HideQuickHelpLine();
}

void VekAppC::UnregisterShell(VekShellC* shell)
{
    if (!shellList.Includes(shell))
        return;
    shellList.Remove(shell);
    // The shell has left the list, so the final BusyCursor(false) would not reach it; its busy
    // cursor is taken off here.
    if (displayOpen && busyCursorShown)
        SetShellTreeCursor(shell->Shell(), None);
}

void VekAppC::ShowQuickHelp(bool on)
{
    if (on == quickHelpShown)
        return;
    for (unsigned i = 0; i < shellList.Size(); i++) {
        auto* shell = static_cast<VekShellC*>(*shellList[i]);
        if (on)
            shell->ShowQuickHelpLine();
        else
            shell->HideQuickHelpLine();
    }
    // Shells registered later read this flag in RegisterShell and so match the ones changed above.
    quickHelpShown = on;
}
