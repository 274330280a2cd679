#include "toolkit/GlobToRegex.h"

#include <cstring>

// The characters the engine gives a meaning of their own outside brackets.
static void AppendPlain(StringC& regex, char c)
{
    if (c && std::strchr(".*+?[]^$\\", c))
        regex += '\\';
    regex += c;
}

// A bracket expression from its "[": copied with "!" made "^", a "]" first
// in the set taken as a member.  Returns the index after its "]", or 0 when
// it is not closed (the "[" is then a plain character).
static unsigned AppendBracket(StringC& regex, const StringC& glob, unsigned open)
{
    unsigned i = open + 1;
    StringC set("[");
    if (i < glob.length && (glob.data[i] == '!' || glob.data[i] == '^')) {
        set += '^';
        i++;
    }
    if (i < glob.length && glob.data[i] == ']') {
        set += ']';
        i++;
    }
    for (; i < glob.length; i++) {
        set += glob.data[i];
        if (glob.data[i] == ']') {
            regex += set;
            return i + 1;
        }
    }
    return 0;
}

StringC GlobToRegex(const StringC& glob)
{
    StringC regex;
    for (unsigned i = 0; i < glob.length;) {
        char c = glob.data[i];
        if (c == '*') {
            regex += ".*";
        } else if (c == '?') {
            regex += '.';
        } else if (c == '\\') {
            AppendPlain(regex, i + 1 < glob.length ? glob.data[++i] : '\\');
        } else if (c == '[') {
            if (unsigned next = AppendBracket(regex, glob, i)) {
                i = next;
                continue;
            }
            AppendPlain(regex, c);
        } else {
            AppendPlain(regex, c);
        }
        i++;
    }
    regex += '$';
    return regex;
}
