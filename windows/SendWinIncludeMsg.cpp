// Including messages of the main window's current folder by number, as
// plain text or as message/rfc822 attachment icons, through the prompt
// "includeMsgWin".
// Before X's headers, whose None would stand for the message layer's.
#include "mailstore/MsgC.h"

#include "windows/SendWinP.h"

#include "content/MailText.h"
#include "foundation/StringListC.h"
#include "shell/VekAppC.h"
#include "shell/WidgetColors.h"
#include "shell/XtText.h"
#include "mailstore/FolderC.h"
#include "windows/ReadHostC.h"
#include "windows/SendIconC.h"
#include "windows/SendWinC.h"

#include <Xm/Frame.h>
#include <Xm/RowColumn.h>
#include <Xm/SelectioB.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include <cstdlib>

namespace {

void HideCB(Widget w, XtPointer, XtPointer)
{
    XtUnmanageChild(w);
}

void OkCB(Widget, XtPointer self, XtPointer)
{
    SendWinP::IncludeMessageOk(self);
}

// A word that is no number, or one out of range, names no message.
int NumberOf(const StringC& word)
{
    long number = std::strtol(word.data, nullptr, 10);
    return number > 0 && number <= 0x7fffffff ? static_cast<int>(number) : 0;
}

// The first message of the folder's list that has the number; null.
MsgC* FindMessage(FolderC* folder, int number)
{
    unsigned count = folder ? folder->MsgCount() : 0;
    for (unsigned i = 0; i < count; ++i)
        if (folder->MsgAt(i)->Number() == number)
            return folder->MsgAt(i);
    return nullptr;
}

}  // namespace

void SendWinP::BuildIncludeMessagePrompt()
{
    Arg args[2];
    XtSetArg(args[0], XmNdialogStyle, XmDIALOG_FULL_APPLICATION_MODAL);
    XtSetArg(args[1], XmNautoUnmanage, False);
    includeMsgWin = XmCreatePromptDialog(window->Shell(), XtText("includeMsgWin"), args, 2);
    XtAddCallback(includeMsgWin, XmNokCallback, OkCB, this);
    XtAddCallback(includeMsgWin, XmNcancelCallback, HideCB, nullptr);
    XtAddCallback(includeMsgWin, XmNhelpCallback, VekAppC::DoHelp, XtText("helpcard"));
    Widget frame = XmCreateFrame(includeMsgWin, XtText("typeFrame"), nullptr, 0);
    Widget radio = XmCreateRadioBox(frame, XtText("typeRadio"), nullptr, 0);
    incMsgAsTextTB = XmCreateToggleButton(radio, XtText("incMsgAsTextTB"), nullptr, 0);
    incMsgAsIconTB = XmCreateToggleButton(radio, XtText("incMsgAsIconTB"), nullptr, 0);
    Widget toggles[] = {incMsgAsTextTB, incMsgAsIconTB};
    XtManageChildren(toggles, 2);
    XmToggleButtonSetState(incMsgAsIconTB, True, True);
    XtManageChild(radio);
    XtManageChild(frame);
}

void SendWinP::DoIncludeMessage()
{
    if (!includeMsgWin) {
        window->BusyCursor(true);
        BuildIncludeMessagePrompt();
        window->BusyCursor(false);
    }
    XtManageChild(includeMsgWin);
    XRaiseWindow(XtDisplay(includeMsgWin), XtWindow(XtParent(includeMsgWin)));
}

// Each word names a message; the prompt stays up while one of them named
// none, so the user can mend the text.
void SendWinP::IncludeMessageOk(void* self)
{
    SendWinP* p = static_cast<SendWinP*>(self);
    Widget field = XmSelectionBoxGetChild(p->includeMsgWin, XmDIALOG_TEXT);
    char* typed = XmTextFieldGetString(field);
    StringC text(typed ? typed : "");
    XtFree(typed);
    if (text.length == 0) {
        SetInvalidColors(field, true, true);
        p->window->PopupMessage("Please enter a message number.", XmDIALOG_ERROR);
        return;
    }
    if (p->IncludeMessages(text, field))
        XtUnmanageChild(p->includeMsgWin);
}

bool SendWinP::IncludeMessages(const StringC& text, Widget field)
{
    StringListC words;
    ExtractList(text, words, " \t\n,");
    FolderC* folder = ReadHost().CurrentFolder();
    bool asText = XmToggleButtonGetState(incMsgAsTextTB);
    bool allFound = true;
    for (unsigned i = 0; i < words.Size(); ++i) {
        MsgC* message = FindMessage(folder, NumberOf(*words[i]));
        if (!message) {
            allFound = false;
            SetInvalidColors(field, true, true);
            window->PopupMessage(
                (StringC("Message \"") + text + "\" does not exist in the current folder.").data,
                XmDIALOG_ERROR);
            continue;
        }
        if (!asText) {
            InsertIcon(std::make_unique<SendIconC>(window, message));
            continue;
        }
        StringC bodyText;
        message->GetBodyAsText(bodyText);
        InsertText(bodyText, RichTextType::Plain);
    }
    return allFound;
}
