// The base of every window and dialog: a shell with a fixed inner layout
// (a main window whose message area holds the quick-help and information
// lines, a top form with the content form "appForm" and an optional button
// area), help hooks and show/hide bookkeeping.  Subclasses fill appForm and
// add buttons to the button area.  Shown shells are registered with the
// application object, so that the busy cursor and the quick-help switch
// reach them.
#ifndef QRV_SHELL_VEKSHELLC_H
#define QRV_SHELL_VEKSHELLC_H

#include "foundation/CallbackListC.h"

#include <X11/Intrinsic.h>

class VekShellC {
public:
    virtual ~VekShellC();
    // Pops the shell up, maps and raises it, waits until it is viewable and
    // registers it.  Nothing while the display is not open.
    virtual void Show();
    // When shown: calls the hide callbacks, unregisters and pops down.
    virtual void Hide();

    // X Toolkit callback (client data: the shell object) calling its
    // virtual Hide; for the window manager's close, Done and Cancel.
    static void DoHide(Widget w, XtPointer shell, XtPointer callData);

    // Builds the button area once, at the side the subresource
    // "buttonGravity" (class "VekShellC", default "South") names: a
    // row-column in a frame, or, when the subresource "useRowCol" is False,
    // a button box with no frame (ButtonFrame() is then null).
    void AddButtonBox();
    // Moves the button area to West, East, North or South (any other X
    // gravity: the corners go to their side, the rest to South).
    void SetButtonGravity(int gravity);
    int ButtonGravity() const { return buttonGravity; }

    // Help callbacks and quick-help handlers for w (and, with recurse, its
    // descendants that are not shells), or for the whole shell.
    void AddHelpCallbacks(Widget w, bool recurse);
    void AddHelpCallbacks();
    void RemoveHelpCallbacks(Widget w, bool recurse);

    void BusyCursor(bool on);
    // The application's message dialog over this shell; nothing before the
    // shell exists.
    void PopupMessage(const char* text, unsigned char type);

    // The information line: shown on demand; Message shows text at once,
    // ClearMessage a single blank.
    void ShowInfoMsg();
    void HideInfoMsg();
    void Message(const char* text);
    void ClearMessage();

    void ShowQuickHelpLine();
    void HideQuickHelpLine();
    void SetQuickHelp(const char* text);
    void ClearQuickHelp();

    // Each list is called with this shell as call data.
    void AddHideCallback(CallbackFn fn, void* data) { AddCallback(hideCalls, fn, data); }
    void RemoveHideCallback(CallbackFn fn, void* data) { RemoveCallback(hideCalls, fn, data); }
    void CallHideCallbacks() { CallCallbacks(hideCalls, this); }
    void AddMapCallback(CallbackFn fn, void* data) { AddCallback(mapCalls, fn, data); }
    void RemoveMapCallback(CallbackFn fn, void* data) { RemoveCallback(mapCalls, fn, data); }
    void CallMapCallbacks() { CallCallbacks(mapCalls, this); }
    void AddUnmapCallback(CallbackFn fn, void* data) { AddCallback(unmapCalls, fn, data); }
    void RemoveUnmapCallback(CallbackFn fn, void* data) { RemoveCallback(unmapCalls, fn, data); }
    void CallUnmapCallbacks() { CallCallbacks(unmapCalls, this); }

    bool IsShown() const { return shown; }
    bool IsMapped() const { return mapped; }
    bool IsIconified() const { return shown && !mapped; }

    Widget Shell() const { return shell; }
    Window ShellWindow() const { return shell ? XtWindow(shell) : 0; }
    Widget MainWindow() const { return mainWindow; }
    Widget TopForm() const { return topForm; }
    Widget AppFrame() const { return appFrame; }
    Widget AppForm() const { return appForm; }
    Widget ButtonSep() const { return buttonSep; }
    Widget ButtonFrame() const { return buttonFrame; }
    Widget ButtonRC() const { return buttonRC; }
    Widget MsgWin() const { return msgWin; }
    Widget QuickHelp() const { return quickHelp; }
    Widget InfoMsg() const { return infoMsg; }

protected:
    VekShellC();
    VekShellC(const VekShellC&) = delete;
    VekShellC& operator=(const VekShellC&) = delete;

    // The parts every shell kind builds alike: map tracking, editres, the
    // window manager's close, and the message area of the main window.
    void InstallShellHandlers();
    void BuildMessageArea();
    // After Show: the window takes the busy cursor while one is shown
    // (registering put it there) and loses any other cursor.
    void SettleCursor();

    Widget shell = nullptr;
    Widget mainWindow = nullptr;
    Widget topForm = nullptr;
    Widget appFrame = nullptr;
    Widget appForm = nullptr;
    Widget buttonSep = nullptr;
    Widget buttonFrame = nullptr;
    Widget buttonRC = nullptr;
    Widget msgWin = nullptr;
    Widget quickHelp = nullptr;
    Widget infoMsg = nullptr;
    bool shown = false;
    bool mapped = false;
    int buttonGravity;
    CallbackListC hideCalls;
    CallbackListC mapCalls;
    CallbackListC unmapCalls;

private:
    void AttachButtonArea(int side);
    void ShowMessageArea();
    void HideMessageAreaUnlessUsed(Widget stillShown);
    static void MapHandler(Widget w, XtPointer self, XEvent* event, Boolean* go);
    static void QuickHelpHandler(Widget w, XtPointer self, XEvent* event, Boolean* go);
    static void TextFocusCB(Widget w, XtPointer on, XtPointer callData);
};

#endif
