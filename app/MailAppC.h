// The mail application object: the one VekAppC of the program.  The
// program's answers to the lower layers (AppHostsC) are installed before it
// is made.  Its
// constructor is the whole start-up (who and where the user is, the
// resource file, the preference records, the main window, the in-box and
// the folders of the command line, the first mail check); its destructor is
// the second half of the orderly exit.  The mail check and the status-line
// broadcast live in MailAppCheck.cpp.
#ifndef QRV_APP_MAILAPPC_H
#define QRV_APP_MAILAPPC_H

#include "app/MainWinHostC.h"
#include "foundation/PtrListC.h"
#include "foundation/StringC.h"
#include "shell/VekAppC.h"

#include <X11/Xresource.h>

#include <memory>

class AlertPrefC;
class AliasPrefC;
class AutoFilePrefC;
class ButtonPrefC;
class ConfirmPrefC;
class FolderC;
class FolderPrefC;
class FontPrefC;
class GeneralPrefC;
class HeadPrefC;
class IconPrefC;
class MailAppPrivC;
class MailPrefC;
class MainWinC;
class MsgC;
class PixmapC;
class ReadButtonPrefC;
class ReadPrefC;
class ReadWinC;
class ReplyPrefC;
class SaveMgrC;
class SaveRulePrefC;
class SendButtonPrefC;
class SendPrefC;
class SendWinC;
class SigPrefC;
class SortPrefC;
class SummaryPrefC;
class UndelWinC;

// The application answers its main window's questions itself (MainWinHostC).
class MailAppC : public VekAppC, public MainWinHostC {
public:
    MailAppC(int& argc, char** argv, const char* name, const char* className);
    ~MailAppC() override;

    // ---- The mail check and the status lines (MailAppCheck.cpp).
    void CheckMailNow() override;
    void RestartMailTimer(bool force) override;
    void Broadcast(const char* text) override;

    // ---- The window pools (MailAppWindows.cpp).
    // Shows the message in that window, or without one in the window that
    // shows it already, else in a free one; its row is selected and counts
    // as being read.  Nothing for null.
    void DisplayMessage(MsgC* message, ReadWinC* window = nullptr) override;
    // An idle composition window with its fields and body emptied, made
    // when there is none; the caller shows it.
    SendWinC* GetSendWin() override;
    // Hides every shown reading window whose message lies in the folder
    // (null: every one).
    void HideReadWindows(FolderC* folder);
    // Whether a reading window or the save chooser holds the message.
    bool HoldsMessage(MsgC* message);
    // The message goes: a reading window showing it shows replacement (the
    // message read again) instead, or is hidden when that is null.
    void ReplaceMessage(MsgC* message, MsgC* replacement);
    // Whether GetSendWin can give a window, asked without making one (the
    // menus ask after every change).
    bool SendWinAvailable() const override;

    // ---- Folder names (ShellExpand.h does the work).
    void ExpandFolderName(StringC& name, const char* directory = nullptr) override;
    void AbbreviateFolderName(StringC& name) override;

    // ---- The exit (MailAppExit.cpp).  Quit and Exit start the orderly
    // exit through VekAppC::DoExit; the exit callback decides on saving.
    void Leave(ExitKind kind);
    void SetExitKind(ExitKind kind) override { exitKind = kind; }
    ExitSaving CurrentExitSaving() const override { return SavingFor(exitKind, ExitSignal()); }
    // The saving for an exit of that kind started by that signal (0: the
    // user or a leader; SIGPIPE: the display was lost).
    static ExitSaving SavingFor(ExitKind kind, int signal);

