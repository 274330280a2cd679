// How a preference record opens its dialog.  The dialogs live in a layer
// above the records, so a record asks through this interface, which the
// dialog layer installs: it makes the dialog over the parent on first use,
// keeps it for the run and shows it.  Until one is installed, and in
// headless programs and tests, nothing is shown.
#ifndef QRV_PREFS_PREFDIALOGHOSTC_H
#define QRV_PREFS_PREFDIALOGHOSTC_H

#include "foundation/Installed.h"

// Without X's headers, which define names the messages use.
typedef struct _WidgetRec* Widget;

class ButtonBarC;
enum class ButtonBarKind;

// The dialogs the records of this layer open.
enum class PrefDialog {
    Send,
    Mail,
    Signature,
    Reply,
    PersonalAliases,
    GroupAliases,
    Confirm,
    Alert,
    AutoFile,
    Icon,
    SaveRule,
    Read,
    Sort,
    Summary,
    General,
    Font,
    Folder,
    Header,
};

class PrefDialogHostC {
public:
    virtual ~PrefDialogHostC() = default;

    virtual void ShowPrefDialog(PrefDialog dialog, Widget parent);
    // The button-bar editor of the window kind over parent, made on first
    // use for bar; a later request registers its bar with it as well.
    virtual void ShowButtonEditor(ButtonBarKind kind, Widget parent, ButtonBarC* bar);
};

// The installed one, or the built-in one; never null.
inline PrefDialogHostC& PrefDialogHost()
{
    return Installed<PrefDialogHostC>::Get();
}
// Installs one (null restores the built-in one); returns the previous one,
// null when that was the built-in one.
inline PrefDialogHostC* SetPrefDialogHost(PrefDialogHostC* host)
{
    return Installed<PrefDialogHostC>::Set(host);
}

// Under the busy cursor: the dialog through the installed host.
void EditPrefDialog(PrefDialog dialog, Widget parent);
void EditButtonBar(ButtonBarKind kind, Widget parent, ButtonBarC* bar);

#endif
