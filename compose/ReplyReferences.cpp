/*
 * Pulls the bracketed ids out of three header values of the parent message and joins them with
 * blanks. IdsOf does the scanning for each value, while ReplyReferences decides which list leads
 * and puts the parent's own id last.
 */
#include "compose/ReplyReferences.h"

#include "foundation/StringListC.h"

namespace {

// The "<...>" ids of a header value, in order; a "<" without its ">" and
// an id holding white space or another "<" are no ids.
StringListC IdsOf(const CharSpanC& value)
{
    StringListC ids;
    const char* end = value.data + value.length;
    for (const char* p = value.data; p && p < end;) {
        const char* open = CharSpanC(p, static_cast<unsigned>(end - p)).Find('<');
        if (!open)
            break;
        const char* close = open + 1;
        while (close < end && *close != '>' && *close != '<' && *close != ' ' && *close != '\t' &&
               *close != '\n' && *close != '\r')
            ++close;
        if (close < end && *close == '>' && close > open + 1) {
            ids.Append(StringC(CharSpanC(open, static_cast<unsigned>(close - open) + 1)));
            p = close + 1;
        } else {
            // The scan goes on from where it stopped, past the failed "<". If it stopped on
            // another "<", that one starts the next try, so "<a<b>" gives "<b>".
            p = close;
        }
    }
    return ids;
}

}  // namespace

StringC ReplyReferences(const CharSpanC& references, const CharSpanC& inReplyTo,
                        const CharSpanC& messageId)
{
    StringListC ids = IdsOf(references);
    if (ids.Size() == 0) {
        StringListC replied = IdsOf(inReplyTo);
        // Several ids leave it open which message was the parent, so none of them is used.
        if (replied.Size() == 1)
            ids = replied;
    }
    StringListC own = IdsOf(messageId);
    if (own.Size() == 1)
        ids.Append(*own[0]);
    StringC text;
    for (unsigned i = 0; i < ids.Size(); ++i) {
        if (i)
            text += " ";
        text += *ids[i];
    }
    return text;
}
