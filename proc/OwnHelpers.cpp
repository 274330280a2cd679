#include "proc/OwnHelpers.h"

#include "foundation/ProgramFolder.h"
#include "foundation/ShellQuote.h"

#include <cstring>

namespace {

const char* const helperNames[] = {"xtermexec", "qrvencrypt", "qrvencryptmime", "qrvdecrypt",
                                   "qrvfetch"};

const StringC& HelperFolder()
{
    static const StringC folder = FolderBesideProgram(QRV_HELPERS_FROM_BIN);
    return folder;
}

bool IsHelperName(const CharSpanC& word)
{
    for (const char* name : helperNames)
        if (word.Equals(CharSpanC(name)))
            return true;
    return false;
}

// Appends the word, a helper's name as its quoted path.
void AppendWord(const CharSpanC& word, StringC& out)
{
    if (IsHelperName(word)) {
        StringC path = HelperFolder() + "/" + StringC(word);
        if (ShellQuote(path, out))
            return;
    }
    out += word;
}

}  // namespace

StringC WithOwnHelpers(const char* command)
{
    if (HelperFolder().length == 0)
        return command;
    StringC out;
    const unsigned length = static_cast<unsigned>(std::strlen(command));
    bool quoted = false;
    for (unsigned start = 0; start < length;) {
        unsigned end = start;
        for (; end < length && (quoted || command[end] != ' '); ++end)
            if (command[end] == '\'')
                quoted = !quoted;
        AppendWord(CharSpanC(command + start, end - start), out);
        for (; end < length && command[end] == ' '; ++end)
            out += ' ';
        start = end;
    }
    return out;
}
