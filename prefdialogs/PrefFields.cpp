/*
 * Wraps Motif calls that the preference dialogs repeat, so that callers deal in std::string and
 * int and need not free toolkit memory.
 */
#include "prefdialogs/PrefFields.h"

#include "shell/XtText.h"

#include <Xm/Form.h>
#include <Xm/Label.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include <cstdlib>

std::string FieldText(Widget field)
{
    char* value = XmTextFieldGetString(field);
    std::string text = value ? value : "";
    // Motif hands out an allocated copy that the caller must free; XtFree accepts null, so a
    // missing value needs no branch.
    XtFree(value);
    return text;
}

std::string TrimmedText(const std::string& text)
{
    size_t first = text.find_first_not_of(" \t\n");
    if (first == std::string::npos)
        return std::string();
    // A non-blank character exists here, so the backward search cannot fail. For " ab " first is 1
    // and the last is 2, which gives length 2.
    return text.substr(first, text.find_last_not_of(" \t\n") - first + 1);
}

int FieldNumber(Widget field)
{
    return std::atoi(FieldText(field).c_str());
}

void SetFieldNumber(Widget field, int value)
{
    XmTextFieldSetString(field, XtText(std::to_string(value).c_str()));
}

Widget MakeLabel(Widget parent, const char* name)
{
    return XmCreateLabel(parent, XtText(name), nullptr, 0);
}

Widget MakeToggle(Widget parent, const char* name)
{
    return XmCreateToggleButton(parent, XtText(name), nullptr, 0);
}

void AttachInRow(Widget* widgets, int count, bool stretch)
{
    for (int i = 0; i < count; i++) {
        // Each later widget hangs on its left neighbour, so the array order is the order on
        // screen.
        if (i == 0)
            XtVaSetValues(widgets[i], XmNleftAttachment, XmATTACH_FORM, nullptr);
        else
            XtVaSetValues(widgets[i], XmNleftAttachment, XmATTACH_WIDGET, XmNleftWidget,
                          widgets[i - 1], nullptr);
        XtVaSetValues(widgets[i], XmNtopAttachment, XmATTACH_FORM, XmNbottomAttachment,
                      XmATTACH_FORM, nullptr);
    }
    if (stretch)
        XtVaSetValues(widgets[count - 1], XmNrightAttachment, XmATTACH_FORM, nullptr);
    XtManageChildren(widgets, static_cast<Cardinal>(count));
}
