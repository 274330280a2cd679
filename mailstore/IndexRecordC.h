// One message's record in a folder index file of the record form: what the
// message list takes from the message's header block, so that a folder whose
// file is proven unchanged (see IndexStampC) opens without reading a single
// block.  The line begins as a line of the first form does ("%08x %08x
// %08x " status word, body bytes, body lines), so a status change still
// rewrites the line in place, those 26 bytes and its hash; then come
// tab-separated fields, texts escaped ("\\", "\t", "\n"), numbers in
// hexadecimal:
//   id, header offset, header bytes, header lines, body offset, flags,
//   date, subject, date text, thread key, separator line, header sample,
//   the number of From addresses and for each its text, its address
//   proper, the place of its "@" and its name as given,
// and last the hash of the whole line before it (IndexWordHash, 16
// hexadecimal digits): a record changed or cut anywhere reads as none.
// The From list is kept as a parse left it, so that it is made again
// without parsing; the header sample is the hash of the first bytes of the
// header block (HeaderSample), which tells a message from another of the
// same size and separator line put in its place.
// Records of older index files are hashed with IndexHash, over the whole
// line or (older still) over the line from the id on, whose counts prove
// nothing (countsProven); of those only the counts and the id are read.
// A message without a From header of a "From "-separated folder takes its
// sender from the separator line again.
// Every field is stored on disk: new fields may only be added at the end.
#ifndef QRV_MAILSTORE_INDEXRECORDC_H
#define QRV_MAILSTORE_INDEXRECORDC_H

#include "foundation/CharSpanC.h"
#include "foundation/StringC.h"

#include <cstdint>
#include <string>
#include <vector>

class IndexRecordC {
public:
    // What the flags field says.
    enum Flag : unsigned {
        HAS_DATE_TEXT = 0x1,     // a Date line (else the date text is none)
        HAS_THREAD_KEY = 0x2,    // a Subject line gave a thread key
        HAS_FROM = 0x4,          // the From items are the From address list
        EXTERNAL_HEADERS = 0x8,
        EXTERNAL_BODY = 0x10,
        READ_BLOCK = 0x20,       // the block's texts are not stored: read it
        FOREIGN = 0x40           // a message of another storage than the folder's
    };

    // The texts keep their room when cleared: one record serves every
    // message of a folder in turn.
    IndexRecordC();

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
    uint64_t headerSample = 0;
    // One address of the From list as a parse gave it (AddressC::Rebuilt).
    struct AddressPartsC {
        AddressPartsC();
        StringC text;
        StringC address;
        long at = -1;
        StringC name;
    };
    // The From list (HAS_FROM); only the first fromCount are in use, so
    // that a record read again and again keeps its strings' room.
    std::vector<AddressPartsC> from;
    unsigned fromCount = 0;
    // The From list's fields as the line read holds them (its count, then
    // each address's four), valid while the line is: a message keeps them
    // as they are and makes its list when first asked (ReadFrom).
    CharSpanC fromFields;
    // The texts as Parse read them: where the line holds them, or in the
    // strings above (always after a whole reading, else where a text had
    // escapes to undo); valid while both are.
    struct TextsReadC {
        CharSpanC id, subject, dateText, threadKey, separator;
    } read;

    // Whether the hash read covered the counts too.
    bool countsProven = false;
    // A record of an older index file: only the counts and the id were read.
    bool older = false;

    bool Has(Flag flag) const { return (flags & flag) != 0; }
    // Where a scan of what follows the message starts.
    long End() const { return bodyOffset + bodyBytes; }

    // Appends the record's line, newline included.
    void Format(std::string& out) const;
    // Appends the counts that open every line, "%08x %08x %08x " (27 bytes;
    // a status change rewrites the first 26).
    void FormatCounts(std::string& out) const;
    // Whether Parse reads every field into the record, or reads the texts
    // in place (see read) and only checks the From list, leaving it in
    // fromFields: a folder's reopen, which uses few of the lists.
    enum class Reading : bool { Whole, InPlace };
    // Reads a line (without its newline); false, with the record in no
    // defined state, when it is no whole record.
    bool Parse(const CharSpanC& line, Reading reading = Reading::Whole);
    // Reads the From list from fields as fromFields held them; false, with
    // no list, when they are no whole list.
    bool ReadFrom(const CharSpanC& fields);
    // The hash of the header block's first bytes, the block's own bytes
    // being headerBytes: at most sampleBytes of them are taken.  block
    // holds at least that many.
    static constexpr unsigned sampleBytes = 256;
    static uint64_t HeaderSample(const char* block, long headerBytes);
    static unsigned SampleLength(long headerBytes);
    // Appends line (a record without its newline) with this record's counts
    // in place of its own and its hash made again, without a newline; the
    // same length.  False, with nothing appended, when line is no whole
    // record of this form: a damaged record is never given a hash that
    // proves it.
    bool Recount(const CharSpanC& line, std::string& out) const;

    // The id of a record line, escaped as stored, after the counts up to
    // the first tab; empty in a line too short to be a record.
    static CharSpanC StoredId(const CharSpanC& line);
    // Whether stored (an escaped field) is the text id.
    static bool SameText(const CharSpanC& stored, const CharSpanC& id);
};

#endif
