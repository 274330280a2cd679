// What the mail store asks of the layers above it: the mail application
// (MailAppC), the main window with its folder and message boxes and its
// message rows (MainWinC, VBoxC, VItemC, MsgItemC), the undelete dialog
// (UndelWinC), the reading and composition windows (ReadWinC, SendWinC) and
// the preference records of the other subsystems (GeneralPrefC,
// ConfirmPrefC, HeadPrefC, ReplyPrefC, SortPrefC) and the folder preferences
// dialog.  The folder settings themselves live in the mail store's own
// FolderPrefC.
// The mail store links none of them: the mail application installs a host
// that forwards to them once they exist.  Until then, and in headless
// programs and tests, this base class answers: window calls do nothing and
// every setting has its built-in default.
#ifndef QRV_MAILSTORE_MAILSTOREHOSTC_H
#define QRV_MAILSTORE_MAILSTOREHOSTC_H

#include "foundation/CharSpanC.h"
#include "foundation/StringC.h"
#include "foundation/XpmDataT.h"

// The X Toolkit's widget handle and the X resource manager's database,
// without their headers (X's headers define names the messages use).
typedef struct _WidgetRec* Widget;
typedef struct _XrmHashBucketRec* XrmDatabase;

class FolderC;
class MsgC;
class MsgItemC;
class MsgItemListC;
class RuleDictC;
class SortMgrC;
class VItemC;

class MailStoreHostC {
public:
    virtual ~MailStoreHostC() = default;

    // A new MsgItemC for the message, handed to MainWinC::InitMsgItem; null
    // when there is no main window.
    virtual MsgItemC* CreateMsgItem(MsgC* message);
    // MsgItemC::UpdateStatus and the row's (virtual) destructor.
    virtual void UpdateMsgItem(MsgItemC* item);
    virtual void DeleteMsgItem(MsgItemC* item);
    // SendWinC::ForgetMessage on every shown composition window.
    virtual void ForgetMessage(MsgC* message);

    // HeadPrefC::IsDisplayed: with the default settings only the displayed
    // headers "From Date To Cc Subject" count, case ignored.
    virtual bool IsDisplayed(const CharSpanC& key);

    // The reply preferences' texts, with their %-variables.
    virtual StringC AttributionString();    // "$from: wrote:"
    virtual StringC BeginForwardString();   // ">>>>> Forwarded message from $from:"
    virtual StringC EndForwardString();     // "<<<<< End forwarded message"

    // The general preferences' automountRoot, expanded.
    virtual StringC AutomountRoot();        // "/tmp_mnt"
    // The setgid helper that makes the in-box's lock file where the spool
    // directory is not writable by the user (dotlockProgram).
    virtual StringC DotlockProgram();       // "/usr/bin/dotlockfile"
    // The general preferences' pwFieldFirst: the login dialog's password
    // row comes first.
    virtual bool PasswordFieldFirst();      // true

    // ---- The mail application.
    // The mail spool path: the in-box is the folder of exactly this name.
    virtual StringC MailSpoolPath();        // MAIL, else "/var/mail/" and the login name
    // The index directory (QRVIDX), empty when unset.
    virtual StringC IndexDirectory();
    virtual StringC HomeDirectory();        // HOME
    // MailAppC::AbbreviateFolderName: the label of a folder; unchanged here.
    virtual void AbbreviateFolderName(StringC& name);
    // MailAppC::ExpandFolderName: ShellExpand of the first word, then the
    // folder directory (or directory when given) and "/" put before a name
    // that does not begin with "/", "./", "../" or "{" and is no IMAP name.
    virtual void ExpandFolderName(StringC& name, const char* directory = nullptr);
    // The application's resource database, from which the preference
    // records read their resources; null without a display (every setting
    // has its default).
    virtual XrmDatabase ResourceDatabase(); // null
    // The in-box folder object of the application; null without one.
    virtual FolderC* InBox();               // null
    // The busy cursor on every window.
    virtual void BusyCursor(bool on);
    // FolderPrefC::Edit: creates the folder preferences dialog
    // "folderPrefWin" over parent on first use, keeps it and shows it.
    virtual void EditFolderPrefs(Widget parent);
    // MailAppC::Broadcast: the text on every status line; empty clears.
    virtual void Broadcast(const char* text);

