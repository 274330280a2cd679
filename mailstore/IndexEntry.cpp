/*
 * Builds the bytes of an index entry in memory, for a new entry or one written over its old place.
 * Both forms open with the same counts, which is why a line's beginning can stand in for a
 * record's.
 */
#include "mailstore/IndexEntry.h"

#include "mailstore/IndexRecordC.h"
#include "mailstore/MsgC.h"

void FormatIndexLine(std::string& out, uint32_t status, long bytes, long lines, const StringC& id)
{
    IndexRecordC counts;
    counts.status = status & ~static_cast<uint32_t>(MSG_VIEWED);
    counts.bodyBytes = bytes;
    counts.bodyLines = lines;
    counts.FormatCounts(out);
    if (id.data)
        out.append(id.data, id.length);
    out += '\n';
}

uint32_t FormatIndexEntry(MsgC* message, bool asRecord, std::string& out)
{
    if (!asRecord) {
        FormatIndexLine(out, message->Status(), message->BodyBytes(), message->BodyLines(),
                        message->Id());
        return message->Status();
    }
    // One record serves every message, keeping its texts' room.
    static IndexRecordC record;
    message->FillIndexRecord(record);
    record.status &= ~static_cast<uint32_t>(MSG_VIEWED);
    record.Format(out);
    return record.status;
}

std::string IndexEntryAgain(MsgC* message, bool inRecords, const CharSpanC* stored)
{
    std::string line;
    FormatIndexLine(line, message->Status(), message->BodyBytes(), message->BodyLines(),
                    message->Id());
    // A whole line carries its newline; both results for a record end before it.
    if (!inRecords)
        return line;
    IndexRecordC counts;
    counts.status = message->Status() & ~static_cast<uint32_t>(MSG_VIEWED);
    counts.bodyBytes = message->BodyBytes();
    counts.bodyLines = message->BodyLines();
    std::string record;
    // Recount keeps everything between counts and hash, so the result is as long as stored and
    // fits over it. It refuses records with the older hash.
    if (stored && counts.Recount(*stored, record))
        return record;
    // Three counts of eight digits and the two blanks between them make 26; the file's bytes after
    // them stay untouched.
    line.resize(26);
    return line;
}
