// The Subject of a reply and of a forward, made from the Subject of the
// message answered or passed on.
#ifndef QRV_COMPOSE_REPLYSUBJECT_H
#define QRV_COMPOSE_REPLYSUBJECT_H

#include "foundation/CharSpanC.h"
#include "foundation/StringC.h"

class HeaderValC;

// The subject text taken from a message, its encoded words decoded into
// the UTF-8 the Subject field holds, as one line fit for a header we
// write.  Empty without a value.
StringC SourceSubjectText(const HeaderValC* subject);

// "Re: " in front, or with numbering on "Re: x" as "Re[2]: x" and "Re[n]"
// or "Re(n)" counted up.  Brackets count only when they hold digits or
// nothing; the count is done on the digits, so it cannot overflow.
StringC ReplySubject(const CharSpanC& subject, bool numberReplies);

// The subject trimmed with " (fwd)" after it, unless the message had no
// Subject or it holds "(fwd)" already (any case).
StringC ForwardSubject(const CharSpanC& subject, bool hasSubject);

#endif
