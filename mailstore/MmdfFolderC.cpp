/*
 * Reads and writes mail folders in which separator lines frame the messages. The constructor
 * checks the first line; after that the base class is given hooks that recognise a separator,
 * begin a message at any other line, and check where a body ends. Writing puts a separator on both
 * sides of a message, so neighbours have two in a row, which reading passes over.
 */
#include "mailstore/MmdfFolderC.h"

#include "content/HeaderC.h"
#include "foundation/MimeLineReaderC.h"
#include "foundation/FileUtils.h"
#include "mailstore/MmdfMsgC.h"

#include <cstring>

static bool IsSeparatorPiece(const MimeLineReaderC& in)
{
    // A piece can begin in mid-line, where the same characters are not a separator.
    return in.LineStart() && IsMmdfSeparator(nullptr, in.Piece(), false);
}

MmdfFolderC::MmdfFolderC(const char* folderName, bool create)
    : FileFolderC(folderName, FOLDER_MMDF, create)
{
    CheckFirstLine(IsSeparatorPiece, " is not an MMDF-format mail folder.\n"
                                     "An MMDF folder begins with a line containing four ctrl-A's.");
}

MsgC* MmdfFolderC::MsgOfRecord(const IndexRecordC& record, int number)
{
    return new MmdfMsgC(this, number, record);
}

bool MmdfFolderC::SeparatorEnds(const CharSpanC& before, bool atFileStart,
                                const CharSpanC&) const
{
    if (before.length < MMDF_SEPARATOR_LENGTH ||
        std::memcmp(before.data + before.length - MMDF_SEPARATOR_LENGTH, MMDF_SEPARATOR,
                    MMDF_SEPARATOR_LENGTH) != 0)
        return false;
    // The separator must itself begin a line: a newline stands before it, or, when before holds
    // nothing else, start is 0 and atFileStart decides.
    unsigned start = before.length - MMDF_SEPARATOR_LENGTH;
    return start > 0 ? before.data[start - 1] == '\n' : atFileStart;
}

MsgC* MmdfFolderC::MsgStartingAt(MimeLineReaderC& in, int number)
{
    if (IsSeparatorPiece(in))
        return nullptr;
    return new MmdfMsgC(this, number, in.PieceStart(), &in);
}

void MmdfFolderC::SkipFraming(MimeLineReaderC& in)
{
    // Next has already consumed the line that stops the loop; a result of 0 or less stops it too.
    while (in.Next() > 0 && !(in.LineStart() && in.Piece().data[0] == '\1')) {}
}

bool MmdfFolderC::BodyEndsAt(MimeLineReaderC& in, off_t end, off_t fileSize, long)
{
    // The last message may lack its closing separator. Any other end is checked by reading there,
    // which moves the reader.
    if (end == fileSize)
        return true;
    return in.Seek(end) && in.Next() > 0 && IsSeparatorPiece(in);
}

bool MmdfFolderC::WriteMsg(MsgC* message, FILE* out)
{
    bool ok = std::fwrite(MMDF_SEPARATOR, 1, MMDF_SEPARATOR_LENGTH, out) == MMDF_SEPARATOR_LENGTH;
    ok = ok && message->WriteHeaders(out, MsgHeaders::All, StatusLine::Add);
    // Lines beginning with "From " need no escape, because only separator lines divide messages
    // here.
    ok = ok && message->WriteBody(out, BlankAfter::Omit, FromLines::Copy);
    return ok &&
           std::fwrite(MMDF_SEPARATOR, 1, MMDF_SEPARATOR_LENGTH, out) == MMDF_SEPARATOR_LENGTH;
}

// An empty file counts as ending with one.
static bool EndsWithNewline(const char* fileName)
{
    FILE* fp = std::fopen(fileName, "re");
    if (!fp)
        return true;
    // In an empty file the seek to one byte before the end fails, which gives true without a read.
    bool ends = std::fseek(fp, -1, SEEK_END) != 0 || std::fgetc(fp) == '\n';
    std::fclose(fp);
    return ends;
}

bool MmdfFolderC::WriteFileMsg(HeaderC* headers, const char* bodyFile, FILE* out)
{
    bool ok = std::fwrite(MMDF_SEPARATOR, 1, MMDF_SEPARATOR_LENGTH, out) == MMDF_SEPARATOR_LENGTH;
    StringListC lines;
    for (HeaderC* header = headers; header; header = header->next)
        lines.Add(header->raw + "\n");
    ok = ok && AppendLines(lines, nullptr, FinalNewline::Add, out);
    ok = ok && CopyFile(bodyFile, nullptr, FinalNewline::Omit, FromLines::Copy, nullptr, out);
    // A body without a final newline would hide the closing separator line.
    if (ok && !EndsWithNewline(bodyFile))
        ok = std::fputc('\n', out) != EOF;
    return ok &&
           std::fwrite(MMDF_SEPARATOR, 1, MMDF_SEPARATOR_LENGTH, out) == MMDF_SEPARATOR_LENGTH;
}
