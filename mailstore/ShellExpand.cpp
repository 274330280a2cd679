#include "mailstore/ShellExpand.h"

#include "foundation/Trace.h"
#include "mailstore/FolderBasicsC.h"
#include "mailstore/ImapNames.h"
#include "mailstore/ImapServerC.h"
#include "mailstore/StoreSettingsC.h"

#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#include <wordexp.h>

void InitShellExpand()
{
}

static bool HasTrigger(const StringC& name)
{
    for (unsigned i = 0; i < name.length; i++) {
        switch (name.data[i]) {
        case '$':
        case '*':
        case '?':
        case '~':
        case '^':
        case '!':
        case '`':
            return true;
        default:
            break;
        }
    }
    return false;
}

// Every "${" must hold a plain variable name: the other forms may assign
// to the environment (${VAR=text}, ${VAR:=text}), which every program
// started afterwards would inherit.
static bool OnlyPlainParameters(const StringC& name)
{
    const char* open = name.Find(CharSpanC("${"));
    while (open) {
        const char* p = open + 2;
        while (std::isalnum(static_cast<unsigned char>(*p)) || *p == '_')
            p++;
        if (*p != '}' || p == open + 2)
            return false;
        open = name.Find(CharSpanC("${"), static_cast<unsigned>(p - name.data));
    }
    return true;
}

// The name's words as the shell would expand them, without running any
// command; false, with out untouched, when the expansion is refused or
// fails.  wordexp refuses command substitution (WRDE_NOCMD), the unquoted
// characters "|&;<>(){}" and line ends (WRDE_BADCHAR) and unbalanced quotes
// (WRDE_SYNTAX) before it expands anything.
static bool ExpandWords(const StringC& name, StringC& out)
{
    if (!OnlyPlainParameters(name) || name.length != std::strlen(name.data))
        return false;
    wordexp_t words;
    int status = wordexp(name.data, &words, WRDE_NOCMD);
    if (status != 0) {
        if (status == WRDE_NOSPACE)
            wordfree(&words);
        return false;
    }
    StringC joined;
    for (size_t i = 0; i < words.we_wordc; i++) {
        if (i > 0)
            joined += ' ';
        joined += words.we_wordv[i];
    }
    wordfree(&words);
    if (joined.length == 0)
        return false;
    out = joined;
    return true;
}

static void KeepFirstWord(StringC& name)
{
    name.Trim();
    if (name.length > 1) {
        if (const char* blank = name.Find(' ', 1))
            name.Clear(static_cast<unsigned>(blank - name.data));
    }
}

// Where the mailbox part of a name begins: after the "}" of a server part.
static unsigned MailboxStart(const StringC& name)
{
    if (!name.StartsWith('{'))
        return 0;
    const char* close = name.Find('}');
    return close ? static_cast<unsigned>(close - name.data) + 1 : 0;
}

// "+" or "=" at the front of the mailbox part of an IMAP name: the folder
// directory when only IMAP is in use (it is then on the server), else
// nothing.
static void PlaceImapMailbox(StringC& name)
{
    unsigned mailbox = MailboxStart(name);
    if (!name.StartsWith('+', mailbox) && !name.StartsWith('=', mailbox))
        return;
    if (FolderBasics().UsingLocal())
        name(mailbox, 1) = "";
    else
        name(mailbox, 1) = StoreSettings().FolderDirectory() + "/";
}

// The mailboxes of the name's server that match it, in name order, each
// with the name's server part; the name stays when the server cannot be reached or lists
// none.
static void ListImapMailboxes(StringC& name, bool firstWordOnly)
{
    ImapServerC* server = FindImapServer(ImapServerName(name));
    if (!server->IsRegistered()) {
        delete server;  // a connection that could not connect belongs to nobody
        return;
    }
    StringListC mailboxes, replies;
    if (!server->FindMailboxes(ImapMailboxName(name), mailboxes, replies) || mailboxes.Size() == 0)
        return;
    // In name order, as the shell lists files: the server's order may
    // change from one listing to the next.
    mailboxes.Sort();
    StringC serverPart(name.Span(0, MailboxStart(name)));
    StringC listed;
    for (unsigned i = 0; i < mailboxes.Size() && (i == 0 || !firstWordOnly); i++) {
        if (i > 0)
            listed += ' ';
        listed += serverPart;
        listed += *mailboxes[i];
    }
    name = listed;
}

