// Attachment icons in the composition body.
#include "windows/SendWinP.h"

#include "windows/SendBodyC.h"
#include "windows/SendWinC.h"

#include <X11/Xlib.h>

void SendWinP::AddPartIcon(MsgPartC*)
{
    XBell(XtDisplay(window->Shell()), 0);
}

void SendWinP::AddMessageIcon(MsgC*)
{
    XBell(XtDisplay(window->Shell()), 0);
}

void SendWinP::ForwardAsAttachment(MsgC* message)
{
    AddMessageIcon(message);
}

void SendWinP::HandBackEdit(const StringC& savedFile)
{
    if (doneFn)
        doneFn(savedFile.data, doneData);
}

void SendWinP::ReleaseEditedIcon()
{
    editedIcon = nullptr;
}

void SendWinP::InstallDropSite() {}

const SendPartC* SendBodyC::PartOf(RichGraphicC*)
{
    return nullptr;
}
