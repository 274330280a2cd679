// What the reading and composition windows ask of the application above
// them: showing a message in a window, the main window's message order and
// current folder, deleting and undeleting, its folder selection, the save
// manager, the print and filter dialogs, a composition window for replies
// and the quick-save menus.  The application installs a host that
// forwards to its objects; until then, and in tests, nothing is shown or
// saved, and every question has the answer given after it.
#ifndef QRV_WINDOWS_READHOSTC_H
#define QRV_WINDOWS_READHOSTC_H

#include "foundation/Installed.h"
#include "foundation/StringC.h"

#include <X11/Intrinsic.h>

class FolderC;
class FolderListC;
class MsgC;
class QuickMenuC;
class ReadWinC;
class SendWinC;
class VekDialogC;

// The main window's message walks, one for each Next and Previous item.
enum class MsgStep {
    Next,
    NextUnread,
    NextSender,
    NextSubject,
    Prev,
    PrevUnread,
    PrevSender,
    PrevSubject
};

class ReadHostC {
public:
    virtual ~ReadHostC() = default;

    // MailAppC::DisplayMessage: the message in that window, or (null) in
    // the one the application chooses.
    virtual void DisplayMessage(MsgC* /*message*/, ReadWinC* /*window*/) {}
    // The message the main window's walk reaches from message; null.
    virtual MsgC* StepMsg(MsgC* /*message*/, MsgStep /*step*/) { return nullptr; }
    // MainWinC::DeleteMsg and UndeleteMsg.
    virtual void DeleteMsg(MsgC* /*message*/) {}
    virtual void UndeleteMsg(MsgC* /*message*/) {}
    // The message's row leaves the main window's list of displayed rows;
    // whether that list is empty afterwards: true.
    virtual bool UndisplayMsg(MsgC* /*message*/) { return true; }

    // The folder the main window shows (its messages are the ones a
    // composition window includes by number): none.
    virtual FolderC* CurrentFolder() { return nullptr; }

    // The open folders whose icons are selected in the main window's folder
    // box, in selection order: none.
    virtual void SelectedFolders(FolderListC& /*folders*/) {}
    virtual bool FoldersSelected() { return false; }

    // The save manager: the default folder for the message (SetDefaultFolder,
    // then its field): empty; saving to a folder by name or to an open
    // folder; its folder and file choosers over parent.
    virtual StringC DefaultSaveFolder(MsgC* /*message*/) { return StringC(); }
    virtual void SaveMsgToFolder(MsgC* /*message*/, const char* /*name*/, bool /*deleteAfter*/) {}
    virtual void SaveMsg(MsgC* /*message*/, FolderC* /*folder*/, bool /*deleteAfter*/) {}
    virtual void ShowSaveFolderWin(MsgC* /*message*/, Widget /*parent*/, bool /*moveOrCopy*/) {}
    virtual void ShowSaveFileWin(MsgC* /*message*/, Widget /*parent*/, bool /*moveOrCopy*/) {}

    // A window's own print ("printWin") and filter ("pipeWin") dialogs,
    // made over parent with their order frame hidden; the caller owns
    // them.  Null: there are none.
    virtual VekDialogC* CreatePrintWin(Widget /*parent*/) { return nullptr; }
    virtual VekDialogC* CreatePipeWin(Widget /*parent*/) { return nullptr; }
    // One of those dialogs acts on this one message from now on, whatever
    // the main window's list holds (null: it forgets the message).
    virtual void ActOnOneMsg(VekDialogC* /*dialog*/, MsgC* /*message*/) {}

    // MailAppC::GetSendWin: an idle composition window, or a new one; null
    // without the application.
    virtual SendWinC* GetSendWin() { return nullptr; }
    // The application's logo for the comment form; 0 without one.
    virtual Pixmap CommentLogo() { return 0; }

    // FillQuickMenu: refills the quick-save cascade from its directory with
    // buttons "quickPB" (userData: the directory) calling button, and
    // sub-cascades calling cascading, both with data.  Nothing.
    virtual void FillQuickMenu(QuickMenuC& /*menu*/, XtCallbackProc /*button*/,
                               XtCallbackProc /*cascading*/, XtPointer /*data*/)
    {
    }
};

// The installed one, or the built-in one; never null.
inline ReadHostC& ReadHost()
{
    return Installed<ReadHostC>::Get();
}
// Installs one (null restores the built-in one); returns the previous one,
// null when that was the built-in one.
inline ReadHostC* SetReadHost(ReadHostC* host)
{
    return Installed<ReadHostC>::Set(host);
}

#endif
