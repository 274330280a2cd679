#include "richtext/UrlFinderC.h"

#include <algorithm>
#include <cstring>

const char* const knownUrlSchemes[] = {
    "http://", "https://", "ftp://", "gopher://", "telnet://", "mailto:",     "afs://", "file:/",
    "news:",   "nntp:",    "mid:",   "cid:",      "wais://",   "prospero://", nullptr,
};

static bool IsLower(char c)
{
    return c >= 'a' && c <= 'z';
}

static bool IsAlnum(char c)
{
    return IsLower(c) || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

static bool IsBody(char c)
{
    // strchr also finds the terminating zero of its list, so a zero byte in the text needs the
    // second test to count as body.
    return !std::strchr(" \t\n()<>\"", c) || c == '\0';
}

bool MayHoldUrl(const CharSpanC& text)
{
    if (!text.Find(':'))
        return false;
    for (int i = 0; knownUrlSchemes[i]; ++i) {
        if (text.Find(CharSpanC(knownUrlSchemes[i])))
            return true;
    }
    return false;
}

// Every position from bodyFrom to bodyEnd is a body character, so any later
// start inside that stretch ends at the same place with the same last
// letter or digit.
void UrlFinderC::MeasureBody(unsigned from)
{
    if (from >= bodyFrom && from < bodyEnd)
        return;
    bodyFrom = from;
    bodyEnd = from;
    lastAlnum = -1;
    while (bodyEnd < text.length && IsBody(text.data[bodyEnd])) {
        if (IsAlnum(text.data[bodyEnd]))
            lastAlnum = bodyEnd;
        ++bodyEnd;
    }
}

bool UrlFinderC::Search(unsigned from, UrlMatchC& match)
{
    unsigned i = from;
    while (i < text.length) {
        if (!IsLower(text.data[i])) {
            ++i;
            continue;
        }
        unsigned colon = i;
        while (colon < text.length && IsLower(text.data[colon]))
            ++colon;
        if (colon >= text.length || text.data[colon] != ':') {
            // A later start in this run of letters would stop at the same character, so the whole
            // run is passed over.
            i = colon;
            continue;
        }
        unsigned slashes = 0;
        while (colon + 1 + slashes < text.length && text.data[colon + 1 + slashes] == '/')
            ++slashes;
        MeasureBody(colon + 1);
        // The body needs one character before the final letter or digit;
        // the slashes give some back when it is short.
        long needed = static_cast<long>(colon) + 2;
        if (lastAlnum < needed) {
            // No letter or digit lies far enough along, and a start further inside this stretch
            // would need one further still.
            i = bodyEnd > colon + 1 ? bodyEnd : colon + 1;
            continue;
        }
        unsigned taken = static_cast<unsigned>(std::min<long>(slashes, lastAlnum - needed));
        match.start = i;
        match.end = static_cast<unsigned>(lastAlnum) + 1;
        match.schemeLength = colon + 1 + taken - i;
        return true;
    }
    return false;
}

bool UrlFinderC::NextUrl(unsigned from, UrlMatchC& match)
{
    while (Search(from, match)) {
        for (int i = 0; knownUrlSchemes[i]; ++i) {
            unsigned n = static_cast<unsigned>(std::strlen(knownUrlSchemes[i]));
            if (n == match.schemeLength &&
                std::memcmp(text.data + match.start, knownUrlSchemes[i], n) == 0)
                return true;
        }
        from = match.start + match.schemeLength;
    }
    return false;
}
