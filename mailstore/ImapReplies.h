// The shapes of an IMAP server's untagged replies (RFC 3501, 7): the item
// list of a FETCH reply, the counts of EXISTS, RECENT and EXPUNGE, and
// alerts.
// Every function takes any bytes and gives a defined answer.
#ifndef QRV_MAILSTORE_IMAPREPLIES_H
#define QRV_MAILSTORE_IMAPREPLIES_H

#include "foundation/StringC.h"

// One item of a "* n FETCH (...)" reply, name and value.
// name points into the reply the item was read from.
struct FetchItemC {
    CharSpanC name;
    StringC value{static_cast<const char*>(nullptr)};
};

const unsigned maxFetchItems = 16;

// Splits the item list of a FETCH reply (the text after "FETCH ", from
// offset from on) into at most capacity items.  A literal value is its
// text with LF line ends, any other value its wire form ("NIL" empty).
// False when the list is cut short; the items read so far are in items.
bool ParseFetchItems(const StringC& reply, FetchItemC items[], unsigned& count, unsigned capacity,
                     unsigned from = 0);

// The name of the reply item that answers a request for item:
// "BODY.PEEK[1]" is answered by "BODY[1]".
StringC ReplyItemName(const char* item);

// The number of an untagged reply "* " n " " word (RFC 3501, 7.3 and 7.4:
// EXISTS, RECENT, EXPUNGE; word compared with case ignored), or -1.
long ImapCountReply(const StringC& reply, const char* word);

// An untagged EXISTS, RECENT or EXPUNGE.
bool IsMailboxCount(const StringC& reply);

// An untagged FETCH of any message: other clients' flag changes come as
// such replies before or after the one asked for.
bool IsAnyFetch(const StringC& reply);

// The message number of an untagged FETCH reply that carries a FLAGS item,
// whose list (parentheses included) goes to flags; -1 for any other reply.
long FetchFlagsReply(const StringC& reply, StringC& flags);

// The text of an untagged or tagged OK, NO or BAD reply whose response
// code is ALERT (RFC 3501, 7.1: a text the user must be shown), trimmed,
// as the server sent it; false for any other reply.
bool ImapAlertText(const StringC& reply, StringC& text);

// A server's text as the user may be shown it: each control character
// (tab excepted, which becomes a blank) written as "^" and its letter, DEL
// as "^?", and each C1 control, bidirectional control and line or
// paragraph separator as "<U+" its hexadecimal number ">", so that no
// server's text can end a line, move the cursor, ring the bell or turn
// the text around it where it is shown.
StringC ImapShownText(const CharSpanC& text);

#endif
