#include "foundation/ShellQuote.h"

static bool Quotable(const CharSpanC& value)
{
    for (unsigned i = 0; i < value.length; i++) {
        char c = value.data[i];
        if (c == '\0' || c == '\r' || c == '\n') return false;
    }
    return true;
}

bool ShellQuote(const CharSpanC& value, StringC& out, ShellQuoteStateT where)
{
    if (!Quotable(value)) return false;
    // Inside the author's single quotes only the body is written; outside
    // them the value brings its own pair; inside double quotes those are
    // closed around the single-quoted value and opened again, since what
    // a backslash protects inside double quotes differs between shells.
    if (where == SHELL_DOUBLE_QUOTED) out += '"';
    if (where != SHELL_SINGLE_QUOTED) out += '\'';
    unsigned start = 0;
    for (unsigned i = 0; i < value.length; i++) {
        if (value.data[i] != '\'') continue;
        out.Append(value.data + start, i - start);
        out += "'\\''";
        start = i + 1;
    }
    out.Append(value.data + start, value.length - start);
    if (where != SHELL_SINGLE_QUOTED) out += '\'';
    if (where == SHELL_DOUBLE_QUOTED) out += '"';
    return true;
}

StringC ShellQuoted(const CharSpanC& value)
{
    StringC out;
    ShellQuote(value, out);
    return out;
}

void ShellScanC::Feed(char c)
{
    if (escaped) {
        escaped = false;
        return;
    }
    switch (state) {
    case SHELL_UNQUOTED:
        if (c == '\\') escaped = true;
        else if (c == '\'') state = SHELL_SINGLE_QUOTED;
        else if (c == '"') state = SHELL_DOUBLE_QUOTED;
        break;
    case SHELL_SINGLE_QUOTED:
        if (c == '\'') state = SHELL_UNQUOTED;
        break;
    case SHELL_DOUBLE_QUOTED:
        if (c == '\\') escaped = true;
        else if (c == '"') state = SHELL_UNQUOTED;
        break;
    }
}
