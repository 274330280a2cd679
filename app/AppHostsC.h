// The running program's answers to the lower layers' installed interfaces:
// the mail store's settings, application host, folder box and message
// list, the preference dialogs and the main window's side of them, the
// folder-type and IMAP questions and the reading windows' host.
// Each is installed in place of the built-in one while this object lives.
#ifndef QRV_APP_APPHOSTSC_H
#define QRV_APP_APPHOSTSC_H

#include <memory>

class AppMainWinPrefHostC;
class AppOpenWindowsHostC;
class AppReadHostC;
class AppStoreHostC;
class AppStoreSettingsC;
class FolderTypeAskerC;
class FolderTypeDialogAskerC;
class ImapAskerC;
class AppImapAskerC;
class MainFolderBoxHostC;
class MainMsgListHostC;
class MainWinPrefHostC;
class PrefDialogsC;
class FolderBoxHostC;
class MsgListHostC;
class OpenWindowsHostC;
class StoreAppHostC;
class StoreSettingsC;

class AppHostsC {
public:
    // Made by the entry before the application object, which the adapters
    // reach through its global pointer.
    AppHostsC();
    // Puts the previous ones back.
    ~AppHostsC();
    AppHostsC(const AppHostsC&) = delete;
    AppHostsC& operator=(const AppHostsC&) = delete;

private:
    std::unique_ptr<AppStoreSettingsC> settings;
    std::unique_ptr<AppStoreHostC> appHost;
    std::unique_ptr<MainFolderBoxHostC> folderBox;
    std::unique_ptr<MainMsgListHostC> msgList;
    std::unique_ptr<PrefDialogsC> prefDialogs;
    std::unique_ptr<AppOpenWindowsHostC> openWindows;
    std::unique_ptr<FolderTypeDialogAskerC> folderTypeAsker;
    std::unique_ptr<AppImapAskerC> imapAsker;
    std::unique_ptr<AppReadHostC> readHost;
    std::unique_ptr<AppMainWinPrefHostC> mainWinPrefs;
    StoreSettingsC* previousSettings = nullptr;
    StoreAppHostC* previousAppHost = nullptr;
    FolderBoxHostC* previousFolderBox = nullptr;
    MsgListHostC* previousMsgList = nullptr;
    FolderTypeAskerC* previousFolderTypeAsker = nullptr;
    ImapAskerC* previousImapAsker = nullptr;
    OpenWindowsHostC* previousOpenWindows = nullptr;
    MainWinPrefHostC* previousMainWinPrefs = nullptr;
};

#endif
