/*
 * Looks through a tree of message parts for a rich text format, and escapes plain text for the
 * format chosen. Each escape builds its result in a second string and then replaces the input. It
 * must run just once on a text, since a second pass would escape the first one's output.
 */
#include "app/PrintEscape.h"

#include "content/MimeCodes.h"
#include "content/MsgPartC.h"
#include "foundation/Trace.h"

static bool HasPartOfKind(MsgPartC* part, bool siblings, int kind, const char* what)
{
    for (; part; part = siblings ? part->next : nullptr) {
        Trace(1, "Checking for %s in %s", what, part->typeText.data ? part->typeText.data : "");
        // A multipart is never a match itself, only what it holds. A chosen alternative is
        // searched without its siblings, since those are the versions passed over.
        bool found = false;
        if (part->group != GROUP_MULTIPART)
            found = part->kind == kind;
        else if (part->kind == CT_MULTIPART_ALTERNATIVE)
            found = HasPartOfKind(part->BestAlternative(true), false, kind, what);
        else
            found = HasPartOfKind(part->child, true, kind, what);
        if (found) {
            Trace(1, "Found one");
            return true;
        }
    }
    return false;
}

bool HasEnrichedPart(MsgPartC* part, bool siblings)
{
    return HasPartOfKind(part, siblings, CT_TEXT_ENRICHED, "enriched text");
}

bool HasRichtextPart(MsgPartC* part, bool siblings)
{
    return HasPartOfKind(part, siblings, CT_TEXT_RICHTEXT, "richtext");
}

void EnrichedEscape(StringC& text)
{
    StringC out;
    // Only the first newline of a run is doubled, judged by the input and not by the output: one
    // newline gives two, and two give three.
    for (unsigned i = 0; i < text.length; ++i) {
        char c = text.data[i];
        if (c == '<')
            out += "<<";
        else if (c == '\n' && (i == 0 || text.data[i - 1] != '\n'))
            out += "\n\n";
        else
            out += c;
    }
    text = out;
}

void RichtextEscape(StringC& text)
{
    StringC out;
    // Only the opening bracket is replaced, as a closing one alone begins no markup.
    for (unsigned i = 0; i < text.length; ++i) {
        char c = text.data[i];
        if (c == '<')
            out += "<lt>";
        else if (c == '\n')
            out += "<nl>\n";
        else
            out += c;
    }
    text = out;
}

void EscapeFor(StringC& text, PrintOutput output)
{
    if (output == PrintOutput::Enriched)
        EnrichedEscape(text);
    else if (output == PrintOutput::Richtext)
        RichtextEscape(text);
}
