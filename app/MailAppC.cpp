// Before X's headers, which define names the messages use.
#include "mailstore/MsgC.h"

#include "app/MailAppC.h"

#include "app/CommandLine.h"
#include "app/MailAppPrivC.h"
#include "app/MainWinC.h"
#include "app/SaveMgrC.h"
#include "app/UndelWinC.h"
#include "app/StartFiles.h"
#include "app/UserIdentity.h"
#include "content/MailIdentityC.h"
#include "content/Mailcap.h"
#include "foundation/Trace.h"
#include "shell/AppWindowProperties.h"
#include "shell/Resources.h"
#include "shell/UnicodeLabels.h"
#include "mailstore/FolderC.h"
#include "mailstore/FolderPaths.h"
#include "mailstore/FolderPrefC.h"
#include "mailstore/ImapFolderC.h"
#include "mailstore/ImapNames.h"
#include "mailstore/ImapServerC.h"
#include "mailstore/ResourceFile.h"
#include "mailstore/ShellExpand.h"
#include "mailstore/UnixFolderC.h"
#include "prefs/AlertPrefC.h"
#include "prefs/AliasPrefC.h"
#include "prefs/AutoFilePrefC.h"
#include "prefs/ButtonPrefC.h"
#include "prefs/ConfirmPrefC.h"
#include "prefs/FontPrefC.h"
#include "prefs/GeneralPrefC.h"
#include "prefs/HeadPrefC.h"
#include "prefs/IconPrefC.h"
#include "prefs/MailPrefC.h"
#include "prefs/ReadButtonPrefC.h"
#include "prefs/ReadPrefC.h"
#include "prefs/ReplyPrefC.h"
#include "prefs/SaveRulePrefC.h"
#include "prefs/SendButtonPrefC.h"
#include "prefs/SendPrefC.h"
#include "prefs/SigPrefC.h"
#include "prefs/SortPrefC.h"
#include "prefs/SummaryPrefC.h"
#include "toolkit/PixmapC.h"
#include "toolkit/VBoxC.h"

#include <Xm/AtomMgr.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

// Builds the running mail program in a fixed order and takes it down again. The constructor merges
// the user's resource file, settles the identity and the preference records, then makes the main
// window and opens the in-box and the start folders, with each step reading members that earlier
// ones filled. Drawing of the folder box is held back from the window's creation until the folders
// are open. The destructor closes folders before servers, windows and preferences, and treats a
// lost display separately, because widgets cannot be destroyed then.
MailAppC* mailApp = nullptr;

// A variable that is set but empty counts as unset and gives the fallback.
static StringC EnvOr(const char* name, const StringC& fallback)
{
    const char* value = std::getenv(name);
    return value && *value ? StringC(value) : fallback;
}

MailAppC::MailAppC(int& argcRef, char** argvIn, const char* appName, const char* appClass)
    : VekAppC(&argcRef, argvIn, appName, appClass)
{
    RefuseUnknownOptions(name.data, argc, argv);
    // Set before the remaining steps, so that code they call can already reach the application
    // through the global.
    mailApp = this;
    priv.reset(new MailAppPrivC(this));
    FindFiles();

    CleanResFile();
    // The file is merged into the display's own database, and True lets its entries replace those
    // already there. This has to come before FindUser and CheckVersion, which look up resources.
    resourceDatabase = XtDatabase(display);
    if (ResourceFileMergeable(resourceFile))
        XrmCombineFileDatabase(resourceFile.data, &resourceDatabase, True);
    FindUser();
    UseUnicodeLabels(display, resourceName.data, appClass);
    ShowQuickHelp(GetBooleanResource(appShell, "showQuickHelp", True));

    CreatePrefs();
    FindCurrentDirectory();
    priv->LoadDialogPixmaps();

    Trace(1, "Reading mailcap files");
    // Zero means success. A failure only brings up a dialog with the system's error text, and the
    // start-up goes on.
    if (int error = InitMailcap()) {
        StringC text = StringC("Can't initialize mailcap subsystem") + SystemErrorText(error);
        PopupMessage(text.data, XmDIALOG_ERROR);
    }
    if (CreateResourceFile(resourceFile))
        MailWelcome(userId);
    CheckVersion();
    if (IsImapName(generalPrefs->ExpandedFolderDirectory()))
        FindImapServer(ImapServerName(generalPrefs->ExpandedFolderDirectory()));
    // False has the atom created when the X server does not know the name yet. The cast is there
    // because Motif's parameter is not const.
    messageAtom = XmInternAtom(display, const_cast<char*>("QuorvelMessage"), False);
    saveMgr.reset(new SaveMgrC);

    CreateMainWindow();
    OpenInBox();
    OpenStartFolders();
    // Ends the deferral that CreateMainWindow began, once the in-box and all start folders have
    // been added.
    mainWin->FolderVBox()->DeferRefresh(false);

    MsgC* newest = inBox->LastNewMsg();
    if (newest)
        mainWin->NewMail(inBox);
    else
        mainWin->UpdateTitle();
    Trace(1, "starting mail check");
    CheckMailNow();
    ListAutoSaveFiles(priv->autoSaveFiles);
    priv->QueryEditComps();
    // Registered last, so an exit begun during the steps above does not run this callback on a
    // half-built application.
    AddExitCallback(ExitCB, this);
}

