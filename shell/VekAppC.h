// The toolkit's application object: exactly one per process, made by the
// program's application subclass before anything else touches X.  It opens
// the display, creates the invisible application shell, consumes the
// toolkit's own options, installs the X error handlers and the exit-signal
// callbacks, registers the window-manager and inter-client protocols, joins
// a leader program, creates the help manager and runs the event loop.  It
// owns the orderly exit (DoExit) with its exit callbacks.
//
// Options consumed: "-D" followed by a decimal number (the debug level), and
// "noMemMap", "editHelp", "privateColors", each with or without one leading
// "-".  The debug level, memory mapping and SIGPIPE-expected switches live
// in foundation/ProcessSwitches.h, where headless code reaches them.
#ifndef QRV_SHELL_VEKAPPC_H
#define QRV_SHELL_VEKAPPC_H

#include "foundation/CallbackListC.h"
#include "foundation/PtrListC.h"
#include "foundation/StringC.h"
#include "shell/ShellServicesC.h"

#include <Xm/Xm.h>

class HelpSystemC;
class VekShellC;
class WorkingBoxC;

// The call data of every exit callback.  forced is set when the exit comes
// from a signal, a lost X connection or a leader's cancel message, and clear
// when the user asked; a callback sets cancel to stop the exit.  Once the
// display is gone the exit goes on whatever a callback sets.
struct ExitRecordT {
    bool forced;
    bool cancel;
};

class VekAppC : public ShellServicesC {
public:
    // Exits with status 1 when the display cannot be opened.  argc and argv
    // lose the X Toolkit's own options.
    VekAppC(int* argc, char** argv, const char* name, const char* className,
            String* fallbackResources = nullptr, XrmOptionDescList options = nullptr,
            Cardinal optionCount = 0);
    virtual ~VekAppC();

    // The orderly exit, shaped as an X Toolkit callback; forced is the client
    // data (1 or 0).  Runs the exit callbacks, last registered first, until
    // one cancels; otherwise tells the followers, deletes the application
    // object and ends the process with status 0.  Returns only when
    // cancelled.
    static void DoExit(Widget w, XtPointer forced, XtPointer callData);

    // Exit callbacks get an ExitRecordT* as call data.
    void AddExitCallback(CallbackFn function, void* clientData);
    void RemoveExitCallback(CallbackFn function, void* clientData);

    // Runs the X Toolkit's event loop; does not return.
    void MainLoop();

    // The signal number that started the current exit: SIGHUP, SIGINT or
    // SIGTERM, SIGPIPE (13) for a lost X connection, 0 for the user's exit
    // or a leader's cancel message.
    int ExitSignal() const { return exitSignal; }

    HelpSystemC* Help() const { return help; }
    bool HelpAvailable() const { return helpAvailable; }
    // Help callbacks: the card named by the widget's resource resourceName
    // ("contextHelp" when null), and the help index.
    static void DoHelp(Widget w, XtPointer resourceName, XtPointer callData);
    static void DoHelpIndex(Widget w, XtPointer clientData, XtPointer callData);

    Widget AppShell() const { return appShell; }
    Window AppWindow() const { return appShell ? XtWindow(appShell) : 0; }
    // Puts the unchanged command line on the window as its WM_COMMAND.
    void SetCommandProperty(Window w) const;

    // The message dialog, busy cursor, shell registry and working dialog.
    WorkingBoxC* WorkingBox();
    // The message goes to standard error while no display is open; true.
    bool PopupMessage(const char* text, Widget w, unsigned char type) override;
    void PopupMessage(const char* text, unsigned char type);
    void BusyCursor(bool on) override;
    void ShowQuickHelp(bool on);
    void RegisterShell(VekShellC* shell) override;
    void UnregisterShell(VekShellC* shell) override;

    // The rest of what the shells and dialogs ask (ShellServicesC).
    bool DisplayOpen() const override { return displayOpen; }
    Pixmap DialogSymbol(unsigned char type) const override;
    bool BusyCursorShown() const override { return busyCursorShown; }
    Atom DeleteWindowAtom() const override { return deleteWindowAtom; }
    bool QuickHelpShown() const override { return quickHelpShown; }
    void ShowHelp(Widget w, const char* resourceName) override;

    CallbackListC exitCallbacks;  // duplicates allowed
    PtrListC shellList;           // registered VekShellC pointers, no duplicates
    Cursor busyCursor = 0;
    int busyCount = 0;
    bool busyCursorShown = false;
    Widget messageDialog = nullptr;
    WorkingBoxC* workingBox = nullptr;
    HelpSystemC* help = nullptr;
    bool helpAvailable = false;
    StringC className;
    // The program's own name (its help file, its messages), and the name
    // its resources and its main window's class are under: the X
    // Toolkit's -name when given, else the same.
    StringC name;
    StringC resourceName;
    XtAppContext context = nullptr;
    Display* display = nullptr;
    int screenNumber = 0;
    Screen* screen = nullptr;
    XFontStruct* font = nullptr;  // the default graphics context's font
    Font fontId = 0;
    Widget appShell = nullptr;
    Atom deleteWindowAtom = 0;
    // Dialog symbols, 0 until the subclass loads them.
    Pixmap messagePixmap = 0;
    Pixmap errorPixmap = 0;
    Pixmap warningPixmap = 0;
    Pixmap questionPixmap = 0;
    Cursor helpCursor = 0;  // only when help is available
    bool quickHelpShown = true;
    // False until the display is set up, and again once the connection is
    // lost: everything that talks to the server checks it first.
    bool displayOpen = false;
    // Private copies of the words left after the options were consumed,
    // without the program name.
    int argc = 0;
    char** argv = nullptr;

private:
    void ConsumeOptions(bool* editHelp, bool* privateColors);
    void InstallDropIcons();
    void RegisterProtocols();
    void InformLeader();
    void TellFollowers();

    static void ExitSignalCB(void* callData, void* clientData);
    static void ExitTimeoutCB(XtPointer clientData, XtIntervalId* id);
    static void ExitFromWait();
    static void SignalInputCB(XtPointer clientData, int* fd, XtInputId* id);
    static void SaveYourselfCB(Widget w, XtPointer clientData, XtPointer callData);
    static void VktMessageHandler(Widget w, XtPointer clientData, XEvent* event, Boolean*);
    static int HandleXError(Display* display, XErrorEvent* error);
    static int HandleXIOError(Display* display);

    int exitSignal = 0;
    bool exitRunning = false;
    // The zero-delay timer of an exit signal, until it fires or a modal
    // wait runs the exit first.
    XtIntervalId exitTimer = 0;
    // The main loop runs: the application object is whole.
    bool mainLoopRunning = false;
    // Set only when VKT_LEAD_WINDOW named an existing window: a leader's
    // cancel message is honoured only then.
    bool isFollower = false;
    Atom saveYourselfAtom = 0;
    XtInputId signalInput = 0;
};

// The one application object; null before it is made and after it is gone.
extern VekAppC* vekApp;

#endif
