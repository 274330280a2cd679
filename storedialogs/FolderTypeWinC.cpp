/*
 * Asks in a query dialog which type a folder is to have, with one radio toggle for each type. The
 * widgets are built once; each Ask sets the message, the default and the visible toggles anew,
 * waits in QueryLoop and then reads the toggles. Toggle states outlast a question, so they are
 * reset before it and checked against visibility after it.
 */
#include "storedialogs/FolderTypeWinC.h"

#include "shell/ModalQuery.h"
#include "shell/Resources.h"
#include "shell/VekAppC.h"
#include "shell/XtText.h"
#include "mailstore/FolderC.h"
#include "toolkit/QueryDialog.h"

#include <Xm/Frame.h>
#include <Xm/RowColumn.h>
#include <Xm/ToggleB.h>

// Returns null while there is no open display; otherwise the caller owns the new object.
FolderTypeWinC* FolderTypeWinC::Create()
{
    if (!vekApp || !vekApp->displayOpen)
        return nullptr;
    return new FolderTypeWinC;
}

FolderTypeWinC::FolderTypeWinC()
{
    dialog = MakeQueryDialog("folderTypeWin", &answer, nullptr, vekApp->AppShell());
    Widget frame = XmCreateFrame(dialog, XtText("folderTypeFrame"), nullptr, 0);
    Widget radio = XmCreateRadioBox(frame, XtText("folderTypeRadio"), nullptr, 0);
    imapTB = XmCreateToggleButton(radio, XtText("imapFolderTB"), nullptr, 0);
    unixTB = XmCreateToggleButton(radio, XtText("unixFolderTB"), nullptr, 0);
    mhTB = XmCreateToggleButton(radio, XtText("mhFolderTB"), nullptr, 0);
    mmdfTB = XmCreateToggleButton(radio, XtText("mmdfFolderTB"), nullptr, 0);
    XtManageChild(radio);
    XtManageChild(frame);
}

FolderTypeWinC::~FolderTypeWinC()
{
    // The widgets go with the application shell once the display is gone.
    if (vekApp && vekApp->displayOpen)
        XtDestroyWidget(XtParent(dialog));
}

// Shows the toggle with the label its resource gives for the case.
static void ShowToggle(Widget toggle, bool shown, const char* resource, const char* label)
{
    if (!shown) {
        XtUnmanageChild(toggle);
        return;
    }
    // The same toggle has two label resources, "labelString" and "imapLabelString", so its wording
    // can differ when IMAP is offered too.
    StringC text = GetStringResource(toggle, resource, label);
    XmString string = XmStringCreateLocalized(text.data ? text.data : XtText(""));
    XtVaSetValues(toggle, XmNlabelString, string, nullptr);
    XmStringFree(string);
    XtManageChild(toggle);
}

void FolderTypeWinC::ShowMessage(const char* folder)
{
    StringC text = GetStringResource(dialog, "messageString",
                                     "Which type of folder is $NAME to be?");
    // For the folder "work" the built-in text becomes "Which type of folder is work to be?". A
    // null folder leaves the name empty.
    text.ReplaceAll(CharSpanC("$NAME"), CharSpanC(folder ? folder : ""));
    XmString string = XmStringCreateLocalized(text.data ? text.data : XtText(""));
    XtVaSetValues(dialog, XmNmessageString, string, nullptr);
    XmStringFree(string);
}

void FolderTypeWinC::ChooseDefault(int defaultType)
{
    const struct {
        Widget toggle;
        int type;
    } toggles[] = {
        {unixTB, FOLDER_UNIX}, {mhTB, FOLDER_MH}, {mmdfTB, FOLDER_MMDF}, {imapTB, FOLDER_IMAP}};
    // Every toggle is set explicitly, so no choice from an earlier question survives. False keeps
    // the value-changed callbacks from running. A type that matches none leaves all four off.
    for (const auto& t : toggles)
        XmToggleButtonSetState(t.toggle, t.type == defaultType, False);
}

int FolderTypeWinC::Ask(const char* folder, bool unixShown, bool mhShown, bool mmdfShown,
                        bool imapShown, int defaultType)
{
    ShowMessage(folder);
    ChooseDefault(defaultType);
    // Beside an IMAP choice the other types need to say that they mean the local machine.
    if (imapShown) {
        XtManageChild(imapTB);
        ShowToggle(unixTB, unixShown, "imapLabelString", "Unix on local machine");
        ShowToggle(mhTB, mhShown, "imapLabelString", "MH on local machine");
        ShowToggle(mmdfTB, mmdfShown, "imapLabelString", "MMDF on local machine");
    } else {
        XtUnmanageChild(imapTB);
        ShowToggle(unixTB, unixShown, "labelString", "Unix");
        ShowToggle(mhTB, mhShown, "labelString", "MH");
        ShowToggle(mmdfTB, mmdfShown, "labelString", "MMDF");
    }
    // Any answer but OK gives FOLDER_UNKNOWN rather than the default, so the caller can tell that
    // no type was chosen.
    if (QueryLoop(dialog, &answer) != QUERY_OK)
        return FOLDER_UNKNOWN;
    // A hidden toggle may still be set from an earlier showing: only what
    // the user could see counts.
    const struct {
        Widget toggle;
        bool shown;
        int type;
    } choices[] = {{unixTB, unixShown, FOLDER_UNIX},
                   {mhTB, mhShown, FOLDER_MH},
                   {mmdfTB, mmdfShown, FOLDER_MMDF},
                   {imapTB, imapShown, FOLDER_IMAP}};
    for (const auto& choice : choices) {
        if (choice.shown && XmToggleButtonGetState(choice.toggle))
            return choice.type;
    }
    // Reached when no visible toggle is on. If the default is FOLDER_MH but mhShown is false, OK
    // without a choice still returns FOLDER_MH.
    return defaultType;
}
