// A message's entry in its folder's index file, in either form: a line
// of the first form ("%08x %08x %08x %s\n": status word, body bytes, body
// lines, message id) or a record (IndexRecordC).  The Viewed bit is never
// stored.
#ifndef QRV_MAILSTORE_INDEXENTRY_H
#define QRV_MAILSTORE_INDEXENTRY_H

#include "foundation/CharSpanC.h"
#include "foundation/StringC.h"

#include <cstdint>
#include <string>

class MsgC;

// Appends the line of the first form for these values, put together
// without a format: the first scan of a folder writes one per message.
void FormatIndexLine(std::string& out, uint32_t status, long bytes, long lines, const StringC& id);

// Appends the message's entry, a record when asRecord; returns the status
// word it holds.
uint32_t FormatIndexEntry(MsgC* message, bool asRecord, std::string& out);

// The bytes that write the message's entry again over stored, its entry as
// the file holds it (without its newline; null when it could not be read):
// of a line, the whole line; of a record (inRecords), the record with its
// counts and hash made again, or, where stored reads as no record, the
// counts alone, which prove nothing.
std::string IndexEntryAgain(MsgC* message, bool inRecords, const CharSpanC* stored);

#endif
