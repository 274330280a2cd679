// The widgets of the help manager's windows, kept by the manager.
#ifndef QRV_TOOLKIT_HELPWIDGETSC_H
#define QRV_TOOLKIT_HELPWIDGETSC_H

#include "toolkit/HelpTextPaneC.h"

#include <Xm/Xm.h>

#include <memory>

// The help window's fields; the three edit fields only in the editing mode.
struct HelpWinWidgetsC {
    Widget nameTF = nullptr;
    Widget locTF = nullptr;
    Widget modLabel = nullptr;
    Widget title = nullptr;  // "helpTitle": a text field when editing, else a label
    std::unique_ptr<HelpTextPaneC> text;  // "helpText" or "richText"
};

// The index window's list and buttons, and the selected line (1-based).
struct HelpIndexWidgetsC {
    Widget ok = nullptr;
    Widget next = nullptr;
    Widget prev = nullptr;
    Widget list = nullptr;
    int position = 1;
};

// A template dialog on the application shell with OK, Cancel and Help
// buttons and a "donePB" that is its default button; the Cancel button
// shows only with the dialog's "showTrevanButton".
Widget CreateHelpDialogFor(const char* name, XtCallbackProc ok, XtCallbackProc help,
                           XtCallbackProc done, void* self, bool editing);

// A compound string of text, freed by the holder.
class HelpStringC {
public:
    explicit HelpStringC(const char* text)
        : value(XmStringCreateLtoR(const_cast<char*>(text ? text : ""),
                                   const_cast<char*>(XmFONTLIST_DEFAULT_TAG)))
    {
    }
    ~HelpStringC() { XmStringFree(value); }
    HelpStringC(const HelpStringC&) = delete;
    HelpStringC& operator=(const HelpStringC&) = delete;
    operator XmString() const { return value; }

private:
    XmString value;
};

#endif
