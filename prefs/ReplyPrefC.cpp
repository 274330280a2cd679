#include "prefs/ReplyPrefC.h"

#include "foundation/RegexC.h"
#include "mailstore/AppResources.h"
#include "prefs/PrefDialogHostC.h"

// The end line is text/enriched, where "<<" stands for one "<": it shows
// five, as the begin line shows five ">".  The older default, an odd run
// that enriched text reads as an unclosed command, is taken for this one.
static const char endForwardDefault[] = "<<<<<<<<<< End forwarded message";
static const char olderEndForward[] = "<<<<< End forwarded message";

ReplyPrefC::ReplyPrefC()
{
    // By default a reply goes to the others, never back to the user, and
    // names each of them as the message did.
    removeMeFromReply = GetAppBooleanResource("removeMeFromReply", true);
    numberReplies = GetAppBooleanResource("numberReplies", true);
    stripComments = GetAppBooleanResource("stripComments", false);
    indentPrefix = GetAppStringResource("indentPrefix", "> ");
    attributionString = GetAppStringResource("attributionString", "$from: wrote:");
    beginForwardString = GetAppStringResource("beginForwardString",
                                              ">>>>> Forwarded message from $from:");
    endForwardString = GetAppStringResource("endForwardString", endForwardDefault);
    if (endForwardString.Equals(CharSpanC(olderEndForward)))
        endForwardString = endForwardDefault;
    SetForwardHeaders(GetAppStringResource("forwardHeaders", "None"));
    ConvertPlaceholders(attributionString);
    ConvertPlaceholders(beginForwardString);
    ConvertPlaceholders(endForwardString);
}

void ReplyPrefC::SetForwardHeaders(const StringC& word)
{
    forwardNoHeaders = word.Equals(CharSpanC("none"), 0, false);
    forwardAllHeaders = !forwardNoHeaders && !word.StartsWith(CharSpanC("disp"), 0, false);
}

// The characters of a placeholder's name, as the message's expansion reads
// them.
static bool IsNameChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
}

// Doubles each "%" that is neither a placeholder's nor half of a "%%".
static void DoubleLonePercents(StringC& text)
{
    StringC out;
    for (unsigned i = 0; i < text.length; i++) {
        char c = text.data[i];
        out += c;
        if (c != '%')
            continue;
        char next = i + 1 < text.length ? text.data[i + 1] : '\0';
        if (next == '%') {
            out += next;
            i++;
        } else if (!IsNameChar(next)) {
            out += '%';
        }
    }
    text = out;
}

void ReplyPrefC::ConvertPlaceholders(StringC& text)
{
    static RegexC oldPlaceholder("\\$\\([^: \t]+\\):");
    if (oldPlaceholder.Search(CharSpanC(text), 0) < 0)
        return;
    DoubleLonePercents(text);
    int pos = 0;
    while (pos < static_cast<int>(text.length)) {
        int found = oldPlaceholder.Search(CharSpanC(text), pos);
        if (found < 0)
            break;
        IndexRangeC whole = oldPlaceholder[0];
        StringC replacement("%");
        replacement += text.Span(oldPlaceholder[1]);
        text(whole) = replacement;
        pos = found + static_cast<int>(replacement.length);
    }
}

void ReplyPrefC::Edit(Widget parent)
{
    EditPrefDialog(PrefDialog::Reply, parent);
}
