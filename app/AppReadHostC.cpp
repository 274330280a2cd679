// Before X's headers, which define names the messages use.
#include "mailstore/MsgC.h"

#include "app/AppReadHostC.h"

#include "app/MailAppC.h"
#include "app/MainWinC.h"
#include "app/MainWinP.h"
#include "app/PipeWinC.h"
#include "app/PrintWinC.h"
#include "app/QuickMenuDataC.h"
#include "app/SaveMgrC.h"
#include "mailstore/FolderC.h"
#include "mailstore/FolderListC.h"
#include "mailstore/FolderPrefC.h"
#include "toolkit/PixmapC.h"
#include "toolkit/VBoxC.h"
#include "windows/QuickMenuC.h"

#include <Xm/PushB.h>
#include <Xm/RowColumn.h>

#include <sys/stat.h>

namespace {

// Null before the application object or its main window exists; callers must test it.
MainWinC* TheMainWindow()
{
    return mailApp ? mailApp->MainWin() : nullptr;
}

// The button callback of the reading window whose quick menu was filled
// last; its sub-cascades are filled with it too.
XtCallbackProc quickButtonCB = nullptr;

// The reading window takes a folder button's userData for the directory
// the button's folder lies in.
void PointButtonsAtDirectory(QuickMenuDataC* record)
{
    // Sub-cascades are not push buttons and are passed over, because their userData holds the
    // record that SubCascadingCB reads. The buttons get a pointer into the record's own string,
    // not a copy, so this has to run again after the directory is set or the menu refilled.
    WidgetList children = nullptr;
    Cardinal count = 0;
    XtVaGetValues(record->pulldown, XmNchildren, &children, XmNnumChildren, &count, nullptr);
    for (Cardinal i = 0; i < count; ++i)
        if (XmIsPushButton(children[i]))
            XtVaSetValues(children[i], XmNuserData, record->dir.data, nullptr);
}

// True when the menu was never built, when its directory cannot be examined, or when the directory
// changed after the build. With a buildTime of 1000, a modification time of 1010 asks for a refill
// and one of 990 does not.
bool NeedsRefill(const QuickMenuDataC* record)
{
    struct stat info;
    // stat fails on an empty path, so a record without a directory is refilled too.
    if (record->buildTime == 0 || stat(record->dir.data ? record->dir.data : "", &info) != 0)
        return true;
    return info.st_mtime > record->buildTime;
}

}  // namespace

AppReadHostC::AppReadHostC()
{
    // The host in force before is kept so that the destructor can reinstate it; hosts made one
    // inside another must therefore be destroyed in reverse order.
    previous = SetReadHost(this);
}

AppReadHostC::~AppReadHostC()
{
    SetReadHost(previous);
}

void AppReadHostC::DisplayMessage(MsgC* message, ReadWinC* window)
{
    if (mailApp)
        mailApp->DisplayMessage(message, window);
}

// Null when there is no main window; otherwise the main window's own stepping method decides what
// follows the message.
MsgC* AppReadHostC::StepMsg(MsgC* message, MsgStep step)
{
    MainWinC* main = TheMainWindow();
    if (!main)
        return nullptr;
    switch (step) {
    case MsgStep::Next:
        return main->NextMsg(message);
    case MsgStep::NextUnread:
        return main->NextUnreadMsg(message);
    case MsgStep::NextSender:
        return main->NextSenderMsg(message);
    case MsgStep::NextSubject:
        return main->NextSubjectMsg(message);
    case MsgStep::Prev:
        return main->PrevMsg(message);
    case MsgStep::PrevUnread:
        return main->PrevUnreadMsg(message);
    case MsgStep::PrevSender:
        return main->PrevSenderMsg(message);
    case MsgStep::PrevSubject:
        return main->PrevSubjectMsg(message);
    }
    // Reached when step holds none of the enumerators above.
    return nullptr;
}

void AppReadHostC::DeleteMsg(MsgC* message)
{
    if (TheMainWindow() && message)
        TheMainWindow()->DeleteMsg(message);
}

// Until the main window's message commands bring their undelete, the mark
// is cleared here; the row follows through the status notification.
void AppReadHostC::UndeleteMsg(MsgC* message)
{
    if (!message || !TheMainWindow())
        return;
    message->ClearStatus(MSG_DELETED);
    TheMainWindow()->EnableButtons();
}

// Takes the message's row off the main window's list of items being read and tells whether that
// list is now empty. Without a main window there is nothing left to show, so the answer is true.
bool AppReadHostC::UndisplayMsg(MsgC* message)
{
    MainWinC* main = TheMainWindow();
    if (!main)
        return true;
    // A null message, or one without a row, removes nothing, but the answer still tells whether
    // other items remain.
    if (VItemC* row = message ? message->Item() : nullptr)
        main->ReadItems().Remove(row);
    return main->ReadItems().Size() == 0;
}

FolderC* AppReadHostC::CurrentFolder()
{
    MainWinC* main = TheMainWindow();
    return main ? main->CurFolder() : nullptr;
}

