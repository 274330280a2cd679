#include "app/TextFinderC.h"

#include <cstring>

static char LowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

static char UpperAscii(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

TextFinderC::TextFinderC(const char* text, size_t length, bool matters)
    : pattern(text, length), caseMatters(matters)
{
    if (caseMatters || pattern.empty())
        return;
    for (char& c : pattern)
        c = LowerAscii(c);
    lower = pattern[0];
    upper = UpperAscii(lower);
}

bool TextFinderC::In(const char* text, size_t length) const
{
    if (pattern.empty())
        return true;
    if (length < pattern.size())
        return false;
    if (caseMatters)
        return memmem(text, length, pattern.data(), pattern.size()) != nullptr;
    return InFolded(text, length);
}

// The next place of either form of the first byte, then the rest compared
// folded.  Each memchr position is kept until it is passed, so every byte
// is looked at about once per form.
bool TextFinderC::InFolded(const char* text, size_t length) const
{
    const char* end = text + length - pattern.size() + 1;
    const char* nextLower = static_cast<const char*>(memchr(text, lower, end - text));
    const char* nextUpper = lower == upper
                                ? nullptr
                                : static_cast<const char*>(memchr(text, upper, end - text));
    size_t rest = pattern.size() - 1;
    while (nextLower || nextUpper) {
        const char* at = !nextUpper || (nextLower && nextLower < nextUpper) ? nextLower : nextUpper;
        size_t i = 1;
        while (i <= rest && LowerAscii(at[i]) == pattern[i])
            ++i;
        if (i > rest)
            return true;
        const char* from = at + 1;
        if (at == nextLower)
            nextLower = from < end ? static_cast<const char*>(memchr(from, lower, end - from))
                                   : nullptr;
        else
            nextUpper = from < end ? static_cast<const char*>(memchr(from, upper, end - from))
                                   : nullptr;
    }
    return false;
}
