// A top-level window: the shell layout of VekShellC on a top-level shell,
// with a menu bar, File and Help menus on demand and the exit confirmation.
// The first main window of the process takes the "-geometry", "-iconic"
// and "-title" of the command line.
#ifndef QRV_SHELL_VEKMAINWINC_H
#define QRV_SHELL_VEKMAINWINC_H

#include "shell/VekShellC.h"

class VekMainWinC : public VekShellC {
public:
    VekMainWinC(const char* name, Widget parent);
    ~VekMainWinC() override;

    // Shows the window, every item of its menus with a mnemonic.
    void Show() override;

    // Each builds its part once.
    void AddMenuBar();
    void AddExitButton();
    void AddHelpMenu();

    // Asks "Really exit $APP?" (the dialog "exitWin") unless the
    // application shell's "confirmExit" is False, then exits in order.
    void ConfirmExit();
    static void ConfirmExitCB(Widget w, XtPointer window, XtPointer callData);

    Widget TopLevelShell() const { return shell; }
    Widget MenuBar() const { return menuBar; }
    Widget FileCB() const { return fileCB; }
    Widget FilePD() const { return filePD; }
    Widget FileExitPB() const { return fileExitPB; }
    Widget HelpCB() const { return helpCB; }
    Widget HelpPD() const { return helpPD; }
    Widget HelpContextPB() const { return helpContextPB; }
    Widget HelpWindowPB() const { return helpWindowPB; }
    Widget HelpAppPB() const { return helpAppPB; }
    Widget HelpIndexPB() const { return helpIndexPB; }
    Widget HelpHelpPB() const { return helpHelpPB; }
    Widget HelpKeysPB() const { return helpKeysPB; }
    Widget HelpVerPB() const { return helpVerPB; }
    Widget ExitWin() const { return exitWin; }

protected:
    Widget menuBar = nullptr;
    Widget fileCB = nullptr;
    Widget filePD = nullptr;
    Widget fileExitPB = nullptr;
    Widget helpCB = nullptr;
    Widget helpPD = nullptr;
    Widget helpContextPB = nullptr;
    Widget helpWindowPB = nullptr;
    Widget helpAppPB = nullptr;
    Widget helpIndexPB = nullptr;
    Widget helpHelpPB = nullptr;
    Widget helpKeysPB = nullptr;
    Widget helpVerPB = nullptr;
    Widget exitWin = nullptr;

private:
    static void ContextHelpCB(Widget w, XtPointer window, XtPointer callData);
    static void HelpResourcesCB(Widget w, XtPointer window, XtPointer callData);
};

#endif
