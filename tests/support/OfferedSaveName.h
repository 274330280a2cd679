// The name the reading window offers when the user saves a part: the
// part's popup is posted, its Save item chosen and the chooser's field
// read.  The chooser stays up for the caller to go on with.
#ifndef QRV_TESTS_SUPPORT_OFFEREDSAVENAME_H
#define QRV_TESTS_SUPPORT_OFFEREDSAVENAME_H

// Before X's headers, which define names the messages use.
#include "mailstore/MsgC.h"

#include "toolkit/FileChooserWinC.h"
#include "windows/ReadIconC.h"
#include "windows/ReadWinP.h"

#include <Xm/TextF.h>

#include <string>

// settle handles the events the choice brings.  "" when no chooser came.
template <class SettleT>
std::string OfferedSaveName(ReadWinP& reading, ReadIconC* icon, SettleT settle)
{
    reading.PostPartMenu(icon);
    XtUnmanageChild(reading.mimePU);
    XtCallCallbacks(reading.mimePUSavePB, XmNactivateCallback, nullptr);
    settle();
    if (!reading.savePartWin)
        return "";
    char* offered = XmTextFieldGetString(reading.savePartWin->SelectTF());
    std::string name = offered ? offered : "";
    XtFree(offered);
    return name;
}

#endif
