// One message's record in a folder index file of the record form: what the
// message list takes from the message's header block, so that a folder whose
// file is proven unchanged (see IndexStampC) opens without reading a single
// block.  The line begins as a line of the first form does ("%08x %08x
// %08x " status word, body bytes, body lines), so a status change still
// rewrites the line in place, those 26 bytes and its hash; then come
// tab-separated fields, texts escaped ("\\", "\t", "\n"), numbers in
// hexadecimal:
//   id, header offset, header bytes, header lines, body offset, flags,
//   date, subject, date text, thread key, separator line, From items,
// and last the hash of the whole line before it (16 hexadecimal digits): a
// record changed or cut anywhere reads as none.  A record written before
// the hash took in the counts has one of the line from the id on: it is
// read, but its counts prove nothing (countsProven).
// A message without a From header of a "From "-separated folder takes its
// sender from the separator line again.
// Every field is stored on disk: new fields may only be added at the end.
#ifndef QRV_MAILSTORE_INDEXRECORDC_H
#define QRV_MAILSTORE_INDEXRECORDC_H

#include "foundation/CharSpanC.h"
#include "foundation/StringC.h"

#include <cstdint>
#include <string>

class IndexRecordC {
public:
    // What the flags field says.
    enum Flag : unsigned {
        HAS_DATE_TEXT = 0x1,     // a Date line (else the date text is none)
        HAS_THREAD_KEY = 0x2,    // a Subject line gave a thread key
        HAS_FROM = 0x4,          // the From items are the From address list
        EXTERNAL_HEADERS = 0x8,
        EXTERNAL_BODY = 0x10,
        READ_BLOCK = 0x20,       // the texts could not be stored: read the block
        FOREIGN = 0x40           // a message of another storage than the folder's
    };

    uint32_t status = 0;
    long bodyBytes = 0;
    long bodyLines = 0;
    StringC id;
    long headerOffset = 0;
    long headerBytes = 0;
    long headerLines = 0;
    long bodyOffset = 0;
    unsigned flags = 0;
    long long date = 0;
    StringC subject;
    StringC dateText;
    StringC threadKey;
    StringC separator;
    // The From list's addresses as cut from their lines, joined by ", ".
    StringC fromItems;

    // Whether the hash read covered the counts too.
    bool countsProven = false;

    bool Has(Flag flag) const { return (flags & flag) != 0; }
    // Where a scan of what follows the message starts.
    long End() const { return bodyOffset + bodyBytes; }

    // Appends the record's line, newline included.
    void Format(std::string& out) const;
    // Appends the counts that open every line, "%08x %08x %08x " (27 bytes;
    // a status change rewrites the first 26).
    void FormatCounts(std::string& out) const;
    // Reads a line (without its newline); false, with the record in no
    // defined state, when it is no whole record.
    bool Parse(const CharSpanC& line);
    // Appends line (a record without its newline) with this record's counts
    // in place of its own and its hash made again, without a newline; the
    // same length.  False, with nothing appended, when line is no whole
    // record: a damaged record is never given a hash that proves it.
    bool Recount(const CharSpanC& line, std::string& out) const;

    // The id of a record line, escaped as stored, after the counts up to
    // the first tab; empty in a line too short to be a record.
    static CharSpanC StoredId(const CharSpanC& line);
    // Whether stored (an escaped field) is the text id.
    static bool SameText(const CharSpanC& stored, const CharSpanC& id);
};

#endif
