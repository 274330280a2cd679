#include "mailstore/MailStoreHostC.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <pwd.h>
#include <unistd.h>

static MailStoreHostC builtInHost;
static MailStoreHostC* installedHost = nullptr;

MailStoreHostC& MailStoreHost()
{
    return installedHost ? *installedHost : builtInHost;
}

MailStoreHostC* SetMailStoreHost(MailStoreHostC* host)
{
    MailStoreHostC* previous = installedHost;
    installedHost = host;
    return previous;
}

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

mode_t MailStoreHostC::FolderFileMode()
{
    return 0600;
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

StringC MailStoreHostC::ImapServer()
{
    char name[256] = "";
    if (gethostname(name, sizeof name - 1) != 0)
        return "localhost";
    return name;
}

static StringC Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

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

void MailStoreHostC::Broadcast(const char* text)
{
    if (text && *text)
        std::fprintf(stderr, "%s\n", text);
}

bool MailStoreHostC::ShowFolderStatus()
{
    return false;
}

bool MailStoreHostC::UsingPop()
{
    return false;
}

StringC MailStoreHostC::PopServer()
{
    char host[256] = "";
    if (gethostname(host, sizeof host - 1) != 0)
        host[0] = '\0';
    if (char* dot = std::strchr(host, '.'))
        *dot = '\0';
    return StringC(host);
}

StringC MailStoreHostC::PopClientCommand()
{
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

VItemC* MailStoreHostC::CreateFolderIcon(FolderC*, const StringC&)
{
    return nullptr;
}

void MailStoreHostC::DeleteFolderIcon(VItemC*) {}
void MailStoreHostC::SetFolderIconPixmaps(VItemC*, bool, bool, bool) {}
void MailStoreHostC::SetFolderIconDropTarget(VItemC*, bool) {}
void MailStoreHostC::SetFolderIconLabelTag(VItemC*, const char*) {}
void MailStoreHostC::ShowFolderIcon(VItemC*) {}

void MailStoreHostC::DeferMsgBoxRefresh(bool) {}
void MailStoreHostC::SortMsgBox() {}
void MailStoreHostC::AddMsgItem(MsgItemC*) {}
void MailStoreHostC::ShowMsgItems(MsgItemListC&, MsgItemListC&) {}
void MailStoreHostC::RemoveAllMsgItems() {}
void MailStoreHostC::ScrollToMsgItem(MsgItemC*) {}
void MailStoreHostC::ScrollToUnread() {}

int MailStoreHostC::MsgBoxScrollPosition()
{
    return 0;
}

void MailStoreHostC::SetMsgBoxScrollPosition(int) {}
void MailStoreHostC::SelectedMsgItems(MsgItemListC&) {}
void MailStoreHostC::SelectMsgItems(MsgItemListC&) {}
void MailStoreHostC::StartRestoreScroll(FolderC*) {}

MsgC* MailStoreHostC::ItemMsg(MsgItemC*)
{
    return nullptr;
}

MsgItemC* MailStoreHostC::NextInThread(MsgItemC*)
{
    return nullptr;
}

void MailStoreHostC::LinkInThread(MsgItemC*, MsgItemC*) {}
void MailStoreHostC::LoadMsgItemFields(MsgItemC*) {}
