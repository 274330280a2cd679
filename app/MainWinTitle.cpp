// The main window's title, icon name and icon.
#include "app/MainWinC.h"

#include "app/MainWinHostC.h"
#include "app/MainWinP.h"
#include "mailstore/FolderC.h"
#include "toolkit/PixmapC.h"
#include "toolkit/TBoxC.h"

#include <Xm/Xm.h>

// Composes the main window's title and sets it on the message box and, with a prefix, as the icon
// name. UpdateTitle gathers the current folder's counts and passes them to TitleText, which fills
// in the resource patterns. The icon's pixmap is chosen apart from this, by the state of the
// in-box, whichever folder is shown.
static void AddCount(StringC& title, const StringC& text, int count)
{
    // Works on a copy, as the pattern is needed again for the next title.
    StringC piece = text;
    piece.ReplaceAll("$COUNT", StringC() + count);
    title += piece;
}

StringC MainWinP::TitleText(bool inBox, const StringC& shortName, int total,
                            const int counts[4]) const
{
    StringC title;
    if (inBox) {
        title = systemTitleString;
    } else {
        StringC name = shortName;
        // A name of 32 characters stays as it is; one of 33 gets the line break.
        if (name.length > 32)
            name += "\n";
        title = folderTitleString;
        title.ReplaceAll("$NAME", name);
    }
    title += " (";
    AddCount(title, total == 1 ? oneMsgCountString : msgCountString, total);
    // The order must match the counts array UpdateTitle builds.
    const StringC* texts[4] = {&newMsgCountString, &unreadMsgCountString, &savedMsgCountString,
                               &delMsgCountString};
    for (int i = 0; i < 4; i++) {
        if (counts[i] <= 0)
            continue;
        title += ", ";
        AddCount(title, *texts[i], counts[i]);
    }
    title += ")";
    return title;
}

// The first state that holds wins: new, unread, any messages, none. A missing in-box counts as
// empty.
Pixmap MainWinP::StatePixmap()
{
    FolderC* inBox = App().InBox();
    if (inBox && inBox->HasNewMsgs())
        return NewMailPixmap();
    if (inBox && inBox->HasUnreadMsgs())
        return unreadMailPixmap->Reg();
    if (inBox && inBox->MsgCount() > 0)
        return readMailPixmap->Reg();
    return noMailPixmap->Reg();
}

void MainWinC::UpdateTitle()
{
    if (app.Exiting() || !curFolder)
        return;
    // A copy, because the name is shortened in place.
    StringC name = curFolder->name;
    app.AbbreviateFolderName(name);
    // Deleted messages count in the total: 40 shown and 3 deleted give 43.
    int total = static_cast<int>(curFolder->shownItems->Size() + curFolder->deletedItems->Size());
    int counts[4] = {curFolder->NewMsgCount(), curFolder->UnreadMsgCount(),
                     curFolder->SavedMsgCount(), curFolder->DeletedMsgCount()};
    StringC title = priv->TitleText(curFolder->inBox, name, total, counts);
    priv->msgBox->SetTitle(title.data);
    if (curFolder->inBox && IsMapped())
        curFolder->UpdateIcon();
    StringC iconName = StringC("Quorvel: ") + title;
    XtVaSetValues(shell, XmNiconName, iconName.data, XmNiconPixmap, priv->StatePixmap(), nullptr);
}
