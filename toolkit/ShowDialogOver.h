// Puts a dialog up over the window that asked for it.
#ifndef QRV_TOOLKIT_SHOWDIALOGOVER_H
#define QRV_TOOLKIT_SHOWDIALOGOVER_H

// The toolkit's own declaration, repeated so that this header pulls in no
// X header.
struct _WidgetRec;
typedef struct _WidgetRec* Widget;

// Makes the dialog's shell (its parent) transient for the shell of over,
// manages the dialog and maps and raises its shell, so that it shows above
// that window.  A null over just shows the dialog.
void ShowDialogOver(Widget dialog, Widget over);

#endif
