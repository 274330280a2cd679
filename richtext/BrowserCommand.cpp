/*
 * Turns a command template and a piece of message text into a shell command. FollowableUrl trims
 * and checks the text first; BrowserCommand then copies the template byte by byte, feeding each
 * byte to a ShellScanC, so that at a "%s" the scanner's state decides how the URL is quoted.
 */
#include "richtext/BrowserCommand.h"

#include "foundation/ShellQuote.h"
#include "richtext/UrlFinderC.h"

#include <cstring>

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

CharSpanC Trimmed(const CharSpanC& text)
{
    unsigned from = 0;
    unsigned to = text.length;
    while (from < to && IsBlank(text.data[from]))
        ++from;
    while (to > from && IsBlank(text.data[to - 1]))
        --to;
    return CharSpanC(text.data + from, to - from);
}

bool StartsWithScheme(const CharSpanC& text)
{
    for (const char* const* s = knownUrlSchemes; *s; ++s) {
        size_t n = strlen(*s);
        if (text.length >= n && memcmp(text.data, *s, n) == 0)
            return true;
    }
    return false;
}

}  // namespace

bool FollowableUrl(const CharSpanC& text, StringC& url)
{
    CharSpanC t = Trimmed(text);
    if (!StartsWithScheme(t))
        return false;
    for (unsigned i = 0; i < t.length; ++i) {
        // As a signed char, a byte of 0x80 or more would be negative and be refused as a control
        // character.
        unsigned char c = static_cast<unsigned char>(t.data[i]);
        if (c <= 0x20 || c == 0x7f)
            return false;
    }
    url = t;
    return true;
}

bool BrowserCommand(const CharSpanC& templ, const CharSpanC& text, StringC& command)
{
    StringC url;
    if (!FollowableUrl(text, url))
        return false;
    CharSpanC t = Trimmed(templ);
    // Built apart, so that command is left untouched when a later "%s" is refused.
    StringC out;
    ShellScanC scan;
    for (unsigned i = 0; i < t.length; ++i) {
        if (t.data[i] == '%' && i + 1 < t.length && t.data[i + 1] == 's') {
            if ((scan.Opaque() || scan.Escaped() || scan.AfterDollar()) && !IsShellSafe(url))
                return false;
            if (!ShellQuote(url, out, scan.State()))
                return false;
            // Steps onto the "s", which the loop then passes, so neither character reaches out or
            // the scanner.
            ++i;
            continue;
        }
        out.Append(t.data + i, 1);
        scan.Feed(t.data[i]);
    }
    if (!out.length || out.data[out.length - 1] != '&')
        out += " &";
    command = out;
    return true;
}
