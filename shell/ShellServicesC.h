// What the shells and dialogs of the framework ask of the one application
// object, so that they need nothing of its class.  The application object
// installs itself while it exists; before and after, the built-in service
// answers that there is no display and does nothing.
#ifndef QRV_SHELL_SHELLSERVICESC_H
#define QRV_SHELL_SHELLSERVICESC_H

#include "foundation/Installed.h"

#include <X11/Intrinsic.h>

class VekShellC;

class ShellServicesC {
public:
    virtual ~ShellServicesC() = default;

    // False until the display is set up and again once it is lost.
    virtual bool DisplayOpen() const { return false; }
    // Shows text in the message dialog over w; false when there is no
    // application object to show it.
    virtual bool PopupMessage(const char*, Widget, unsigned char) { return false; }
    // The symbol of a message dialog of that Motif dialog type; 0 for none.
    virtual Pixmap DialogSymbol(unsigned char) const { return 0; }
    virtual void BusyCursor(bool) {}
    virtual bool BusyCursorShown() const { return false; }
    // The registry of shown shells, for the busy cursor and quick help.
    virtual void RegisterShell(VekShellC*) {}
    virtual void UnregisterShell(VekShellC*) {}
    virtual Atom DeleteWindowAtom() const { return 0; }
    virtual bool QuickHelpShown() const { return false; }
    // The help card named by the widget's resource resourceName.
    virtual void ShowHelp(Widget, const char*) {}
};

inline ShellServicesC& ShellServices()
{
    return Installed<ShellServicesC>::Get();
}

// A help callback: the card named by the widget's resource whose name is
// the client data ("contextHelp" when null).
void ShowHelpCB(Widget w, XtPointer resourceName, XtPointer callData);

#endif
