// Sending a message whole or, above the split size, as message/partial
// pieces (RFC 2046, 5.2.2), each a complete message delivered while the
// sender waits.
#ifndef QRV_COMPOSE_SPLITSENDER_H
#define QRV_COMPOSE_SPLITSENDER_H

#include "compose/CompositionC.h"
#include "compose/SendHostC.h"
#include "foundation/StringListC.h"

#include <cstdio>

// Sends the body file with the header list (body lines merged in already)
// to the recipients: whole, or split when splitting is on and the message
// reaches the split size (a plain message asks first).  The body file is
// removed by a successful delivery.  False, shown, on failure.
bool SendFile(const char* bodyFile, const StringListC& headers, MessageForm form,
              const StringListC& recipients, SendHostC& host);

// Splits and delivers; the pieces' status goes to the host's status line.
bool SendSplit(const char* bodyFile, StringListC headers, const StringListC& recipients,
               SendHostC& host);

// Copies whole lines from in while they fit the budget (the first line of
// a call always); a line that does not fit is given back exactly.  Lines
// keep their own line ends.  False only when a write failed.
bool CopyLines(FILE* in, FILE* out, long budget);

#endif
