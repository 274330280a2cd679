#include "app/MenuLabels.h"

#include "app/QuickMenuDataC.h"
#include "shell/UnicodeLabels.h"
#include "shell/XtText.h"
#include "mailstore/ImapNames.h"

#include <Xm/Xm.h>

void SetLabelText(Widget w, const char* text)
{
    XmString label = LabelText(w, text);
    XtVaSetValues(w, XmNlabelString, label, nullptr);
    XmStringFree(label);
}

StringC LabelText(Widget w)
{
    XmString label = nullptr;
    XtVaGetValues(w, XmNlabelString, &label, nullptr);
    char* text = nullptr;
    StringC result;
    // Every run, whichever rendition draws it.
    if (label && (text = static_cast<char*>(XmStringUnparse(
                      label, nullptr, XmCHARSET_TEXT, XmCHARSET_TEXT, nullptr, 0, XmOUTPUT_ALL)))) {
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
