/*
 * Tests prefixes without regard to case and sets lists to keep duplicates under a very high
 * maximum.
 */
#include "mailstore/ImapServerSupport.h"

namespace ImapServerSupport {

bool StartsWithCaseless(const StringC& text, const char* prefix)
{
    return text.StartsWith(CharSpanC(prefix), 0, false);
}

void KeepDuplicates(StringListC& replies)
{
    replies.AllowDuplicates(true);
    replies.maximum = 1u << 30;
}

}  // namespace ImapServerSupport
