// Sending a message whole or, above the split size, as message/partial
// pieces (RFC 2046, 5.2.2), each a complete message delivered while the
// sender waits.
#ifndef QRV_COMPOSE_SPLITSENDER_H
#define QRV_COMPOSE_SPLITSENDER_H

#include "compose/CompositionC.h"
#include "compose/DeliveryEndC.h"
#include "compose/SendHostC.h"
#include "foundation/StringListC.h"

#include <cstdio>
#include <memory>

// A split message of which a piece failed after others had gone: the set
// (its headers, id and total), the body file, kept, and where the first
// piece that did not go starts in it.  The recipient holds pieces 1 to
// next - 1 and can join the rest only to pieces of the same set.
struct SplitSetC {
    StringListC outer, enclosed;
    StringC subject{"Subject:"};  // a message without one numbers an empty Subject
    StringC stem;
    long splitSize = 0;
    long pieces = 0;
    StringC bodyFile;
    StringListC recipients;
    long next = 1;
    long offset = 0;  // of piece next in the body file
    ~SplitSetC();     // the body file goes with the set
};

// Sends the body file with the header list (body lines merged in already)
// to the recipients: whole, or split when splitting is on and the message
// reaches the split size (a plain message asks first).  The body file is
// removed by a successful delivery.  False, shown, on failure.  A whole
// message's delivery holds the end while it runs (DeliverHeadAndBody).
// When a split fails after some pieces went and unsent is given, it
// receives the rest of the set.
bool SendFile(const char* bodyFile, const StringListC& headers, MessageForm form,
              const StringListC& recipients, SendHostC& host,
              const std::shared_ptr<DeliveryEndC>& end = nullptr,
              std::unique_ptr<SplitSetC>* unsent = nullptr);

// Splits and delivers; the pieces' status goes to the host's status line.
// unsent as for SendFile.
bool SendSplit(const char* bodyFile, StringListC headers, const StringListC& recipients,
               SendHostC& host, std::unique_ptr<SplitSetC>* unsent = nullptr);

// Sends the pieces of the set that did not go yet; false, shown, when one
// fails again, the set then starting at that piece.
bool SendRestOfSplit(SplitSetC& set, SendHostC& host);

// What the status line says of a set that went in part.
StringC PartlySentText(const SplitSetC& set);

// Copies whole lines from in while they fit the budget (the first line of
// a call always); a line that does not fit is given back exactly.  Lines
// keep their own line ends.  False only when a write failed.
bool CopyLines(FILE* in, FILE* out, long budget);

#endif
