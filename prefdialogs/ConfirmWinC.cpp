/*
 * Ties a row of toggle buttons to the switches of a confirmation record through one table, which
 * pairs each widget name with a member pointer. A table row and its widget share an index, so
 * creation, loading, storing and lookup are all loops over the same range. Showing the dialog
 * copies the record into the toggles, and Apply copies them back and writes the record. Until then
 * a change lives only in the widgets, and the next Show overwrites it.
 */
#include "prefdialogs/ConfirmWinC.h"

#include "shell/XtText.h"
#include "prefs/ConfirmPrefC.h"

#include <Xm/RowColumn.h>
#include <Xm/ToggleB.h>

#include <cstring>

namespace {

// The name serves both as widget name and as the key for Toggle; the member pointer lets one loop
// read or write any switch.
struct ConfirmToggleC {
    const char* name;
    bool ConfirmPrefC::*field;
};

// In the dialog's order, which is not the record's: folder deletion is the
// record's last switch but stands beside the other folder questions here.
const ConfirmToggleC confirmToggles[] = {
    {"exitTB", &ConfirmPrefC::confirmExit},
    {"saveOnExitTB", &ConfirmPrefC::confirmSaveOnExit},
    {"folderTypeTB", &ConfirmPrefC::confirmFolderType},
    {"folderDelTB", &ConfirmPrefC::confirmDeleteFolder},
    {"sendNoSubjectTB", &ConfirmPrefC::confirmSendNoSubject},
    {"sendNoBodyTB", &ConfirmPrefC::confirmSendNoBody},
    {"clearSendTB", &ConfirmPrefC::confirmClearSend},
    {"closeSendTB", &ConfirmPrefC::confirmCloseSend},
    {"sendPlainTB", &ConfirmPrefC::confirmSendPlain},
    {"eightBitPlainTB", &ConfirmPrefC::confirm8BitPlain},
    {"deleteGraphicTB", &ConfirmPrefC::confirmDeleteGraphic},
};

}  // namespace

// The record is held by reference and must outlive the dialog. The toggles get their states in
// Load, not here.
ConfirmWinC::ConfirmWinC(Widget parentWidget, ConfirmPrefC& confirmRecord)
    : PrefWinC(parentWidget, "confirmWin"), record(confirmRecord)
{
    Widget confirmRC = XtVaCreateWidget("confirmRC", xmRowColumnWidgetClass, appForm,
                                        XmNtopAttachment, XmATTACH_FORM, XmNbottomAttachment,
                                        XmATTACH_FORM, XmNleftAttachment, XmATTACH_FORM,
                                        XmNrightAttachment, XmATTACH_FORM, nullptr);
    // toggleCount must equal the number of table rows, as it bounds both arrays; a new switch
    // needs both changed.
    for (int i = 0; i < toggleCount; i++)
        toggles[i] = XmCreateToggleButton(confirmRC, XtText(confirmToggles[i].name), nullptr, 0);
    XtManageChildren(toggles, toggleCount);
    XtManageChild(confirmRC);
    AddHelpCallbacks();
}

Widget ConfirmWinC::Toggle(const char* name) const
{
    for (int i = 0; i < toggleCount; i++)
        if (std::strcmp(confirmToggles[i].name, name) == 0)
            return toggles[i];
    return nullptr;
}

void ConfirmWinC::Load()
{
    for (int i = 0; i < toggleCount; i++)
        XmToggleButtonSetState(toggles[i], record.*confirmToggles[i].field, True);
}

void ConfirmWinC::Show(Widget w)
{
    Load();
    VekDialogC::Show(w);
}

void ConfirmWinC::Show()
{
    Show(parent);
}

// The record in memory is updated in full before it is written. The result is always true.
bool ConfirmWinC::Apply()
{
    BusyCursor(true);
    for (int i = 0; i < toggleCount; i++)
        record.*confirmToggles[i].field = XmToggleButtonGetState(toggles[i]);
    WriteRecord(record);
    BusyCursor(false);
    return true;
}
