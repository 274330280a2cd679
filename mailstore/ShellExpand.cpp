#include "mailstore/ShellExpand.h"

#include "foundation/ProcessSwitches.h"
#include "mailstore/FolderPrefC.h"
#include "mailstore/ImapNames.h"
#include "mailstore/StoreSettingsC.h"

#include <cctype>
#include <cstdio>
#include <wordexp.h>

static bool HasTrigger(const StringC& name)
{
    for (unsigned i = 0; i < name.length; i++) {
        switch (name.data[i]) {
        case '$': case '*': case '?': case '~': case '^': case '!': case '`':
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
// command; false, with out untouched, when the expansion is refused or fails.
static bool ExpandWords(const StringC& name, StringC& out)
{
    if (!OnlyPlainParameters(name))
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

// "+" or "=" at the front of the mailbox part of an IMAP name: the folder
// directory when only IMAP is in use (it is then on the server), else
// nothing.
static void PlaceImapMailbox(StringC& name)
{
    unsigned mailbox = 0;
    if (name.StartsWith('{')) {
        const char* close = name.Find('}');
        if (!close)
            return;
        mailbox = static_cast<unsigned>(close - name.data) + 1;
    }
    if (!name.StartsWith('+', mailbox) && !name.StartsWith('=', mailbox))
        return;
    if (FolderPrefs().UsingLocal())
        name(mailbox, 1) = "";
    else
        name(mailbox, 1) = StoreSettings().FolderDirectory() + "/";
}

void ShellExpand(StringC& name, bool firstWordOnly)
{
    if (name.length == 0)
        return;
    bool imapName = IsImapName(name);
    if (imapName || name.StartsWith('{')) {
        if (imapName)
            PlaceImapMailbox(name);
        if (firstWordOnly)
            KeepFirstWord(name);
        return;
    }
    if (name.StartsWith('+') || name.StartsWith('='))
        name(0, 1) = StoreSettings().FolderDirectory() + "/";
    if (!HasTrigger(name)) {
        if (firstWordOnly)
            KeepFirstWord(name);
        return;
    }
    StringC given(name);
    ExpandWords(given, name);
    if (firstWordOnly)
        KeepFirstWord(name);
    if (Debug1()) {
        std::printf("\"%s\" expands to \"%s\"\n", given.data, name.data);
        std::fflush(stdout);
    }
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
