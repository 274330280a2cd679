// The base-class extension record the project's manager widgets give the
// widget set: every hook inherited but the navigability.
#ifndef QRV_SHELL_MANAGERCLASSEXTENSION_H
#define QRV_SHELL_MANAGERCLASSEXTENSION_H

#include <Xm/BaseClassP.h>

// The record's type is left NULLQUARK: the class initialization sets it.
XmBaseClassExtRec ManagerClassExtension(XmWidgetNavigableProc navigable);

#endif
