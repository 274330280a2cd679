// Giving up the edit of the message shown: what was typed into the
// part-edit window is never thrown away unasked.
#include "windows/ReadWinP.h"

#include "shell/ModalQuery.h"
#include "shell/VekAppC.h"
#include "toolkit/QueryDialog.h"
#include "windows/ReadWinC.h"
#include "windows/SendWinC.h"

#include <Xm/MessageB.h>

void ReadWinP::GiveUpPartEdit(bool forced)
{
    if (!partEditWin || !partEditWin->IsShown())
        return;
    SendWinC& edit = *partEditWin;
    if (!edit.Changed()) {
        edit.Close(false);
        return;
    }
    int answer = QUERY_CANCEL;
    if (!forced && vekApp->displayOpen) {
        if (!partEditCloseWin) {
            partEditCloseWin = MakeQueryDialog("partEditCloseWin", &partEditAnswer, "noPB",
                                               window->Shell());
            XtUnmanageChild(XmMessageBoxGetChild(partEditCloseWin, XmDIALOG_HELP_BUTTON));
        }
        StringC text = QueryMessage(partEditCloseWin, "Save the edit into the message?", "");
        answer = AskQuery(partEditCloseWin, &partEditAnswer, text, window->Shell());
    }
    // A save that fails leaves the edit window up: the dead letter keeps it.
    givingUpEdit = true;
    bool closed = answer == QUERY_OK && edit.Close(true);
    givingUpEdit = false;
    if (!closed)
        edit.Close(false, answer != QUERY_NO);
}

// An exit of the user's asks as a new message does; a forced one keeps a
// changed edit in the dead letter.
void ReadWinP::ExitCB(void* record, void* self)
{
    auto* exit = static_cast<ExitRecordT*>(record);
    static_cast<ReadWinP*>(self)->GiveUpPartEdit(!exit || exit->forced);
}
