// The help-card system as the application framework reaches it.  The
// toolkit's help manager implements it and installs a maker; the
// application base makes the one help system with it at start-up.  Without
// a maker there is no help: the Help menu is insensitive and help requests
// do nothing.
#ifndef QRV_SHELL_HELPSYSTEMC_H
#define QRV_SHELL_HELPSYSTEMC_H

#include <X11/Intrinsic.h>

class HelpSystemC {
public:
    virtual ~HelpSystemC() = default;

    // At least one help database was loaded.
    virtual bool HasHelp() const = 0;
    // Help cards and their resources may be edited ("-editHelp").
    virtual bool Editable() const = 0;
    // The card named by the resource resourceName of the widget or of its
    // nearest ancestor that has one, over parent.
    virtual void ShowHelp(Widget w, const char* resourceName, Widget parent) = 0;
    virtual void ShowIndex(Widget w) = 0;
    // Shows the help-resource editor window.
    virtual void ShowResourceEditor() = 0;
};

// Makes the help system; editable as the "editHelp" option says.
using HelpMakerT = HelpSystemC* (*)(bool editable);

// The installed maker; null: no help.
HelpMakerT HelpMaker();
void SetHelpMaker(HelpMakerT maker);

#endif