void ShellExpand(StringC& name, bool firstWordOnly)
{
    if (name.length == 0)
        return;
    StringC given(name);
    if (IsImapName(name)) {
        PlaceImapMailbox(name);
        if (HasTrigger(name))
            ListImapMailboxes(name, firstWordOnly);
    } else if (!name.StartsWith('{')) {
        if (name.StartsWith('+') || name.StartsWith('='))
            name(0, 1) = StoreSettings().FolderDirectory() + "/";
        if (!HasTrigger(name)) {
            if (firstWordOnly)
                KeepFirstWord(name);
            return;
        }
        StringC placed(name);
        ExpandWords(placed, name);
    }
    if (firstWordOnly)
        KeepFirstWord(name);
    Trace(1, "\"%s\" expands to \"%s\"", given.data, name.data);
}

void ShellExpandList(StringListC& list)
{
    StringListC expanded;
    expanded.AllowDuplicates(true);
    bool changed = false;
    for (unsigned i = 0; i < list.Size(); i++) {
        StringC entry(*list[i]);
        ShellExpand(entry);
        if (entry.Compare(*list[i]) == 0) {
            expanded.Append(entry);
            continue;
        }
        changed = true;
        unsigned pos = 0;
        for (CharSpanC word = entry.NextWord(pos, " \t"); word.length > 0;
             word = entry.NextWord(pos, " \t")) {
            expanded.Append(StringC(word));
            pos = static_cast<unsigned>(word.data - entry.data) + word.length;
        }
    }
    if (changed)
        list = expanded;
}

// The name with every blank and tab outside quotes given a backslash, so
// that the expansion keeps them inside the one word.
static StringC ProtectBlanks(const StringC& name)
{
    StringC out;
    char quote = 0;
    for (unsigned i = 0; i < name.length; i++) {
        char c = name.data[i];
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '\\' && i + 1 < name.length) {
            out += c;
            c = name.data[++i];
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == ' ' || c == '\t') {
            out += '\\';
        }
        out += c;
    }
    return out;
}

// The words of the expansion, each a name of its own; false when refused.
static bool ExpandToNames(const StringC& name, StringListC& names)
{
    if (!OnlyPlainParameters(name) || name.length != std::strlen(name.data))
        return false;
    StringC protectedName = ProtectBlanks(name);
    wordexp_t words;
    int status = wordexp(protectedName.data, &words, WRDE_NOCMD);
    if (status != 0) {
        if (status == WRDE_NOSPACE)
            wordfree(&words);
        return false;
    }
    for (size_t i = 0; i < words.we_wordc; i++)
        names.Append(words.we_wordv[i]);
    bool any = words.we_wordc > 0;
    wordfree(&words);
    return any;
}

void ShellExpandName(const StringC& name, StringListC& names)
{
    if (IsImapName(name) || name.StartsWith('{')) {
        StringListC one;
        one.Append(name);
        ShellExpandList(one);
        names += one;
        return;
    }
    StringC placed(name);
    if (placed.StartsWith('+') || placed.StartsWith('='))
        placed(0, 1) = StoreSettings().FolderDirectory() + "/";
    if (!HasTrigger(placed) || !ExpandToNames(placed, names))
        names.Append(placed);
}

void ExpandFolderName(StringC& name, const char* directory)
{
    StringC given(name);
    ShellExpand(name, true);
    static const char* const placed[] = {"/", "./", "../", "{"};
    bool keep = IsImapName(name);
    for (const char* start : placed)
        keep = keep || name.StartsWith(CharSpanC(start));
    if (!keep) {
        StringC full(directory ? StringC(directory) : StoreSettings().FolderDirectory());
        full += "/";
        full += name;
        name = full;
    }
    Trace(2, "%s expands to %s", given.data ? given.data : "", name.data ? name.data : "");
}

// The directory as the system resolves it, ending in "/"; empty when it
// cannot be resolved.
static StringC Canonical(const StringC& directory)
{
    char resolved[PATH_MAX];
    if (directory.length == 0 || !realpath(directory.data, resolved))
        return StringC("");
    StringC canonical(resolved);
    if (!canonical.EndsWith("/", canonical.length - 1))
        canonical += '/';
    return canonical;
}

// The current directory as the user reached it (PWD, when it still names
// it), else as the system resolves it.
static StringC CurrentDirectory()
{
    const char* pwd = std::getenv("PWD");
    struct stat named, here;
    if (pwd && *pwd == '/' && stat(pwd, &named) == 0 && stat(".", &here) == 0 &&
        named.st_dev == here.st_dev && named.st_ino == here.st_ino)
        return StringC(pwd);
    char cwd[PATH_MAX];
    return StringC(getcwd(cwd, sizeof cwd) ? cwd : "");
}

