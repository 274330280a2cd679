/*
 * Scans header text for the next well-formed encoded word, checking its parts from left to right
 * and moving on to a later "=?" when one fails.
 */
#include "content/EncodedWordC.h"

#include <cstring>

// The fields are set only on success. Both inner scans stop at the first "?", which a later "=?"
// cannot precede, so failed candidates do not add up to quadratic time.
bool EncodedWordC::Find(const CharSpanC& text, unsigned from)
{
    const char* t = text.data;
    unsigned n = text.length;
    for (unsigned i = from; i + 1 < n; i++) {
        // Most values hold no "=" at all.
        const char* equals = static_cast<const char*>(std::memchr(t + i, '=', n - 1 - i));
        if (!equals)
            return false;
        i = static_cast<unsigned>(equals - t);
        if (t[i + 1] != '?')
            continue;
        unsigned p = i + 2;
        // strchr also finds the terminator: a NUL ends the name too.
        while (p < n && !std::strchr(" \t\n?", t[p]))
            p++;
        if (p == i + 2 || p >= n || t[p] != '?')
            continue;
        unsigned charsetEnd = p++;
        if (p + 1 >= n || !std::strchr("BbQq", t[p]) || t[p] == 0 || t[p + 1] != '?')
            continue;
        char letter = t[p];
        unsigned encodedStart = p + 2;
        unsigned q = encodedStart;
        while (q < n && t[q] != '?')
            q++;
        if (q == encodedStart || q + 1 >= n || t[q + 1] != '=')
            continue;
        // For "=?utf-8?Q?a?=" charsetEnd is 7, encodedStart 10 and q 11, giving length 13.
        start = i;
        length = q + 2 - i;
        charset = CharSpanC(t + i + 2, charsetEnd - i - 2);
        encoding = letter;
        encoded = CharSpanC(t + encodedStart, q - encodedStart);
        return true;
    }
    return false;
}
