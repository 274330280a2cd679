#include "app/MenuLabels.h"

#include "app/QuickMenuDataC.h"
#include "shell/XtText.h"
#include "mailstore/ImapNames.h"

#include <Xm/Xm.h>

void SetLabelText(Widget w, const char* text)
{
    XmString label = XmStringCreateLocalized(XtText(text));
    XtVaSetValues(w, XmNlabelString, label, nullptr);
    XmStringFree(label);
}

StringC LabelText(Widget w)
{
    XmString label = nullptr;
    XtVaGetValues(w, XmNlabelString, &label, nullptr);
    char* text = nullptr;
    StringC result;
    if (label && XmStringGetLtoR(label, XmFONTLIST_DEFAULT_TAG, &text) && text) {
        result = text;
        XtFree(text);
    }
    if (label)
        XmStringFree(label);
    return result;
}

StringC QuickFolderName(Widget button)
{
    QuickMenuDataC* record = nullptr;
    XtVaGetValues(button, XmNuserData, &record, nullptr);
    StringC name = record ? record->dir : StringC();
    // A server's top level ("{host}") takes the mailbox name right after
    // the brace; a "/" there would name another mailbox.
    StringC inside = IsImapName(name) ? ImapMailboxName(name) : name;
    if (inside.length > 0 && inside.data[inside.length - 1] != '/')
        name += "/";
    return name + LabelText(button);
}
