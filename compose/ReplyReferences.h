// The References line of a reply (RFC 5322, 3.6.4), made from the header
// lines of the message answered, so that readers can thread the answer.
#ifndef QRV_COMPOSE_REPLYREFERENCES_H
#define QRV_COMPOSE_REPLYREFERENCES_H

#include "foundation/CharSpanC.h"
#include "foundation/StringC.h"

// The message ids of a reply's References, joined by blanks: the parent's
// References, or without them the one id of its In-Reply-To, then the id
// of its Message-Id.  Each argument is that header's value (empty when the
// parent has none); only the "<...>" ids in them count, each taken once.
// Empty when the parent gives no id.
StringC ReplyReferences(const CharSpanC& references, const CharSpanC& inReplyTo,
                        const CharSpanC& messageId);

#endif
