/*
 * Holds the pointer to the installed host and gives the default answers used while none is set.
 * MailStoreHost tests that pointer at each call, so a newly installed host answers from the next
 * call on. Paths and server names are worked out afresh each time from the environment, the
 * password database or the machine's name. Some defaults call other virtual methods: a host that
 * overrides just HomeDirectory also moves FolderDirectory and the names ExpandFolderName
 * completes.
 */
#include "mailstore/MailStoreHostC.h"

#include "foundation/ProcessSwitches.h"
#include "mailstore/ImapNames.h"
#include "mailstore/ShellExpand.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <pwd.h>
#include <unistd.h>

static MailStoreHostC builtInHost;
// Null means that builtInHost answers.
static MailStoreHostC* installedHost = nullptr;

MailStoreHostC& MailStoreHost()
{
    return installedHost ? *installedHost : builtInHost;
}

// Deletes nothing: the caller keeps charge of both hosts, can pass the returned pointer back to
// restore the earlier one, and must uninstall a host before destroying it.
MailStoreHostC* SetMailStoreHost(MailStoreHostC* host)
{
    MailStoreHostC* previous = installedHost;
    installedHost = host;
    return previous;
}

// Callers must be ready for a null row; since none is made here, DeleteMsgItem has nothing to
// free.
MsgItemC* MailStoreHostC::CreateMsgItem(MsgC*)
{
    return nullptr;
}

void MailStoreHostC::UpdateMsgItem(MsgItemC*) {}

void MailStoreHostC::DeleteMsgItem(MsgItemC*) {}

void MailStoreHostC::ForgetMessage(MsgC*) {}

bool MailStoreHostC::IsDisplayed(const CharSpanC& key)
{
    static const char* const displayed[] = {"From", "Date", "To", "Cc", "Subject"};
    for (const char* name : displayed) {
        if (key.Equals(CharSpanC(name), 0, false))
            return true;
    }
    return false;
}

StringC MailStoreHostC::AttributionString()
{
    return "$from: wrote:";
}

StringC MailStoreHostC::BeginForwardString()
{
    return ">>>>> Forwarded message from $from:";
}

StringC MailStoreHostC::EndForwardString()
{
    return "<<<<< End forwarded message";
}

StringC MailStoreHostC::AutomountRoot()
{
    return "/tmp_mnt";
}

StringC MailStoreHostC::DotlockProgram()
{
    return "/usr/bin/dotlockfile";
}

bool MailStoreHostC::PasswordFieldFirst()
{
    return true;
}

// An unset variable and an empty one both give an empty string, so callers need only test the
// length.
static StringC Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The first non-empty source wins: with MAIL unset, LOGNAME empty and USER "ann" the result is
// "/var/mail/ann". The password database is consulted only when both name variables are empty.
StringC MailStoreHostC::MailSpoolPath()
{
    StringC spool = Environment("MAIL");
    if (spool.length > 0)
        return spool;
    StringC login = Environment("LOGNAME");
    if (login.length == 0)
        login = Environment("USER");
    if (login.length == 0) {
        if (const struct passwd* entry = getpwuid(getuid()))
            login = entry->pw_name;
    }
    return "/var/mail/" + login;
}

StringC MailStoreHostC::IndexDirectory()
{
    return Environment("QRVIDX");
}

StringC MailStoreHostC::HomeDirectory()
{
    return Environment("HOME");
}

void MailStoreHostC::AbbreviateFolderName(StringC&) {}

void MailStoreHostC::ExpandFolderName(StringC& name, const char* directory)
{
    // The name is changed in place, so the debug line needs a copy taken beforehand.
    StringC given;
    if (Debug2())
        given = name;
    // Has to come first, because the tests below must judge the expanded name.
    ShellExpand(name, true);
    static const char* const placed[] = {"/", "./", "../", "{"};
    bool keep = IsImapName(name);
    for (const char* start : placed)
        keep = keep || name.StartsWith(CharSpanC(start));
    // With HOME "/home/ann" and no directory given, "work" becomes "/home/ann/Mail/work", while
    // "./work" stays. A name such as ".work" matches none of the prefixes and is placed too.
    if (!keep) {
        StringC full(directory ? StringC(directory) : FolderDirectory());
        full += "/";
        full += name;
        name = full;
    }
    if (Debug2()) {
        // An empty string may have null data, which printf's %s must not be given.
        std::printf("%s expands to %s\n", given.data ? given.data : "", name.data ? name.data : "");
        std::fflush(stdout);
    }
}

XrmDatabase MailStoreHostC::ResourceDatabase()
{
    return nullptr;
}

FolderC* MailStoreHostC::InBox()
{
    return nullptr;
}

void MailStoreHostC::EditFolderPrefs(Widget) {}

void MailStoreHostC::Broadcast(const char* text)
{
    // Null and empty texts print nothing, as stderr has no status line to clear.
    if (text && *text)
        std::fprintf(stderr, "%s\n", text);
}