    // ---- Settings of the other preference records.
    // The general preferences' expanded folderDirectory: what "+" and "="
    // stand for.
    virtual StringC FolderDirectory();      // HOME "/Mail"
    virtual bool UsingImap();               // general preferences, False
    // The general preferences' imapServer: the server of IMAP names
    // without one.
    virtual StringC ImapServer();           // the short host name
    // The confirmation preferences' confirmFolderType.
    virtual bool ConfirmFolderType();       // True
    virtual bool UsingPop();                // general preferences, False
    // The POP server and the POP client command of the general preferences.
    virtual StringC PopServer();            // the short host name
    virtual StringC PopClientCommand();     // "popclient -3 -s -u %user -p %pass -o $MAIL"
    virtual bool ScrollToNew();             // general preferences, False
    virtual bool HideDeleted();             // general preferences, False
    virtual bool MarkNewAsUnread();         // general preferences, False
    // The main window is iconified by the sleep command / the program ends.
    virtual bool Asleep();                  // false
    virtual bool Exiting();                 // false
    // The sort preferences' folderSortKeys, by folder name; null: none.
    virtual RuleDictC* FolderSortKeys();
    // The main window's default sort manager; null without a main window.
    virtual SortMgrC* DefaultSortMgr();

    // ---- The main window (MainWinC); nothing happens without one.
    virtual bool MainWindowShown();
    // The main window's mapped flag: false while it is iconified.
    virtual bool MainWindowMapped();
    // VekShellC::Message on the main window's message line.
    virtual void MainWindowMessage(const char* text);
    virtual void UpdateTitle();
    virtual void EnableButtons();
    virtual void NewMail(FolderC* folder);
    virtual void DeleteMsg(MsgC* message);
    virtual void DeleteMsgs(MsgItemListC& rows);
    // Hides every shown reading window whose message lies in the folder.
    virtual void HideReadingWindows(FolderC* folder);

    // ---- The folder box and the folder's icon (VItemC).
    // A new icon named and labelled with label, recording the folder, added
    // to nothing yet; null without a main window.
    virtual VItemC* CreateFolderIcon(FolderC* folder, const StringC& label);
    // Removes the icon from the folder box and deletes it.
    virtual void DeleteFolderIcon(VItemC* icon);
    // The eight built-in pictures of the folder icons of one size, entry i
    // as FolderPrefC::LargePicture describes; null: no pictures.
    virtual const XpmDataT* FolderPictures(bool small);  // null
    // VItemC::SetPixmaps with the pictures of the folder preferences for the
    // case; small is null in the names view.
    virtual void SetFolderIconPixmaps(VItemC* icon, XpmDataT large, XpmDataT small);
    virtual void SetFolderIconDropTarget(VItemC* icon, bool on);
    // VItemC::SetLabelTag: "plain", "bold", "italic" or "bold-italic".
    virtual void SetFolderIconLabelTag(VItemC* icon, const char* tag);
    // Scrolls the folder box's current view to the icon.
    virtual void ShowFolderIcon(VItemC* icon);
    // VBoxC::DeferRefresh of the folder box; every on is matched by an off.
    virtual void DeferFolderBoxRefresh(bool on);
    // VBoxC::SetView: 0 large icons, 1 small icons and names.
    virtual void SetFolderBoxView(int view);
    // With the box's refresh deferred: VBoxC::ResetDisplay with the sorted
    // flag, then every item removed and added back.
    virtual void ResetFolderBox(bool sorted);

    // ---- The message box (VBoxC) and the undelete dialog (UndelWinC).
    virtual void DeferMsgBoxRefresh(bool on);
    // VBoxC::Sort: the displayed rows sorted again, then refreshed.
    virtual void SortMsgBox();
    virtual void AddMsgItem(MsgItemC* row);
    // Rebuilds the box from the rows: the shown ones, the deleted ones too
    // unless hideDeleted (then they go to the undelete dialog), sorted.
    virtual void ShowMsgItems(MsgItemListC& shown, MsgItemListC& deleted);
    // Empties the box and the undelete dialog.
    virtual void RemoveAllMsgItems();
    // The current view scrolls to the row.
    virtual void ScrollToMsgItem(MsgItemC* row);
    // With scrollToNew: scrolls to the last and then the first displayed
    // row that is neither deleted nor read.
    virtual void ScrollToUnread();
    virtual int MsgBoxScrollPosition();     // 0
    // Sets the vertical scroll position, lowered to the scroll bar's
    // maximum less the slider size.
    virtual void SetMsgBoxScrollPosition(int position);
    virtual void SelectedMsgItems(MsgItemListC& rows);
    virtual void SelectMsgItems(MsgItemListC& rows);
    // Starts the 100 ms timer that runs FolderC::RestoreScroll.
    virtual void StartRestoreScroll(FolderC* folder);

    // ---- Message rows (MsgItemC).
    virtual MsgC* ItemMsg(MsgItemC* row);   // null
    virtual MsgItemC* NextInThread(MsgItemC* row);
    // Makes row the next-in-thread of previous, previous row's previous.
    virtual void LinkInThread(MsgItemC* previous, MsgItemC* row);
    // MsgItemC::LoadFields.
    virtual void LoadMsgItemFields(MsgItemC* row);
};

// The installed host, or the built-in one; never null.
MailStoreHostC& MailStoreHost();
// Installs host (null restores the built-in one); returns the previous one,
// null when that was the built-in one.
MailStoreHostC* SetMailStoreHost(MailStoreHostC* host);

#endif
