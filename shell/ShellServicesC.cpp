/*
 * Forwards a widget's help callback to the service installed when it fires.
 */
#include "shell/ShellServicesC.h"

void ShowHelpCB(Widget w, XtPointer resourceName, XtPointer)
{
    const char* resource = resourceName ? static_cast<const char*>(resourceName) : "contextHelp";
    ShellServices().ShowHelp(w, resource);
}
