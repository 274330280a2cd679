// The header block of an outgoing message, built from the composition's
// fields: the header lines themselves and, in a list of their own, the
// "Content-" lines that describe the body until the body is written.
#ifndef QRV_COMPOSE_SENDHEADERS_H
#define QRV_COMPOSE_SENDHEADERS_H

#include "compose/CompositionC.h"
#include "compose/RecipientsC.h"
#include "compose/SendHostC.h"
#include "foundation/StringListC.h"

// Appends the composition's lines to headers and its body lines to
// bodyHeaders.  False, with the reason shown, when a comment report has no
// subject, an Other line has no name, or a line cannot be encoded.
bool BuildHeaders(const CompositionC& composition, const RecipientsC& recipients, SendHostC& host,
                  StringListC& headers, StringListC& bodyHeaders);

#endif
