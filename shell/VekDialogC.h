// A dialog: the shell layout of VekShellC on a dialog shell (type 0) or
// inside a Motif template dialog (type 1).  Closing it through the window
// manager calls the virtual Hide; the dialog is kept for reuse.
#ifndef QRV_SHELL_VEKDIALOGC_H
#define QRV_SHELL_VEKDIALOGC_H

#include "shell/VekShellC.h"

enum VekDialogTypeT { DIALOG_ON_SHELL = 0, DIALOG_IN_TEMPLATE = 1 };

class VekDialogC : public VekShellC {
public:
    // Any type but 0 and 1 ends the program with "Bad type passed to
    // VekDialogC::VekDialogC".
    VekDialogC(const char* name, Widget parent, ArgList args = nullptr, Cardinal argCount = 0,
               int type = DIALOG_ON_SHELL);
    ~VekDialogC() override;

    // Shows the dialog over w (transient for w's window, raised), waits
    // until it is viewable and registers it.
    void Show(Widget w);
    // Show over the parent given at construction.
    void Show() override;
    void Hide() override;

    Widget Dialog() const { return dialog; }
    Widget MainBoard() const { return mainBoard; }
    Widget Parent() const { return parent; }
    int Type() const { return type; }

protected:
    // Makes the first managed "cancelPB" or "donePB" of the
    // button box the one Escape presses, unless the dialog chose one.
    void SetEscapeButton();

    Widget parent;
    Widget dialog = nullptr;
    Widget mainBoard = nullptr;
    int type;
};

#endif
