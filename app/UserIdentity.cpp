/*
 * Works out the login name, full name, host and mail domain from a record of raw sources.
 * SystemIdentitySources fills that record; FindUserIdentity reads only the record and the two
 * files it names. The user id comes first because it can stand in for the full name, and the host
 * is split before the resolver file is tried, as that file is read only when the earlier steps
 * gave no domain.
 */
#include "app/UserIdentity.h"

#include "foundation/Trace.h"

#include <cstdlib>
#include <cstring>
#include <netdb.h>
#include <pwd.h>
#include <unistd.h>

// The host and domain pointers in the record lead to static storage that the next call writes
// again, so finish with one record before asking for another.
IdentitySourcesC SystemIdentitySources()
{
    IdentitySourcesC sources;
    sources.logname = std::getenv("LOGNAME");
    sources.user = std::getenv("USER");
    sources.name = std::getenv("NAME");
    if (const passwd* entry = getpwuid(getuid())) {
        sources.hasPasswordEntry = true;
        // A later password lookup may overwrite the entry, so its texts go into the record's own
        // strings.
        sources.passwordLogin = entry->pw_name ? entry->pw_name : "";
        sources.passwordGecos = entry->pw_gecos ? entry->pw_gecos : "";
    }
    sources.loginName = getlogin();

    static char hostBuffer[256];
    if (gethostname(hostBuffer, sizeof hostBuffer) == 0) {
        // A name too long for the buffer may come back without a terminator, so the last byte is
        // always set.
        hostBuffer[sizeof hostBuffer - 1] = '\0';
        sources.hostName = hostBuffer;
        // The record keeps a bare pointer and the resolver reuses its entry, so the name is held
        // in a string that outlives this call.
        static StringC official;
        if (const hostent* entry = gethostbyname(hostBuffer)) {
            official = entry->h_name;
            sources.officialHostName = official.data;
        }
    }
    static char domainBuffer[256];
    if (getdomainname(domainBuffer, sizeof domainBuffer) == 0) {
        domainBuffer[sizeof domainBuffer - 1] = '\0';
        sources.domainName = domainBuffer;
    }
    return sources;
}

// The first source that is set wins, even if it is empty: without LOGNAME, USER decides and the
// password entry is not looked at.
static StringC FindUserId(const IdentitySourcesC& sources)
{
    if (sources.logname)
        return sources.logname;
    if (sources.user)
        return sources.user;
    if (sources.hasPasswordEntry)
        return sources.passwordLogin;
    if (sources.loginName)
        return sources.loginName;
    return "Unknown";
}

static StringC FindUserName(const IdentitySourcesC& sources, const StringC& userId)
{
    if (sources.name)
        return sources.name;
    if (!sources.hasPasswordEntry)
        return userId;
    // The full name ends at the first comma: "Ann Example,Room 5" gives "Ann Example". A password
    // entry with an empty field gives an empty name, not the user id.
    StringC gecos = sources.passwordGecos;
    if (const char* comma = gecos.Find(','))
        gecos.Clear(static_cast<unsigned>(comma - gecos.data));
    return gecos;
}

static bool IsWordEnd(char c)
{
    return c == ' ' || c == '\t' || c == '\n';
}

// The word at the start of text after blanks and tabs; a backslash takes
// the next character as it is.
static StringC NextWord(const char* text, const char* end)
{
    while (text < end && (*text == ' ' || *text == '\t'))
        text++;
    StringC word;
    while (text < end && !IsWordEnd(*text)) {
        if (*text == '\\' && text + 1 < end)
            text++;
        word += *text++;
    }
    return word;
}

StringC ResolverDomain(const CharSpanC& text)
{
    const char* start = text.data;
    const char* end = text.data + text.length;
    for (const char* line = start; line < end;) {
        const char* lineEnd = static_cast<const char*>(std::memchr(line, '\n', end - line));
        if (!lineEnd)
            lineEnd = end;
        // The length test keeps line[6] inside the line, and the blank after the word rules out
        // "domainname". The first line that fits decides, even when no word follows it.
        if (lineEnd - line > 6 && std::strncmp(line, "domain", 6) == 0 &&
            (line[6] == ' ' || line[6] == '\t'))
            return NextWord(line + 6, lineEnd);
        line = lineEnd + 1;
    }
    return StringC();
}

StringC MailNameDomain(const CharSpanC& text)
{
    return NextWord(text.data, text.data + text.length);
}

// The system's mail domain from the mail-name file; empty without one.
static StringC SystemMailName(const IdentitySourcesC& sources)
{
    StringC text;
    if (!text.ReadFile(sources.mailNameFile.data))
        return StringC();
    return MailNameDomain(text);
}

// A host name without a domain takes the system's mail name, as Debian's
// mail programs do, before the system's (NIS) domain name.
static void SplitHost(const IdentitySourcesC& sources, UserIdentityC& identity)
{
    if (!sources.hostName)
        return;
    identity.host = sources.officialHostName ? sources.officialHostName : sources.hostName;
    // The search starts at 1 because a leading dot does not split the name. "mail.example.org"
    // gives the host "mail" and the domain "example.org".
    const char* dot = identity.host.length > 1 ? identity.host.Find('.', 1) : nullptr;
    if (dot) {
        unsigned at = static_cast<unsigned>(dot - identity.host.data);
        // The dot points into the host's own text, so the domain must be taken before the host is
        // cut.
        identity.domain = dot + 1;
        identity.host.Clear(at);
        return;
    }
    identity.domain = SystemMailName(sources);
    if (identity.domain.length == 0 && sources.domainName)
        identity.domain = sources.domainName;
}

UserIdentityC FindUserIdentity(const IdentitySourcesC& sources)
{
    UserIdentityC identity;
    identity.userId = FindUserId(sources);
    Trace(1, "User id is: %s", identity.userId.data);
    identity.userName = FindUserName(sources, identity.userId);
    Trace(1, "User name is: %s", identity.userName.data);
    SplitHost(sources, identity);
    if (identity.domain.length == 0 || identity.domain.Equals("(none)", 0, false)) {
        Trace(1, "Trying /etc/resolv.conf for domain name");
        // "(none)" is the system's word for no domain, never a domain.
        identity.domain.Clear();
        StringC text;
        // With no readable file, or no domain line in it, the domain stays empty.
        if (text.ReadFile(sources.resolvConf.data)) {
            StringC found = ResolverDomain(text);
            if (found.length > 0)
                identity.domain = found;
        }
    }
    Trace(1, "Host   name is: %s", identity.host.data);
    Trace(1, "Domain name is: %s", identity.domain.data);
    return identity;
}
