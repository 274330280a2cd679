/*
 * Reads and writes the confirmation switches through one table that pairs each resource name with
 * a member of the record. The constructor and PutValues both loop over that table, so a switch
 * added there is both loaded and saved.
 */
#include "prefs/ConfirmPrefC.h"

#include "mailstore/AppResources.h"
#include "prefs/PrefDialogHostC.h"

struct ConfirmSwitchC {
    const char* name;
    bool ConfirmPrefC::*field;
};

// The resources in the order they are read and written.
static const ConfirmSwitchC confirmSwitches[] = {
    {"confirmExit", &ConfirmPrefC::confirmExit},
    {"confirmSaveOnExit", &ConfirmPrefC::confirmSaveOnExit},
    {"confirmFolderType", &ConfirmPrefC::confirmFolderType},
    {"confirmSendNoSubject", &ConfirmPrefC::confirmSendNoSubject},
    {"confirmSendNoBody", &ConfirmPrefC::confirmSendNoBody},
    {"confirmSendPlain", &ConfirmPrefC::confirmSendPlain},
    {"confirmClearSend", &ConfirmPrefC::confirmClearSend},
    {"confirmCloseSend", &ConfirmPrefC::confirmCloseSend},
    {"confirm8BitPlain", &ConfirmPrefC::confirm8BitPlain},
    {"confirmDeleteGraphic", &ConfirmPrefC::confirmDeleteGraphic},
    {"confirmDeleteFolder", &ConfirmPrefC::confirmDeleteFolder},
};

// The switches have no initialisers of their own, so a field without a table row would hold an
// indeterminate value. In the loop, entry.field is taken first and then applied to this: the
// "confirmExit" row sets this->confirmExit.
ConfirmPrefC::ConfirmPrefC()
{
    for (const ConfirmSwitchC& entry : confirmSwitches)
        this->*entry.field = GetAppBooleanResource(entry.name, true);
}

void ConfirmPrefC::PutValues()
{
    for (const ConfirmSwitchC& entry : confirmSwitches)
        PutBool(entry.name, this->*entry.field);
}

bool ConfirmPrefC::WriteDatabase()
{
    return PutToDatabase([this] { PutValues(); });
}

bool ConfirmPrefC::WriteFile()
{
    return PutToFile([this] { PutValues(); });
}

void ConfirmPrefC::Edit(Widget parent)
{
    EditPrefDialog(PrefDialog::Confirm, parent);
}
