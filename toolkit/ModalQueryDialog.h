// The one set-up of a modal question dialog: the question symbol, a help
// button or none, and OK, Cancel and the window manager's close answering
// into an int that QueryLoop (shell/ModalQuery.h) waits on.
#ifndef QRV_TOOLKIT_MODALQUERYDIALOG_H
#define QRV_TOOLKIT_MODALQUERYDIALOG_H

#include <X11/Intrinsic.h>

enum class QueryDialogForm { Question, Prompt };

// The Help button: left out, or showing the help card the dialog's
// "helpcard" resource names.
enum class QueryHelp { Omitted, HelpCard };

// A full-application-modal question dialog, or a prompt dialog with its text
// field, named name under parent.  OK writes QUERY_OK into *answer, Cancel
// and the close box QUERY_CANCEL.  args are further creation resources.
Widget CreateModalQueryDialog(Widget parent, const char* name, QueryDialogForm form, int* answer,
                              ArgList args = nullptr, Cardinal count = 0,
                              QueryHelp help = QueryHelp::Omitted);

#endif