// Steps 8 and 11: the home directory and the resource file.
void MailAppC::FindFiles()
{
    home = EnvOr("HOME", ".");
    Trace(1, "Home directory is: %s", home.data);
    resourceFile = ResourceFileName();
}

// Steps 3 to 7, 9 and 10: identity, spool, index directory.  They follow
// the resource file, which may name another mail-name file.
void MailAppC::FindUser()
{
    IdentitySourcesC sources = SystemIdentitySources();
    sources.mailNameFile = GetStringResource(appShell, "mailNameFile", "/etc/mailname");
    UserIdentityC identity = FindUserIdentity(sources);
    userId = identity.userId;
    userName = identity.userName;
    host = identity.host;
    domain = identity.domain;
    // The message code's copy: the From line, message ids, "is this me".
    SetMailIdentity(userId, userName, host, domain);
    // The joined address forms are read back from the identity just set, so this must follow
    // SetMailIdentity; the members here and the message code then agree.
    const MailIdentityC& me = TheMailIdentity();
    userAtHost = me.userAtHost;
    userAtDomain = me.userAtDomain;
    fullAddress = me.userAtHostDomain;
    // Needs userId from above: without MAIL, the user ann gets /var/mail/ann. MAIL may also hold
    // an IMAP name, which OpenInBox tells apart.
    spool = EnvOr("MAIL", StringC("/var/mail/") + userId);
    indexDirectory = EnvOr("QRVIDX", StringC(""));
    Trace(1, "Index file directory is: %s", indexDirectory.data);
}

// The records are owned through plain pointers and freed in DeletePrefs, so a record added here
// needs its delete there.
void MailAppC::CreatePrefs()
{
    generalPrefs = new GeneralPrefC;
    folderPrefs = new FolderPrefC;
    // The constructor and FindCurrentDirectory use the expanded folder directory and automount
    // root later, so the paths are expanded here.
    generalPrefs->ExpandPaths();
    folderPrefs->ExpandInitialFolders();
    sendPrefs = new SendPrefC;
    mailPrefs = new MailPrefC;
    replyPrefs = new ReplyPrefC;
    sigPrefs = new SigPrefC;
    readPrefs = new ReadPrefC;
    headPrefs = new HeadPrefC;
    confirmPrefs = new ConfirmPrefC;
    aliasPrefs = new AliasPrefC;
    alertPrefs = new AlertPrefC;
    iconPrefs = new IconPrefC;
    saveRulePrefs = new SaveRulePrefC;
    autoFilePrefs = new AutoFilePrefC;
    buttonPrefs = new ButtonPrefC;
    readButtonPrefs = new ReadButtonPrefC;
    sendButtonPrefs = new SendButtonPrefC;
    summaryPrefs = new SummaryPrefC;
    fontPrefs = new FontPrefC;
    sortPrefs = new SortPrefC;
}

// Asks the system first; getcwd fails when, for instance, the path does not fit the buffer. PWD
// comes next, and resolving "." is the last resort.
void MailAppC::FindCurrentDirectory()
{
    char buffer[1026];
    if (getcwd(buffer, sizeof buffer))
        currentDirectory = buffer;
    else if (const char* pwd = std::getenv("PWD"))
        currentDirectory = pwd;
    else
        currentDirectory = ResolvePath(".");
    // With an automount root of /tmp_mnt, /tmp_mnt/home/ann becomes /home/ann. An empty root cuts
    // nothing.
    const StringC& root = generalPrefs->ExpandedAutomountRoot();
    if (root.length > 0 && currentDirectory.StartsWith(root))
        currentDirectory.CutHead(root.length);
}

// The first-start questions come with the start-up dialogs; the version is
// stored all the same, so a later start does not take the user for new.
void MailAppC::CheckVersion()
{
    // Read before WriteVersion, so that the test for the questions below judges the version the
    // user came with, not the one just stored.
    StringC stored = GetStringResource(appShell, "versionNumber", "");
    if (VersionIsOlder(stored, GeneralPrefC::VersionNumber()))
        generalPrefs->WriteVersion();
    if (!VersionIsOlder(stored, "1.2"))
        return;
    priv->QueryImap();
    // Tested after the IMAP questions; a user of IMAP is not asked about POP.
    if (!generalPrefs->usingImap)
        priv->QueryPop();
    priv->QueryFolderTypes();
}