    // ---- Accessors.
    MailAppPrivC* Priv() const { return priv.get(); }
    MainWinC* MainWin() const { return mainWin.get(); }
    FolderC* InBox() const override { return inBox; }
    SaveMgrC* SaveMgr() const override { return saveMgr.get(); }
    // Null until GetUndelWin made it.
    UndelWinC* UndelWin() const override { return undelWin.get(); }
    // Made on first use on the application shell and kept.
    UndelWinC* GetUndelWin() override;
    PtrListC& ReadWindows() override { return readWindows; }
    PtrListC& SendWindows() override { return sendWindows; }
    XrmDatabase ResourceDatabase() const { return resourceDatabase; }
    Atom MessageAtom() const override { return messageAtom; }
    PixmapC* AppIcon() const { return appIcon; }
    void SetAppIcon(PixmapC* icon) { appIcon = icon; }
    bool Asleep() const override { return asleep; }
    void SetAsleep(bool on) override { asleep = on; }
    bool Exiting() const override { return exiting; }
    void SetExiting(bool on) { exiting = on; }
    // The shell's, given to the main window too.
    Widget AppShell() const override { return VekAppC::AppShell(); }
    bool DisplayOpen() const override { return VekAppC::DisplayOpen(); }
    using VekAppC::PopupMessage;
    void PopupMessage(const char* text, unsigned char type) override
    {
        VekAppC::PopupMessage(text, type);
    }
    const StringC& AppName() const override { return name; }
    const StringC& Home() const override { return home; }

    GeneralPrefC* generalPrefs = nullptr;
    SendPrefC* sendPrefs = nullptr;
    MailPrefC* mailPrefs = nullptr;
    ReplyPrefC* replyPrefs = nullptr;
    SigPrefC* sigPrefs = nullptr;
    ReadPrefC* readPrefs = nullptr;
    HeadPrefC* headPrefs = nullptr;
    ConfirmPrefC* confirmPrefs = nullptr;
    AliasPrefC* aliasPrefs = nullptr;
    AlertPrefC* alertPrefs = nullptr;
    IconPrefC* iconPrefs = nullptr;
    SaveRulePrefC* saveRulePrefs = nullptr;
    AutoFilePrefC* autoFilePrefs = nullptr;
    ButtonPrefC* buttonPrefs = nullptr;
    ReadButtonPrefC* readButtonPrefs = nullptr;
    SendButtonPrefC* sendButtonPrefs = nullptr;
    SummaryPrefC* summaryPrefs = nullptr;
    FolderPrefC* folderPrefs = nullptr;
    FontPrefC* fontPrefs = nullptr;
    SortPrefC* sortPrefs = nullptr;

    StringC userId;
    StringC userName;
    StringC host;
    StringC domain;
    StringC userAtHost;
    StringC userAtDomain;
    StringC fullAddress;
    StringC home;
    StringC spool;
    StringC indexDirectory;
    StringC currentDirectory;
    StringC resourceFile;

private:
    void FindFiles();
    void FindUser();
    void CreatePrefs();
    void FindCurrentDirectory();
    void PrepareResourceFile(bool& created);
    void CheckVersion();
    void CreateMainWindow();
    void OpenInBox();
    void OpenStartFolders();
    void DeletePrefs();
    void SaveChangedFolders();
    static void ExitCB(void* callData, void* clientData);
    ReadWinC* ReadWinShowing(MsgC* message);
    void UnmarkShown(MsgC* old);
    void MarkShown(MsgC* message);
    void BroadcastToWindows(const char* text);
    void DeleteWindows();

    std::unique_ptr<MailAppPrivC> priv;
    XrmDatabase resourceDatabase = nullptr;
    Atom messageAtom = 0;
    bool asleep = false;
    bool exiting = false;
    ExitKind exitKind = ExitKind::Exit;
    PixmapC* appIcon = nullptr;
    FolderC* inBox = nullptr;
    std::unique_ptr<MainWinC> mainWin;
    PtrListC sendWindows;
    PtrListC readWindows;
    std::unique_ptr<UndelWinC> undelWin;
    std::unique_ptr<SaveMgrC> saveMgr;
};

// The one application object; null before it is made and after it is gone.
extern MailAppC* mailApp;

#endif
