// A help window placed over the window that asked for it: its dialog shell
// is made transient for the requester's shell, and the requester's going
// away hands the window back to the application shell, so the window never
// points at a destroyed shell.
#ifndef QRV_TOOLKIT_HELPATTACHC_H
#define QRV_TOOLKIT_HELPATTACHC_H

#include <X11/Intrinsic.h>

class HelpAttachC {
public:
    HelpAttachC() = default;
    HelpAttachC(const HelpAttachC&) = delete;
    HelpAttachC& operator=(const HelpAttachC&) = delete;
    ~HelpAttachC() { Release(); }

    Widget dialog = nullptr;

    // Attaches the window to the shell of parent (the application shell
    // when null): always, or only when that is another shell than the
    // window's own; then manages the dialog and raises its shell.
    void ShowOver(Widget parent, bool always);
    // The shell the window is attached to (the application shell when none).
    Widget Requester() const;
    // Hands the window back to the application shell when it hangs under
    // shell.
    void DetachFrom(Widget shell);
    // The dialog is being destroyed: forget it and the requester.
    void Forget();

private:
    void AttachTo(Widget shell);
    void Release();
    static void RequesterGoneCB(Widget w, XtPointer self, XtPointer callData);

    Widget requester = nullptr;
};

// The shell of a widget (itself when it is one), or null.
Widget ShellOfWidget(Widget w);

#endif
