/*
 * Rewrites a shell command so that words naming one of the helper scripts become that script's
 * quoted path, and leaves the rest of the text byte for byte as it was. WithOwnHelpers walks the
 * command: WordEnd finds where a word stops, WordValue removes its quoting, and HelperNamed
 * compares the result with the table. RunnableCommandC wraps this for a runner and keeps the
 * rewritten text alive while the command is started. The folder is looked up once and shared by
 * later calls.
 */
#include "proc/OwnHelpers.h"

#include "foundation/ProgramFolder.h"
#include "foundation/ShellQuote.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

const char* const helperNames[] = {"xtermexec", "qrvencrypt", "qrvencryptmime", "qrvdecrypt",
                                   "qrvfetch"};

// Where earlier installations put the helpers, below their prefix.
const char* const helperPlace = "/lib/quorvel/";

const StringC& HelperFolder()
{
    static const StringC folder = FolderBesideProgram(QRV_HELPERS_FROM_BIN);
    return folder;
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// The value of a word made of plain characters, backslash escapes and
// quoted pieces; false for a word the shell would expand (or one whose
// double quotes hold anything but plain text), which names no helper.
bool WordValue(const char* begin, const char* end, std::string& value)
{
    // Adjacent pieces join as in the shell: qrv'fetch' yields qrvfetch.
    for (const char* p = begin; p < end; ++p) {
        char c = *p;
        if (c == '\'') {
            const char* close = static_cast<const char*>(std::memchr(p + 1, '\'', end - p - 1));
            if (!close)
                return false;
            value.append(p + 1, close);
            p = close;
        } else if (c == '"') {
            const char* close = static_cast<const char*>(std::memchr(p + 1, '"', end - p - 1));
            // A backslash before the quote found here refuses the word, so an escaped quote is
            // never taken for the closing one.
            if (!close || std::find_if(p + 1, close, [](char q) {
                              return q == '$' || q == '`' || q == '\\' || q == '!';
                          }) != close)
                return false;
            value.append(p + 1, close);
            p = close;
        } else if (c == '\\' && p + 1 < end) {
            value += *++p;
        } else if (std::strchr("$`*?[~{!;&|<>()", c)) {
            return false;
        } else {
            value += c;
        }
    }
    return true;
}

// The helper the word names, or null.
const char* HelperNamed(const std::string& value)
{
    for (const char* name : helperNames) {
        if (value == name)
            return name;
        std::string stale = std::string(helperPlace) + name;
        // The strict comparison asks for a prefix before the helper place, as in
        // "/opt/old/lib/quorvel/qrvfetch". A path that can still be executed is left as written.
        if (value.size() > stale.size() &&
            value.compare(value.size() - stale.size(), stale.size(), stale) == 0 &&
            access(value.c_str(), X_OK) != 0)
            return name;
    }
    return nullptr;
}

// The end of the word that starts at begin: the first blank outside quotes.
const char* WordEnd(const char* begin)
{
    char quote = 0;
    const char* p = begin;
    for (; *p && (quote || !IsBlank(*p)); ++p) {
        if (quote) {
            if (*p == quote)
                quote = 0;
        } else if (*p == '\'' || *p == '"') {
            quote = *p;
        } else if (*p == '\\' && p[1]) {
            ++p;
        }
    }
    return p;
}

}  // namespace

bool WithOwnHelpers(const char* command, StringC& out)
{
    if (!command || HelperFolder().length == 0)
        return false;
    StringC built;
    bool changed = false;
    // A leading blank gives an empty word, which names nothing; the inner loop then copies the
    // blanks, so the walk still moves on.
    for (const char* p = command; *p;) {
        const char* end = WordEnd(p);
        std::string value;
        const char* helper = WordValue(p, end, value) ? HelperNamed(value) : nullptr;
        if (helper && ShellQuote(HelperFolder() + "/" + helper, built)) {
            changed = true;
        } else {
            built += CharSpanC(p, static_cast<unsigned>(end - p));
        }
        for (p = end; IsBlank(*p); ++p)
            built += *p;
    }
    if (changed)
        out = built;
    return changed;
}

RunnableCommandC::RunnableCommandC(const char* command, bool secret)
    : text(command ? command : ""), secret(secret)
{
    // Unless a helper was replaced, text still points at the caller's string, which must then
    // outlive this object.
    if (WithOwnHelpers(text, resolved))
        text = resolved.data;
}

RunnableCommandC::~RunnableCommandC()
{
    // A plain memset just before the memory is released could be optimised away.
    if (secret && resolved.length)
        explicit_bzero(resolved.data, resolved.length);
}
