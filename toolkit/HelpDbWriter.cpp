/*
 * Writes one help card as a block of tagged lines and its text, stopping at the first failed
 * write, which can leave part of a block in the stream.
 */
#include "toolkit/HelpDbWriter.h"

static bool Put(FILE* out, const char* tag, const CharSpanC& value)
{
    return std::fputs(tag, out) >= 0 && value.WriteFile(out) && std::fputc('\n', out) != EOF;
}

bool WriteHelpCardBlock(FILE* out, const CharSpanC& name, const CharSpanC& title,
                        const CharSpanC& locator, const CharSpanC& text)
{
    if (!Put(out, "[CARD] ", name) || !Put(out, "[TITLE] ", title))
        return false;
    if (locator.length > 0 && !Put(out, "[LOCATOR] ", locator))
        return false;
    if (!text.WriteFile(out))
        return false;
    // The length test comes first, so an empty text never reads before its data.
    if (text.length == 0 || text.data[text.length - 1] != '\n')
        return std::fputc('\n', out) != EOF;
    return std::fflush(out) == 0;
}
