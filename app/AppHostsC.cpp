/*
 * Builds the adapters and installs them in the lower layers, keeping what each setter returns as
 * the previous host. The destructor puts those back in exactly the reverse order. The members are
 * destroyed after its body has run, so the setters' hosts are out of use before their objects go.
 */
#include "app/AppHostsC.h"

#include "app/AppImapAskerC.h"
#include "app/AppMainWinPrefHostC.h"
#include "app/AppOpenWindowsHostC.h"
#include "app/AppReadHostC.h"
#include "app/AppStoreHostC.h"
#include "app/AppStoreSettingsC.h"
#include "app/MainFolderBoxHostC.h"
#include "app/MainMsgListHostC.h"
#include "storedialogs/FolderTypeDialogAskerC.h"
#include "prefdialogs/PrefDialogsC.h"

AppHostsC::AppHostsC()
    : settings(new AppStoreSettingsC), appHost(new AppStoreHostC),
      folderBox(new MainFolderBoxHostC), msgList(new MainMsgListHostC)
{
    previousSettings = SetStoreSettings(settings.get());
    previousAppHost = SetStoreAppHost(appHost.get());
    previousFolderBox = SetFolderBoxHost(folderBox.get());
    previousMsgList = SetMsgListHost(msgList.get());
    prefDialogs.reset(new PrefDialogsC);
    openWindows.reset(new AppOpenWindowsHostC);
    previousOpenWindows = SetOpenWindowsHost(openWindows.get());
    folderTypeAsker.reset(new FolderTypeDialogAskerC);
    previousFolderTypeAsker = SetFolderTypeAsker(folderTypeAsker.get());
    imapAsker.reset(new AppImapAskerC);
    previousImapAsker = SetImapAsker(imapAsker.get());
    // No setter call is needed here: the constructor of AppReadHostC installs the object itself
    // and remembers the previous host.
    readHost.reset(new AppReadHostC);
    mainWinPrefs.reset(new AppMainWinPrefHostC);
    previousMainWinPrefs = SetMainWinPrefHost(mainWinPrefs.get());
}

AppHostsC::~AppHostsC()
{
    SetMainWinPrefHost(previousMainWinPrefs);
    // Destroying the object is what reinstates the previous reading host, so it is done here in
    // its turn rather than left to member destruction.
    readHost.reset();
    if (imapAsker)
        SetImapAsker(previousImapAsker);
    if (folderTypeAsker)
        SetFolderTypeAsker(previousFolderTypeAsker);
    SetOpenWindowsHost(previousOpenWindows);
    prefDialogs.reset();
    SetMsgListHost(previousMsgList);
    SetFolderBoxHost(previousFolderBox);
    SetStoreAppHost(previousAppHost);
    SetStoreSettings(previousSettings);
}