void AppReadHostC::SelectedFolders(FolderListC& folders)
{
    MainWinC* main = TheMainWindow();
    if (!main)
        return;
    // Adds to the caller's list without clearing it.
    FolderListC chosen = main->Priv()->SelectedFolders();
    for (unsigned i = 0; i < chosen.Size(); i++)
        folders.Append(chosen[i]);
}

bool AppReadHostC::FoldersSelected()
{
    MainWinC* main = TheMainWindow();
    return main && main->FolderVBox()->SelectedItems().Size() > 0;
}

StringC AppReadHostC::DefaultSaveFolder(MsgC* message)
{
    SaveMgrC* saver = mailApp ? mailApp->SaveMgr() : nullptr;
    if (!saver)
        return StringC();
    // The save manager leaves its answer in defFolderName, so the default has to be worked out for
    // this message before the name is read.
    saver->SetDefaultFolder(message);
    return saver->defFolderName;
}

void AppReadHostC::SaveMsgToFolder(MsgC* message, const char* name, bool deleteAfter)
{
    // A null name must be stopped here, before a StringC is made from it.
    if (mailApp && mailApp->SaveMgr() && message && name)
        mailApp->SaveMgr()->SaveMsgToFolder(message, StringC(name), deleteAfter);
}

void AppReadHostC::SaveMsg(MsgC* message, FolderC* folder, bool deleteAfter)
{
    if (mailApp && mailApp->SaveMgr() && message && folder)
        mailApp->SaveMgr()->SaveMsg(message, folder, deleteAfter);
}

void AppReadHostC::ShowSaveFolderWin(MsgC* message, Widget parent, bool moveOrCopy)
{
    if (mailApp && mailApp->SaveMgr() && message)
        mailApp->SaveMgr()->ShowSaveFolderWin(message, parent, moveOrCopy);
}

void AppReadHostC::ShowSaveFileWin(MsgC* message, Widget parent, bool moveOrCopy)
{
    if (mailApp && mailApp->SaveMgr() && message)
        mailApp->SaveMgr()->ShowSaveFileWin(message, parent, moveOrCopy);
}

Pixmap AppReadHostC::CommentLogo()
{
    PixmapC* icon = mailApp ? mailApp->AppIcon() : nullptr;
    // Zero is X's None, meaning no pixmap.
    return icon ? icon->Reg() : 0;
}

VekDialogC* AppReadHostC::CreatePrintWin(Widget parent)
{
    // The dialog is returned as its base class; ActOnOneMsg later finds its message command side
    // again by a dynamic cast and gives it the message.
    auto* dialog = new PrintWinC(parent);
    dialog->HideOrderFrame();
    return dialog;
}

VekDialogC* AppReadHostC::CreatePipeWin(Widget parent)
{
    auto* dialog = new PipeWinC(parent);
    dialog->HideOrderFrame();
    return dialog;
}

// The dialogs this host makes are the filter and print windows.
void AppReadHostC::ActOnOneMsg(VekDialogC* dialog, MsgC* message)
{
    // A dialog of another kind fails the cast and is left alone.
    if (auto* commands = dynamic_cast<MsgCommandWinC*>(dialog))
        commands->ActOn(message);
}

SendWinC* AppReadHostC::GetSendWin()
{
    return mailApp ? mailApp->GetSendWin() : nullptr;
}

// The reading window's own cascading callback refills its top menu only;
// the sub-cascades are refilled here from the records the builder gave
// them.
void AppReadHostC::FillQuickMenu(QuickMenuC& menu, XtCallbackProc button, XtCallbackProc,
                                 XtPointer data)
{
    // Looking up a menu for the first time inserts an empty entry, which is then filled. The
    // record is kept in the map under the menu's address, because the buttons' userData points
    // into it and the cascade callback may be handed it long after this call.
    std::unique_ptr<QuickMenuDataC>& record = quickRecords[&menu];
    if (!record)
        record.reset(new QuickMenuDataC);
    // Copied on each fill, since the window may have changed the menu's directory or pulldown
    // since the last one.
    record->dir = menu.directory;
    record->pulldown = menu.pulldown;
    // SubCascadingCB has one data argument, which carries the window's own data, so the button
    // callback reaches it through this variable.
    quickButtonCB = button;
    ::FillQuickMenu(record.get(), button, SubCascadingCB, data);
    PointButtonsAtDirectory(record.get());
}

// Fills a submenu as it is about to open. The cascade's userData holds its record, and the same
// callback is passed on, so deeper levels are filled in the same way.
void AppReadHostC::SubCascadingCB(Widget cascade, XtPointer data, XtPointer)
{
    QuickMenuDataC* record = nullptr;
    XtVaGetValues(cascade, XmNuserData, &record, nullptr);
    // An unchanged directory keeps the buttons already made.
    if (!record || !quickButtonCB || !NeedsRefill(record))
        return;
    ::FillQuickMenu(record, quickButtonCB, SubCascadingCB, data);
    PointButtonsAtDirectory(record);
}