void MailAppC::CreateMainWindow()
{
    Trace(1, "Creating main window");
    mainWin.reset(new MainWinC(appShell, *this));
    // The icon is optional; zero stands for no pixmap and no mask.
    MarkApplicationWindow(mainWin->Shell(), appIcon ? appIcon->Reg() : 0,
                          appIcon ? appIcon->Mask() : 0);
    mainWin->Show();
    // Holds back drawing while folders are added; the constructor lifts this after
    // OpenStartFolders.
    mainWin->FolderVBox()->DeferRefresh(true);
}

void MailAppC::OpenInBox()
{
    Trace(1, "Opening in-box");
    // The form of the spool name alone picks the folder class. The object belongs to the
    // application, and the destructor deletes it.
    if (IsImapName(spool))
        inBox = new ImapFolderC(spool.data, false);
    else
        inBox = new UnixFolderC(spool.data, false);
    // The folder box is not drawn before the in-box is shown: its icon
    // takes its state from the scan that showing it makes.
    inBox->HoldIcon(true);
    mainWin->AddFolder(inBox);
    mainWin->ShowInBox();
    inBox->HoldIcon(false);
}

// Opens the folders named in the preferences first, then those of the command line.
void MailAppC::OpenStartFolders()
{
    const StringListC& initial = folderPrefs->InitialFolderWords();
    for (unsigned i = 0; i < initial.Size(); i++)
        mainWin->OpenFolder(initial[i]->data);

    StringListC words;
    // Every option was taken, or refused, at the start.
    for (int i = 0; i < argc; i++) {
        Trace(1, " Adding folder %s", argv[i]);
        words.Add(argv[i]);
    }
    if (words.Size() == 0)
        return;
    // The list is expanded in place, so the loop below takes its size afresh instead of relying on
    // argc.
    ShellExpandList(words);
    for (unsigned i = 0; i < words.Size(); i++)
        mainWin->OpenFolder(words[i]->data);
}

// The leading :: picks the free function; without it the method would call itself without end.
void MailAppC::ExpandFolderName(StringC& name, const char* directory)
{
    ::ExpandFolderName(name, directory);
}

void MailAppC::AbbreviateFolderName(StringC& name)
{
    ::AbbreviateFolderName(name);
}

MailAppC::~MailAppC()
{
    if (displayOpen) {
        BusyCursor(true);
        // Keeps both lists from being redrawn for each folder that closes below.
        mainWin->FolderVBox()->DeferRefresh(true);
        mainWin->MsgVBox()->DeferRefresh(true);
        HideReadWindows(nullptr);
    }
    delete inBox;
    // InBox() hands this pointer out, so it is cleared at once for code that runs during the later
    // deletions.
    inBox = nullptr;
    FolderListC& open = folderPrefs->OpenFolders();
    // The loop ends only because FolderClosed takes the folder off the list. It is called before
    // the delete, so the list does not hold a pointer to a freed folder.
    while (open.Size() > 0) {
        FolderC* folder = open[open.Size() - 1];
        folderPrefs->FolderClosed(folder);
        delete folder;
    }
    // Closes the folders that are still known once the open ones are gone.
    FolderListC& known = folderPrefs->KnownFolders();
    while (known.Size() > 0) {
        FolderC* folder = known[known.Size() - 1];
        folderPrefs->FolderClosed(folder);
        delete folder;
    }
    // Comes after the folders, since an IMAP folder holds a pointer to its server connection.
    CloseImapServers();
    // This window was made with a pointer to the main window, so it goes first. Without a display,
    // release() gives up ownership without running the destructor.
    if (displayOpen)
        undelWin.reset();
    else
        undelWin.release();
    // Without a display the window's widgets cannot be destroyed; the
    // process ends right after this.
    if (displayOpen) {
        DeleteWindows();
        mainWin.reset();
    } else {
        mainWin.release();
    }
    // Has to wait until here, because the loops above work on lists held by folderPrefs.
    DeletePrefs();
    saveMgr.reset();
    delete appIcon;
    appIcon = nullptr;
    priv.reset();
    // Clears the global only if it still refers to this object.
    if (mailApp == this)
        mailApp = nullptr;
}

// In field order.
void MailAppC::DeletePrefs()
{
    delete generalPrefs;
    delete sendPrefs;
    delete mailPrefs;
    delete replyPrefs;
    delete sigPrefs;
    delete readPrefs;
    delete headPrefs;
    delete confirmPrefs;
    delete aliasPrefs;
    delete alertPrefs;
    delete iconPrefs;
    delete saveRulePrefs;
    delete autoFilePrefs;
    delete buttonPrefs;
    delete readButtonPrefs;
    delete sendButtonPrefs;
    delete summaryPrefs;
    delete folderPrefs;
    delete fontPrefs;
    delete sortPrefs;
}

// The main window must exist by the first call, as its pointer is passed on. The application keeps
// ownership, so callers must not delete the result.
UndelWinC* MailAppC::GetUndelWin()
{
    if (!undelWin)
        undelWin.reset(new UndelWinC(appShell, mainWin.get()));
    return undelWin.get();
}