namespace {

// The directories of the abbreviation, made again only when the folder
// directory or the current directory changes.
struct AbbreviationDirsC {
    StringC folder;  // as set, without a final "/"
    StringC current;
    StringC canonicalFolder;  // each ending in "/", or empty
    StringC canonicalStart;
};

const AbbreviationDirsC& AbbreviationDirs()
{
    static AbbreviationDirsC dirs;
    StringC folder = StoreSettings().FolderDirectory();
    while (folder.length > 1 && folder.EndsWith("/", folder.length - 1))
        folder.Clear(folder.length - 1);
    StringC current = CurrentDirectory();
    if (dirs.canonicalStart.data && folder.Equals(CharSpanC(dirs.folder)) &&
        current.Equals(CharSpanC(dirs.current)))
        return dirs;
    dirs.folder = folder;
    dirs.current = current;
    dirs.canonicalFolder = Canonical(folder);
    dirs.canonicalStart = Canonical(current);
    Trace(2, "   auto folder  path is: %s", dirs.canonicalFolder.data);
    Trace(2, "   auto startup path is: %s", dirs.canonicalStart.data);
    return dirs;
}

// When path is directory, or directory and "/", it becomes mark; when it
// begins with directory and "/", that front becomes mark and, with
// keepSlash, a "/".  True when one applied.  An empty directory matches
// nothing.
bool ShortenFront(StringC& path, const StringC& directory, const char* mark, bool keepSlash)
{
    StringC bare(directory);
    if (bare.length > 1 && bare.EndsWith("/", bare.length - 1))
        bare.Clear(bare.length - 1);
    if (bare.length == 0)
        return false;
    if (path.Equals(CharSpanC(bare)) ||
        (path.StartsWith(CharSpanC(bare)) && path.Equals(CharSpanC("/"), bare.length))) {
        path = mark;
        return true;
    }
    if (!path.StartsWith(CharSpanC(bare)) || !path.StartsWith('/', bare.length))
        return false;
    path(0, bare.length + (keepSlash ? 0 : 1)) = mark;
    return true;
}

// An IMAP name on the default server loses its server part when the
// folders are all on the server.
void DropDefaultServer(StringC& path, const StringC& folder)
{
    if (!IsImapName(path) || FolderBasics().UsingLocal() || folder.StartsWith('{'))
        return;
    StringC serverPart("{");
    serverPart += StoreSettings().ImapServer();
    serverPart += "}";
    if (path.StartsWith(CharSpanC(serverPart)))
        path(0, serverPart.length) = "";
}

// The mailbox part of an IMAP name, when it is the folder directory or
// lies in it, becomes "+" and the rest.
void ShortenImapMailbox(StringC& path, const StringC& folder)
{
    unsigned start = MailboxStart(path);
    StringC mailbox(path.Span(start, path.length - start));
    if (ShortenFront(mailbox, folder, "+", false))
        path(start, path.length - start) = mailbox;
}

}  // namespace

void AbbreviateFolderName(StringC& path)
{
    StringC given(path);
    const AbbreviationDirsC& dirs = AbbreviationDirs();
    DropDefaultServer(path, dirs.folder);
    bool done = ShortenFront(path, dirs.folder, "+", false);
    if (!done && IsImapName(path)) {
        ShortenImapMailbox(path, dirs.folder);
        done = true;
    }
    done = done || ShortenFront(path, dirs.canonicalFolder, "+", false);
    // A start directory of "/" is the front of every path: no "." then.
    bool startIsRoot = dirs.current.Equals('/') || dirs.canonicalStart.Equals('/');
    if (!done && !startIsRoot && !ShortenFront(path, dirs.current, ".", true))
        ShortenFront(path, dirs.canonicalStart, ".", true);
    Trace(2, "%s abbreviates to %s", given.data ? given.data : "", path.data ? path.data : "");
}

StringC SafeFolderNamePart(const CharSpanC& text)
{
    StringC out(text);
    for (unsigned i = 0; i < out.length; ++i) {
        unsigned char c = static_cast<unsigned char>(out.data[i]);
        if (c <= ' ' || c == 127 || std::strchr(",\"'$*?~^!`{}()[]<>|&;\\/", c))
            out.data[i] = '_';
    }
    // Not "." or "..", nor a hidden file.
    if (out.length > 0 && out.data[0] == '.') {
        StringC guarded = "_";
        guarded += out;
        return guarded;
    }
    return out;
}

// The settings' default folder-name forms are the ones above.
void StoreSettingsC::AbbreviateFolderName(StringC& name)
{
    ::AbbreviateFolderName(name);
}

void StoreSettingsC::ExpandFolderName(StringC& name, const char* directory)
{
    ::ExpandFolderName(name, directory);
}