StringC MailStoreHostC::FolderDirectory()
{
    // With HOME unset this is "/Mail".
    return HomeDirectory() + "/Mail";
}

bool MailStoreHostC::UsingImap()
{
    return false;
}

// This machine's name up to its first dot; empty when it has none.
static StringC ShortHostName()
{
    char host[256] = "";
    // Passing one byte less than the size keeps the final zero, so a name cut short is still
    // terminated for strchr.
    if (gethostname(host, sizeof host - 1) != 0)
        host[0] = '\0';
    if (char* dot = std::strchr(host, '.'))
        *dot = '\0';
    return StringC(host);
}

StringC MailStoreHostC::ImapServer()
{
    StringC host = ShortHostName();
    // An empty short name falls back to "localhost"; PopServer returns it empty instead.
    return host.length > 0 ? host : StringC("localhost");
}

bool MailStoreHostC::ConfirmFolderType()
{
    return true;
}

bool MailStoreHostC::UsingPop()
{
    return false;
}

StringC MailStoreHostC::PopServer()
{
    return ShortHostName();
}

StringC MailStoreHostC::PopClientCommand()
{
    // The placeholders are returned as they stand; the caller has to fill them in.
    return StringC("popclient -3 -s -u %user -p %pass -o $MAIL");
}

bool MailStoreHostC::ScrollToNew()
{
    return false;
}

bool MailStoreHostC::MarkNewAsUnread()
{
    return false;
}

bool MailStoreHostC::Asleep()
{
    return false;
}

bool MailStoreHostC::Exiting()
{
    return false;
}

bool MailStoreHostC::HideDeleted()
{
    return false;
}

RuleDictC* MailStoreHostC::FolderSortKeys()
{
    return nullptr;
}

SortMgrC* MailStoreHostC::DefaultSortMgr()
{
    return nullptr;
}

bool MailStoreHostC::MainWindowShown()
{
    return false;
}

bool MailStoreHostC::MainWindowMapped()
{
    return false;
}

void MailStoreHostC::MainWindowMessage(const char*) {}
void MailStoreHostC::UpdateTitle() {}
void MailStoreHostC::EnableButtons() {}
void MailStoreHostC::NewMail(FolderC*) {}
void MailStoreHostC::DeleteMsg(MsgC*) {}
void MailStoreHostC::DeleteMsgs(MsgItemListC&) {}
void MailStoreHostC::HideReadingWindows(FolderC*) {}
void MailStoreHostC::BusyCursor(bool) {}

// The icon calls below ignore their arguments, so the null returned here may be handed on to them.
VItemC* MailStoreHostC::CreateFolderIcon(FolderC*, const StringC&)
{
    return nullptr;
}

void MailStoreHostC::DeleteFolderIcon(VItemC*) {}
const XpmDataT* MailStoreHostC::FolderPictures(bool)
{
    return nullptr;
}

void MailStoreHostC::SetFolderIconPixmaps(VItemC*, XpmDataT, XpmDataT) {}
void MailStoreHostC::SetFolderIconDropTarget(VItemC*, bool) {}
void MailStoreHostC::SetFolderIconLabelTag(VItemC*, const char*) {}
void MailStoreHostC::ShowFolderIcon(VItemC*) {}
void MailStoreHostC::DeferFolderBoxRefresh(bool) {}
void MailStoreHostC::SetFolderBoxView(int) {}
void MailStoreHostC::ResetFolderBox(bool) {}

void MailStoreHostC::DeferMsgBoxRefresh(bool) {}
void MailStoreHostC::SortMsgBox() {}
void MailStoreHostC::AddMsgItem(MsgItemC*) {}
void MailStoreHostC::ShowMsgItems(MsgItemListC&, MsgItemListC&) {}
void MailStoreHostC::RemoveAllMsgItems() {}
void MailStoreHostC::ScrollToMsgItem(MsgItemC*) {}
void MailStoreHostC::ScrollToUnread() {}

// A position given to SetMsgBoxScrollPosition is not kept, so reading it back gives 0.
int MailStoreHostC::MsgBoxScrollPosition()
{
    return 0;
}

void MailStoreHostC::SetMsgBoxScrollPosition(int) {}
// Leaves the list untouched, so a caller reading it as the selection must pass it in empty.
void MailStoreHostC::SelectedMsgItems(MsgItemListC&) {}
void MailStoreHostC::SelectMsgItems(MsgItemListC&) {}
void MailStoreHostC::StartRestoreScroll(FolderC*) {}

MsgC* MailStoreHostC::ItemMsg(MsgItemC*)
{
    return nullptr;
}

// LinkInThread records nothing, so a walk along a thread ends at its first row.
MsgItemC* MailStoreHostC::NextInThread(MsgItemC*)
{
    return nullptr;
}

void MailStoreHostC::LinkInThread(MsgItemC*, MsgItemC*) {}
void MailStoreHostC::LoadMsgItemFields(MsgItemC*) {}
