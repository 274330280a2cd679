// Finding the mailcap entry for a body part or a content type.
#ifndef QRV_CONTENT_MAILCAP_H
#define QRV_CONTENT_MAILCAP_H

#include "foundation/StringC.h"

class MailcapC;
class MsgPartC;

// The entry for a content type; part, when given, serves the entry's test
// command.  Null when no entry fits.  Entries belong to the files read and
// must not be kept across a re-reading.
MailcapC* FindMailcapType(const StringC& type, const StringC& subtype, MsgPartC* part);

// The entry for part's type and subtype, or null.
MailcapC* FindMailcapEntry(MsgPartC* part);

#endif
