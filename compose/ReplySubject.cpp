/*
 * Derives the subjects of replies and forwards by editing the old subject's text. ReplySubject
 * looks at what follows a leading "re" and keeps the subject, raises its count or falls back on
 * Prefixed.
 */
#include "compose/ReplySubject.h"

#include "content/HeaderValC.h"

StringC SourceSubjectText(const HeaderValC* subject)
{
    StringC text;
    if (subject)
        subject->GetTextForOutgoingHeader(text);
    return text;
}

namespace {

bool AllDigits(const CharSpanC& text)
{
    for (unsigned i = 0; i < text.length; ++i)
        if (text.data[i] < '0' || text.data[i] > '9')
            return false;
    return true;
}

// One more than the decimal number written in digits (none counts as 0).
StringC CountedUp(const CharSpanC& digits)
{
    StringC out(digits);
    unsigned i = out.length;
    // Trailing nines turn to zeros and the digit before them goes up: "199" becomes "200". "99"
    // runs out of digits and gets a 1 in front, "100".
    while (i > 0 && out.data[i - 1] == '9')
        out.data[--i] = '0';
    if (i == 0) {
        StringC carried("1");
        carried += out;
        return carried;
    }
    ++out.data[i - 1];
    return out;
}

StringC Prefixed(const CharSpanC& subject)
{
    StringC out("Re: ");
    out += subject;
    return out;
}

}  // namespace

StringC ReplySubject(const CharSpanC& subject, bool numberReplies)
{
    if (!subject.StartsWith("re", 2, 0, false))
        return Prefixed(subject);
    // "Report" starts with "re" too, so only a colon or bracket right after it marks a reply.
    char c = subject.length >= 3 ? subject.data[2] : '\0';
    bool counted = c == ':' || c == '[' || c == '(';
    if (!numberReplies)
        return counted ? StringC(subject) : Prefixed(subject);
    if (c == ':') {
        StringC out(subject(0, 2));
        out += "[2]";
        out += subject(2, subject.length - 2);
        return out;
    }
    if (c != '[' && c != '(')
        return Prefixed(subject);
    const char* close = subject.Find(c == '[' ? ']' : ')', 2);
    if (!close)
        return Prefixed(subject);
    unsigned k = static_cast<unsigned>(close - subject.data);
    // In "Re[12]: x" k is 5, so the digits are the two characters from 3. In "Re[]: x" they are
    // empty and count up to 1.
    CharSpanC digits = subject(3, k - 3);
    if (!AllDigits(digits))
        return Prefixed(subject);
    StringC out(subject(0, 3));
    out += CountedUp(digits);
    out += subject(k, subject.length - k);
    return out;
}

StringC ForwardSubject(const CharSpanC& subject, bool hasSubject)
{
    if (!hasSubject || subject.Find("(fwd)", 0, false))
        return StringC(subject);
    CharSpanC trimmed = subject;
    trimmed.Trim();
    StringC out(trimmed);
    out += " (fwd)";
    return out;
}
