#include "mailstore/UnixFolderC.h"

#include "content/AddressC.h"
#include "foundation/FromLinePattern.h"
#include "content/HeaderC.h"
#include "content/MailIdentityC.h"
#include "foundation/MimeLineReaderC.h"
#include "foundation/RegexC.h"
#include "foundation/FileUtils.h"
#include "foundation/RangeWriterC.h"
#include "mailstore/IndexRecordC.h"
#include "mailstore/UnixMsgC.h"

#include <cstring>
#include <ctime>

static bool StartsWithFromLine(const MimeLineReaderC& in)
{
    return IsFromLine(in.Piece());
}

UnixFolderC::UnixFolderC(const char* folderName, bool create)
    : FileFolderC(folderName, FOLDER_UNIX, create)
{
    if (!FromLinePattern)
        FromLinePattern = new RegexC(FromLinePatternText);
    CheckFirstLine(StartsWithFromLine, " is not a Unix-format mail folder.\n"
                                       "A Unix folder begins with a line starting with \"From \", "
                                       "then the sender, weekday, month, day and time.");
}

MsgC* UnixFolderC::MsgOfRecord(const IndexRecordC& record, int number)
{
    return new UnixMsgC(this, number, record);
}

static bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool UnixFolderC::SeparatorEnds(const CharSpanC& before, bool atFileStart,
                                const CharSpanC& line) const
{
    unsigned end = before.length;
    if (end == 0 || before.data[end - 1] != '\n')
        return false;
    // The line may have been stored with the blanks at its end trimmed: they
    // are compared without.
    --end;
    while (end > 0 && IsBlank(before.data[end - 1]))
        --end;
    unsigned length = line.length;
    while (length > 0 && IsBlank(line.data[length - 1]))
        --length;
    if (length == 0 || end < length ||
        std::memcmp(before.data + end - length, line.data, length) != 0)
        return false;
    unsigned start = end - length;
    return start > 0 ? before.data[start - 1] == '\n' : atFileStart;
}

MsgC* UnixFolderC::MsgStartingAt(MimeLineReaderC& in, int number)
{
    if (!in.LineStart() || !IsFromLine(in.Piece()))
        return nullptr;
    StringC line(in.Piece());
    while (line.data[line.length - 1] != '\n' && in.Next() > 0)
        line += in.Piece();
    return new UnixMsgC(this, number, in.Position(), line, &in);
}

// The file's end ends a body whatever its last line ends with: a file cut
// short, or written by a program that leaves its last line open, still
// has its last message where its record says.  Anywhere else the body's
// last line is whole and a separator line follows, after its empty line.
bool UnixFolderC::BodyEndsAt(MimeLineReaderC& in, off_t end, off_t fileSize, long bytes)
{
    if (end == fileSize)
        return true;
    if (bytes > 0 && (!in.Seek(end - 1) || in.Next(1) != 1 || in.Piece().data[0] != '\n'))
        return false;
    if (!in.Seek(end) || in.Next() <= 0)
        return false;
    if (IsFromLine(in.Piece()))
        return true;
    return in.Piece().length == 1 && in.Piece().data[0] == '\n' &&
           (in.Next() == 0 || (in.LineStart() && IsFromLine(in.Piece())));
}

void MakeFromLine(MsgC* message, StringC& out)
{
    out = "From ";
    AddressC* from = message->From();
    if (from && from->address.length > 0) {
        // A blank inside the address would make the line no separator.
        StringC address(from->address);
        for (unsigned i = 0; i < address.length; ++i) {
            char c = address.data[i];
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r')
                address.data[i] = '_';
        }
        out += address;
    } else {
        out += "unknown";
    }
    // A message without a date of its own (no Date line; a joined set whose
    // pieces had none) is dated as it arrives here, as a delivery dates it.
    time_t date = message->Date() > 0 ? message->Date() : std::time(nullptr);
    char text[64];
    if (!ctime_r(&date, text))
        text[0] = '\0';
    StringC when(text);
    when.Trim();
    out += " ";
    out += when;
}

bool UnixFolderC::WriteMsg(MsgC* message, FILE* out)
{
    RangeWriterC writer(out);
    bool ok = WriteKeptMsg(message, writer);
    return writer.Flush() && ok;
}

bool UnixFolderC::WriteKeptMsg(MsgC* message, RangeWriterC& writer)
{
    StringC line;
    // A message of this format keeps its framing as it was stored: the
    // empty lines after its header block and after its body, where it had
    // them, so that a save gives back exactly what was read.
    UnixMsgC* unixMsg = message->IsUnixMsg() ? static_cast<UnixMsgC*>(message) : nullptr;
    if (unixMsg)
        line = unixMsg->FromLine();
    else
        MakeFromLine(message, line);
    line += "\n";
    // An unchanged message is copied as it stands, without reading its
    // header lines again.
    bool copied = false;
    if (unixMsg && !unixMsg->CopyStored(writer, CharSpanC(line), CharSpanC("\n"), copied))
        return false;
    if (copied)
        return true;
    bool bodyBlank = !unixMsg || unixMsg->FramedByEmptyLine();
    FILE* out = writer.Stream();
    bool ok = out && std::fwrite(line.data, 1, line.length, out) == line.length;
    ok = ok && (unixMsg ? unixMsg->WriteStoredHeaders(out)
                        : message->WriteHeaders(out, MsgHeaders::All, StatusLine::Add));
    ok = ok && message->WriteBody(out, BlankAfter::Omit, FromLines::Escape);
    return ok && (!bodyBlank || std::fputc('\n', out) != EOF);
}

bool UnixFolderC::WriteFileMsg(HeaderC* headers, const char* bodyFile, FILE* out)
{
    // The address the message's own From line is made of.
    StringC user = OwnAddress();
    time_t now = std::time(nullptr);
    char when[64];
    if (!ctime_r(&now, when))
        return false;
    StringC line = "From " + (user.length > 0 ? user : StringC("unknown")) + " " + when;
    bool ok = std::fwrite(line.data, 1, line.length, out) == line.length;
    StringListC lines;
    for (HeaderC* header = headers; header; header = header->next)
        lines.Add(header->raw + "\n");
    ok = ok && AppendLines(lines, nullptr, FinalNewline::Add, out);
    return ok && CopyFile(bodyFile, nullptr, FinalNewline::Add, FromLines::Escape, nullptr, out);
}
