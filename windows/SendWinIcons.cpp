// Attachment icons in the composition body: made from parts and messages,
// handed back after a part edit, and forgotten when they are deleted.
// Before X's headers, whose None would stand for the message layer's.
#include "mailstore/MsgC.h"

#include "windows/SendWinP.h"

#include "richtext/MimeRichTextC.h"
#include "windows/SendBodyC.h"
#include "windows/SendIconC.h"
#include "windows/SendWinC.h"

#include <Xm/MessageB.h>

void SendWinP::AddIcon(SendIconC* icon)
{
    icon->AddDoubleClickCallback(IconDoubleClickCB, this);
    icon->AddMenuCallback(PostIconMenuCB, this);
}

// An icon whose part could not be written (the writer said why) stays out.
void SendWinP::AddPartIcon(MsgPartC* part)
{
    auto icon = std::make_unique<SendIconC>(window, part);
    if (!icon->Part())
        return;
    AddIcon(icon.get());
    body->priv->AddGraphic(icon.release());
}

void SendWinP::AddMessageIcon(MsgC* message)
{
    auto icon = std::make_unique<SendIconC>(window, message);
    if (!icon->Part())
        return;
    AddIcon(icon.get());
    body->priv->AddGraphic(icon.release());
}

void SendWinP::ForwardAsAttachment(MsgC* message)
{
    body->Defer(true);
    StringC begin = message->BeginForward();
    body->AddEnrichedString(begin);
    if (begin.length == 0 || begin.data[begin.length - 1] != '\n')
        body->AddPlainString("\n");
    AddMessageIcon(message);
    body->AddPlainString("\n");
    body->AddEnrichedString(message->EndForward());
    body->Defer(false);
}

// A part edit whose icon was deleted has nowhere to save to.
bool SendWinP::CanHandBack()
{
    if (!iconGone)
        return true;
    window->PopupMessage("The attachment being edited was deleted.", XmDIALOG_ERROR);
    return false;
}

void SendWinP::HandBackEdit(const StringC& savedFile)
{
    if (editedIcon)
        editedIcon->SetPartFile(savedFile.data, true);
    else if (doneFn)
        doneFn(savedFile.data, doneData);
}

void SendWinP::ReleaseEditedIcon()
{
    if (editedIcon) {
        editedIcon->StopAnimation();
        editedIcon->Deselect();
    }
    editedIcon = nullptr;
    iconGone = false;
}

void SendWinP::IconDeleted(SendIconC* icon)
{
    if (icon == describedIcon)
        describedIcon = nullptr;
    if (icon == popupIcon)
        popupIcon = nullptr;
    if (icon == deleteIcon)
        deleteIcon = nullptr;
    for (SendWinC* child : children) {
        SendWinP& edit = *child->Private();
        if (edit.editedIcon == icon) {
            edit.editedIcon = nullptr;
            edit.iconGone = true;
        }
    }
}

const SendPartC* SendBodyC::PartOf(RichGraphicC* graphic)
{
    auto* icon = dynamic_cast<SendIconC*>(graphic);
    return icon && icon->Part() ? &icon->PartRecord() : nullptr;
}
