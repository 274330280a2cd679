// The question dialogs of the program: made on the application shell or a
// window's own shell, fully application modal with the question symbol,
// their buttons and the
// window manager's close writing the answer code (ModalQuery.h) into an int.
#ifndef QRV_TOOLKIT_QUERYDIALOG_H
#define QRV_TOOLKIT_QUERYDIALOG_H

#include "foundation/StringC.h"

#include <X11/Intrinsic.h>

// A question dialog named name: OK and Cancel answer 1 and 3 into
// *answer, the Help button shows its "helpcard", and with an extra button
// name a managed push button of that name answers 2.  parent: the shell
// the dialog belongs to (null: the application shell).
Widget MakeQueryDialog(const char* name, int* answer, const char* extraButton,
                       Widget parent = nullptr);

// The dialog's messageString resource (def without one) with every
// "$FILE" replaced by file.
StringC QueryMessage(Widget dialog, const char* def, const StringC& file);

// Sets the message, shows the dialog over the widget (null: where it is),
// waits for the answer and returns it.
int AskQuery(Widget dialog, int* answer, const StringC& message, Widget over);

// Whether the file may be written: 1 when it does not exist or the user
// says to overwrite it, 2 for the extra "noPB" button, 3 for Cancel or the
// window manager's close.
int OverwriteQuery(const StringC& file, Widget over);

// A confirmation dialog named name on the parent: fully application modal
// with the question symbol, no Help button; the caller adds what OK does.
Widget MakeConfirmDialog(Widget parent, const char* name);

#endif
