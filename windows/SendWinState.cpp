// What follows each text change, the fixed font, resend mode and the
// sensitivity of a part edit's entries.
#include "windows/SendWinP.h"

#include "shell/Resources.h"
#include "shell/ShellTitle.h"
#include "prefs/ButtonBarC.h"
#include "prefs/SendPrefC.h"
#include "richtext/MimeRichTextC.h"
#include "windows/SendWinC.h"

#include <Xm/Xm.h>

#include <algorithm>

// HeaderRow::Other is also the answer for a field that is no header row, such as the body, so the
// result alone does not prove that the field is a header.
HeaderRow SendWinP::RowOf(const MimeRichTextC* field) const
{
    for (int row = 0; row < headerRowCount; row++)
        if (fields[row] == field)
            return static_cast<HeaderRow>(row);
    return HeaderRow::Other;
}

static bool IsAddressRow(HeaderRow row)
{
    return row == HeaderRow::To || row == HeaderRow::Cc || row == HeaderRow::Bcc ||
           row == HeaderRow::Fcc;
}

void SendWinP::TextChangedCB(void* text, void* self)
{
    static_cast<SendWinP*>(self)->TextChanged(static_cast<MimeRichTextC*>(text));
}

void SendWinP::TextChanged(MimeRichTextC* field)
{
    window->modified = true;
    // Needed beside the row: for the body RowOf gives Other while header is false, which keeps
    // body text out of the header steps.
    bool header = std::find(std::begin(fields), std::end(fields), field) != std::end(fields);
    HeaderRow row = RowOf(field);
    if (header && SendPrefs().composeSpaceEndsAddress && IsAddressRow(row))
        AutoComma(field);
    if (header && row == HeaderRow::To)
        UpdateFcc();
    else if (field == body.get())
        UpdateUndeleteSensitivity();
    changeCount++;
    // SendComposition compares this count with the one stored when a set went in part, so every
    // text change, in a header or the body, makes that set stale.
    edits++;
}

void SendWinP::UpdateUndeleteSensitivity()
{
    if (!editUndeletePB)
        return;
    XtSetSensitive(editUndeletePB, body->priv->CanUndo() ? True : False);
    if (buttonBar)
        buttonBar->UpdateButton(editUndeletePB);
}

void SendWinP::UpdateFixedFont(bool fixed)
{
    body->SetForceFixed(fixed);
}

// No flag holds the mode; it is read from the sensitivity of fileEditPB. Making that entry
// insensitive for another reason would look like resend mode, and the widget must exist.
bool SendWinP::InResendMode() const
{
    return !XtIsSensitive(fileEditPB);
}

void SendWinP::SetResendMode(bool on)
{
    // A call that asks for the present mode does nothing. The null test has to come first, since
    // InResendMode reads the widget.
    if (!fileEditPB || on == InResendMode())
        return;
    Widget entries[] = {fileEditPB,  fileSpellPB,  fileIncCB,    fileAddCB,    fileSavePB,
                        fileLoadPB,  fileClearPB,  editCB,       optMimeTB,    optWrapTB,
                        optAddSigTB, optDigSignTB, optEncryptTB, optMsgTypeCB, optTextTypeCB};
    for (Widget entry : entries)
        if (entry)
            XtSetSensitive(entry, on ? False : True);
    // Both layouts are set, where they exist, so the Subject field follows the mode in either one.
    for (SendHeaderLayoutC* layout : {columnLayout.get(), formLayout.get()})
        if (layout)
            layout->Field(HeaderRow::Subject)->SetEditable(!on);
    if (on)
        XtUnmanageChild(bodyForm);
    else
        XtManageChild(bodyForm);
    if (buttonBar)
        buttonBar->UpdateSensitivity();
    Widget shell = window->Shell();
    SetTitle(on ? GetStringResource(shell, "resendTitle", "Resend Window")
                : GetStringResource(shell, "title", "Composition Window"));
}

void SendWinP::SetTitle(const StringC& title)
{
    SetShellTitle(window->Shell(), title.data, TitleParts::TitleAndIconName);
}

// A raw part edit turns these entries off, and any other state turns them on.
void SendWinP::UpdatePartEditSensitivity()
{
    Boolean on = raw ? False : True;
    for (Widget entry : {fileIncCB, fileAddCB, fileSavePB, fileLoadPB})
        if (entry)
            XtSetSensitive(entry, on);
    for (Widget entry : editStyleEntries)
        XtSetSensitive(entry, on);
    if (buttonBar)
        buttonBar->UpdateSensitivity();
}
