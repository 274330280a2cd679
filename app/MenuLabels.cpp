#include "app/MenuLabels.h"

#include "app/QuickMenuDataC.h"
#include "foundation/shell/XtText.h"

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
    if (name.length > 0)
        name += "/";
    return name + LabelText(button);
}
