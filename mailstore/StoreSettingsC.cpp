/*
 * Supplies the built-in settings: mostly constants, with paths and server names derived from the
 * environment, the password database and the host name. The derived values are not cached, so each
 * call reads its sources afresh.
 */
#include "mailstore/StoreSettingsC.h"

#include <cstdlib>
#include <cstring>
#include <pwd.h>
#include <unistd.h>

static StringC Environment(const char* name)
{
    // getenv gives null for an unset variable; unset and empty both come out as "", so callers
    // test just the length.
    const char* value = std::getenv(name);
    return value ? value : "";
}

// This machine's name up to its first dot; empty when it has none.
static StringC ShortHostName()
{
    // The zeroed buffer and the size less one keep a terminating null even if the name fills the
    // space.
    char host[256] = "";
    if (gethostname(host, sizeof host - 1) != 0)
        host[0] = '\0';
    // "mail.example.org" becomes "mail".
    if (char* dot = std::strchr(host, '.'))
        *dot = '\0';
    return StringC(host);
}

bool StoreSettingsC::IsDisplayed(const CharSpanC& key)
{
    static const char* const displayed[] = {"From", "Date", "To", "Cc", "Subject"};
    for (const char* name : displayed) {
        if (key.Equals(CharSpanC(name), 0, false))
            return true;
    }
    return false;
}

StringC StoreSettingsC::AttributionString()
{
    return "$from: wrote:";
}

StringC StoreSettingsC::BeginForwardString()
{
    return ">>>>> Forwarded message from $from:";
}

StringC StoreSettingsC::EndForwardString()
{
    // Ten "<" show as five in text/enriched, matching the five ">" of the opening line.
    return "<<<<<<<<<< End forwarded message";
}

StringC StoreSettingsC::AutomountRoot()
{
    return "/tmp_mnt";
}

StringC StoreSettingsC::DotlockProgram()
{
    return "/usr/bin/dotlockfile";
}

bool StoreSettingsC::PasswordFieldFirst()
{
    return true;
}

StringC StoreSettingsC::MailSpoolPath()
{
    // MAIL is taken whole as the path and wins over any login name.
    StringC spool = Environment("MAIL");
    if (spool.length > 0)
        return spool;
    StringC login = Environment("LOGNAME");
    if (login.length == 0)
        login = Environment("USER");
    // The password database is asked last, when neither LOGNAME nor USER is set; if it has no
    // entry either, the path ends at "/var/mail/".
    if (login.length == 0) {
        if (const struct passwd* entry = getpwuid(getuid()))
            login = entry->pw_name;
    }
    return "/var/mail/" + login;
}

StringC StoreSettingsC::IndexDirectory()
{
    return Environment("QRVIDX");
}

StringC StoreSettingsC::HomeDirectory()
{
    StringC home = Environment("HOME");
    return home.length > 0 ? home : StringC(".");
}

XrmDatabase StoreSettingsC::ResourceDatabase()
{
    return nullptr;
}

StringC StoreSettingsC::FolderDirectory()
{
    // HomeDirectory is virtual, so overriding it moves this directory too; without HOME the result
    // is "./Mail".
    return HomeDirectory() + "/Mail";
}

bool StoreSettingsC::UsingImap()
{
    return false;
}

StringC StoreSettingsC::ImapServer()
{
    StringC host = ShortHostName();
    // Falls back to "localhost", so the name is never empty, unlike that of PopServer.
    return host.length > 0 ? host : StringC("localhost");
}

bool StoreSettingsC::ConfirmFolderType()
{
    return true;
}

bool StoreSettingsC::UsingPop()
{
    return false;
}

StringC StoreSettingsC::PopServer()
{
    return ShortHostName();
}

StringC StoreSettingsC::PopClientCommand()
{
    return StringC("popclient -3 -s -u %user -p %pass -o $MAIL");
}

bool StoreSettingsC::ScrollToNew()
{
    return true;
}

bool StoreSettingsC::HideDeleted()
{
    return false;
}

bool StoreSettingsC::MarkNewAsUnread()
{
    return true;
}

RuleDictC* StoreSettingsC::FolderSortKeys()
{
    return nullptr;
}
