#include "content/MimeScannerC.h"

#include "content/HeaderBlockEnd.h"
#include "content/HeaderBlockLines.h"
#include "content/HeaderC.h"
#include "content/MimeCodes.h"
#include "content/MsgPartOwnerC.h"
#include "foundation/Trace.h"
#include "foundation/FileUtils.h"
#include "foundation/MessageReporterC.h"
#include "foundation/MimeLineReaderC.h"

#include <cerrno>

namespace {

void ShowError(const StringC& text)
{
    ReportMessage(text.data, ERROR_MESSAGE);
}

// A malformed message is told about once (see FirstFaultNotice).
void ShowFault(const MsgPartC& part, const StringC& text)
{
    if (!part.msg || part.msg->FirstFaultNotice())
        ShowError(text);
}

void ShowReadError(const MsgPartC& part)
{
    ReportFileError("Could not read file: \"", part.messageFile.data ? part.messageFile.data : "",
                    "\".\n", errno);
}

void TraceLine(const CharSpanC& line)
{
    bool ended = line.length && line.data[line.length - 1] == '\n';
    TracePiece(3, "--> %.*s%s", static_cast<int>(line.length), line.data, ended ? "" : "\n");
}

// RFC 2046, 5.1.1: after the boundary may come "--" (the closing
// delimiter), then transport padding (blanks, tabs) and the line end, LF
// or CR LF.  cut: the line was cut at the end of the extent, its line end
// lies outside.  0 when the line is no such delimiter, 1 an opening and 2
// a closing one.
int DelimiterKind(const CharSpanC& line, const CharSpanC& delimiter, bool cut)
{
    if (!line.StartsWith(delimiter, 0, true))
        return 0;
    unsigned i = delimiter.length;
    bool closing = line.StartsWith("--", 2, i, true);
    if (closing)
        i += 2;
    while (i < line.length && (line.data[i] == ' ' || line.data[i] == '\t'))
        i++;
    if (i < line.length && line.data[i] == '\r')
        i++;
    bool ends = (i + 1 == line.length && line.data[i] == '\n') || (cut && i == line.length);
    if (!ends)
        return 0;
    return closing ? 2 : 1;
}

void DeleteChildren(MsgPartC& part)
{
    for (MsgPartC* c = part.child; c;) {
        MsgPartC* following = c->next;
        delete c;
        c = following;
    }
    part.child = nullptr;
}

}  // namespace

MimeScannerC::MimeScannerC(MimeLineReaderC& reader, long extentEnd, PartLineTestFn lineTest)
    : in(reader), end(extentEnd), test(lineTest)
{
}

unsigned MimeScannerC::Next()
{
    unsigned n = in.Next(end >= 0 ? end - in.Position() : -1);
    if (n == 0)
        return 0;
    crlfBefore = crlfLast;
    CharSpanC piece = in.Piece();
    crlfLast = n >= 2 && piece.data[n - 2] == '\r' && piece.data[n - 1] == '\n';
    return n;
}

void MimeScannerC::Unread()
{
    in.Unread();
    crlfLast = crlfBefore;
}

// A line of at most one character, or a line that is empty apart from its
// CR (a message stored with CR LF line ends).
bool MimeScannerC::EndsHeaderBlock() const
{
    return in.LineStart() && LineEndsHeaderBlock(in.Piece());
}

// A sender may leave out the empty line after the header lines, or every
// header line: the text then begins at once.  A part inside a multipart
// has a body part's block; any other, a message's.
bool MimeScannerC::StartsBody(const OpenDelimiterT* open) const
{
    return in.LineStart() &&
           StartsText(in.Piece(), open ? HeaderBlockOf::BodyPart : HeaderBlockOf::Message,
                      PieceOfLine());
}

// A piece that fills the reader's room without a line end leaves the rest
// of its line to come; any other holds its line up to the end of the input
// or the extent.
LinePiece MimeScannerC::PieceOfLine() const
{
    CharSpanC piece = in.Piece();
    return piece.length == MimeLineReaderC::PIECE_SIZE && piece.data[piece.length - 1] != '\n'
               ? LinePiece::Start
               : LinePiece::Whole;
}

int MimeScannerC::DelimiterLevel(const OpenDelimiterT* open, bool& closing) const
{
    CharSpanC line = in.Piece();
    if (!open || !in.LineStart())
        return -1;
    bool cut = in.Position() == end && line.data[line.length - 1] != '\n';
    int level = 0;
    for (const OpenDelimiterT* d = open; d; d = d->outer, level++) {
        int kind = DelimiterKind(line, d->text, cut);
        if (kind) {
            closing = kind == 2;
            return level;
        }
    }
    return -1;
}

// Reads one header block from where the reader stands.  Ends at the end of
// the input or of the extent, at a blank line, at a delimiter of an
// enclosing multipart, at the first line of the text after it or, for a
// part inside a message whose end is only known by its separator test, at
// the next message's first line; the delimiter, the text and the next
// message's line are left unread.
MimeScannerC::BlockEnd MimeScannerC::ReadHeaderBlock(MsgPartC& part, const OpenDelimiterT* open,
                                                     bool external, long& lines, long& bytes)
{
    lines = bytes = 0;
    // One buffer serves every line of the block.
    StringC gathered;
    gathered.autoShrink = false;
    BlockEnd how = BlockEnd::EXTENT;
    LineKeep keep = LineKeep::Unknown;
    auto complete = [&]() {
        if (!gathered.length)
            return;
        if (external) {
            part.AddExtHeader(gathered);
        } else {
            CharSpanC name = keepLine ? HeaderC::NameOf(gathered) : CharSpanC();
            bool kept = keep == LineKeep::Kept || !keepLine || keepLine(name);
            if (kept && takeLine && part.msg && !MsgPartC::IsContentHeader(name))
                takeLine(part.msg, name, gathered);
            else if (kept)
                part.AddHeader(gathered);
        }
        gathered.Clear();
    };
    bool closing;
    for (;;) {
        unsigned n = Next();
        if (n == 0)
            break;
        CharSpanC line = in.Piece();
        if (in.LineStart() && end < 0 && test && part.msg && test(part.msg, line, false)) {
            Unread();
            break;
        }
        if (DelimiterLevel(open, closing) >= 0) {
            // The line end before a delimiter belongs to the delimiter.
            bool crlf = crlfBefore;
            Unread();
            if (bytes > 0)
                bytes -= crlf && bytes >= 2 ? 2 : 1;
            how = BlockEnd::DELIMITER;
            break;
        }
        if (StartsBody(open)) {
            Unread();
            how = BlockEnd::TEXT;
            break;
        }
        if (EndsHeaderBlock()) {
            // The CR of a CR LF blank line counts with the block, so that
            // the sizes still add up to the part's bytes.
            if (n == 2)
                bytes++;
            how = BlockEnd::BLANK_LINE;
            break;
        }
        TraceLine(line);
        bytes += n;
        if (in.LineStart())
            lines++;
        if (in.LineStart() && !IsHeaderSpace(line.data[0])) {
            complete();
            keep = KeepOf(line, external);
        }
        if (keep != LineKeep::Passed)
            AppendHeaderPiece(gathered, line);
    }
    complete();
    return how;
}

// A header line that is not kept is passed over without being gathered
// once its first piece shows its name (up to the first colon, as in the
// whole line); one that is kept is not asked about again.
MimeScannerC::LineKeep MimeScannerC::KeepOf(const CharSpanC& first, bool external) const
{
    if (external || !keepLine || !first.Find(':'))
        return LineKeep::Unknown;
    return keepLine(HeaderC::NameOf(first)) ? LineKeep::Kept : LineKeep::Passed;
}

bool MimeScannerC::ReadHeaders(MsgPartC& part)
{
    bool ok = ReadHeaders(part, nullptr);
    keepLine = nullptr;
    takeLine = nullptr;
    return ok;
}

bool MimeScannerC::ReadHeaders(MsgPartC& part, const OpenDelimiterT* open)
{
    part.ClearHeaders();
    if (!in.Seek(part.headerOffset)) {
        ShowReadError(part);
        return false;
    }
    BlockEnd how = ReadHeaderBlock(part, open, false, part.headerLines, part.headerBytes);
    // A part whose text or next delimiter follows its header lines, if
    // any, with no empty line between spans no line for one.
    part.headerSeparator = how == BlockEnd::TEXT || how == BlockEnd::DELIMITER ? 0 : 1;

    if (part.accessType != ACCESS_INLINE) {
        part.ClearExtHeaders();
        part.extHeaderOffset = in.Position();
        if (how == BlockEnd::BLANK_LINE)
            how = ReadHeaderBlock(part, open, true, part.extHeaderLines, part.extHeaderBytes);
        else
            part.extHeaderLines = part.extHeaderBytes = 0;
        part.separator = how == BlockEnd::BLANK_LINE ? 1 : 0;
    }
    part.bodyOffset = in.Position();

    part.TakeDefaultType();

    if (part.kind == CT_MESSAGE_RFC822 && how == BlockEnd::BLANK_LINE) {
        MimeLineReaderC::MarkT body = in.Mark();
        bool before = crlfBefore, last = crlfLast;
        ReadEmbeddedSubject(part, open);
        in.Return(body);
        crlfBefore = before;
        crlfLast = last;
    }
    part.headersScanned = true;
    return true;
}

// The enclosed message's Subject line, read by the header rules without
// keeping the rest of its header block, which ends with the part.
void MimeScannerC::ReadEmbeddedSubject(MsgPartC& part, const OpenDelimiterT* open)
{
    StringC gathered, subject;
    bool found = false;
    auto complete = [&]() {
        if (gathered.StartsWith("Subject:", 8, 0, false)) {
            subject = gathered;
            found = true;
        }
        gathered.Clear();
    };
    bool closing;
    for (;;) {
        unsigned n = Next();
        if (n == 0 || EndsHeaderBlock() || DelimiterLevel(open, closing) >= 0 ||
            (in.LineStart() && StartsText(in.Piece(), HeaderBlockOf::Message, PieceOfLine())))
            break;
        CharSpanC line = in.Piece();
        if (in.LineStart() && !IsHeaderSpace(line.data[0]))
            complete();
        gathered += line;
    }
    complete();
    if (found)
        part.SetSubjectHeader(subject);
}

bool MimeScannerC::ScanBody(MsgPartC& part, const char* delimiter, bool* closingSeen,
                            bool* lastBlank)
{
    OpenDelimiterT enclosing{delimiter ? CharSpanC(delimiter) : CharSpanC(), nullptr};
    malformed = false;
    BodyEnd how = ScanBodyAt(part, delimiter ? &enclosing : nullptr, closingSeen, lastBlank, 0);
    return how == BodyEnd::CLOSED && !malformed;
}

StringC MimeScannerC::OwnDelimiter(MsgPartC& part, int depth)
{
    StringC own;
    if (part.group != GROUP_MULTIPART)
        return own;
    const CharSpanC* boundary = part.ParamValue("boundary");
    if (depth >= MsgPartC::MAX_DEPTH) {
        part.SetContentType("application/octet-stream");
    } else if (!boundary) {
        StringC text("Malformed MIME message.\nMissing boundary parameter");
        StringC description;
        if (part.GetHeaderText("Content-Description", description)) {
            text += " for part\n";
            text += description;
        }
        ShowFault(part, text);
        part.SetContentType("text/plain");
    } else {
        own = "--";
        own += *boundary;
        Trace(3, "Multipart with boundary: %s", own.data);
    }
    return own;
}

// The body parts after an opening delimiter of the part's own, up to its
// closing delimiter or the end of the part.
MimeScannerC::BodyEnd MimeScannerC::ScanRun(MsgPartC& part, const OpenDelimiterT& own,
                                            MsgPartC*& lastChild, bool& previousBlank, int depth)
{
    bool runClosed = false;
    while (!runClosed) {
        MsgPartC* child = new MsgPartC(&part);
        child->headerOffset = in.Position();
        child->messageFile = part.messageFile;
        child->msg = part.msg;
        if (lastChild) {
            lastChild->next = child;
            child->prev = lastChild;
        } else {
            part.child = child;
        }
        lastChild = child;
        if (!ReadHeaders(*child, &own))
            return BodyEnd::FAILED;
        BodyEnd how = ScanBodyAt(*child, &own, &runClosed, &previousBlank, depth + 1);
        if (how != BodyEnd::CLOSED)
            return how;
    }
    return BodyEnd::CLOSED;
}

// Every line is checked against the enclosing extent: its end when known,
// otherwise the message's separator test, at every level, so a part that
// misses its closing boundary stops at the end of its message.
MimeScannerC::BodyEnd MimeScannerC::ScanBodyAt(MsgPartC& part, const OpenDelimiterT* open,
                                               bool* closingSeen, bool* lastBlank, int depth)
{
    StringC ownText = OwnDelimiter(part, depth);
    OpenDelimiterT own{CharSpanC(ownText), open};

    if (!in.Seek(part.bodyOffset)) {
        ShowReadError(part);
        return BodyEnd::FAILED;
    }
    // The parts of an earlier scan that failed go before they are read again.
    DeleteChildren(part);
    part.bodyLines = part.bodyBytes = 0;
    if (closingSeen)
        *closingSeen = false;
    bool previousBlank = true;
    bool atDelimiter = false;
    bool crlfDelimiter = false;
    BodyEnd how = BodyEnd::CLOSED;
    long firstLine = in.Lines();
    long endOffset, endLines;
    MsgPartC* lastChild = nullptr;
    bool ownSeen = false;  // a delimiter of the part's own boundary

    for (;;) {
        if (Next() == 0) {
            endOffset = in.Position();
            endLines = in.Lines();
            break;
        }
        TraceLine(in.Piece());
        bool closing = false;
        int level = DelimiterLevel(open, closing);
        if (level >= 0) {
            atDelimiter = true;
            crlfDelimiter = crlfBefore;
            endOffset = in.PieceStart();
            if (level == 0) {
                if (closing && closingSeen)
                    *closingSeen = true;
                endLines = in.Lines() - 1;
            } else {
                // Left for the multipart it belongs to.
                Unread();
                endLines = in.Lines();
                how = BodyEnd::OUTER_DELIMITER;
            }
            break;
        }
        if (in.LineStart() && end < 0 && test && part.msg &&
            test(part.msg, in.Piece(), previousBlank)) {
            endOffset = in.PieceStart();
            Unread();
            endLines = in.Lines();
            break;
        }
        int ownKind =
            ownText.length && in.LineStart() ? DelimiterKind(in.Piece(), own.text, false) : 0;
        if (ownKind)
            ownSeen = true;
        if (ownKind == 1) {
            BodyEnd run = ScanRun(part, own, lastChild, previousBlank, depth);
            if (run == BodyEnd::FAILED) {
                part.bodyLines = in.Lines() - firstLine;
                part.bodyBytes = in.Position() - part.bodyOffset;
                return BodyEnd::FAILED;
            }
            continue;
        }
        previousBlank = in.BlankLine();
    }

    part.bodyBytes = endOffset - part.bodyOffset;
    part.bodyLines = endLines - firstLine;
    // A multipart whose boundary never occurs holds nothing but its text:
    // it is read as that text.
    if (ownText.length && !ownSeen)
        part.SetContentType("text/plain");
    if (atDelimiter) {
        // The line end before a delimiter belongs to the delimiter (RFC 2046, 5.1.1).
        if (part.bodyBytes > 0)
            part.bodyBytes -= crlfDelimiter && part.bodyBytes >= 2 ? 2 : 1;
        else if (part.separator > 0)
            part.separator--;
        if (previousBlank && part.bodyLines > 0)
            part.bodyLines--;
    }
    part.bodyScanned = true;
    if (lastBlank)
        *lastBlank = previousBlank;

    if (!open || (atDelimiter && how == BodyEnd::CLOSED)) {
        part.ComputeSizes();
        return BodyEnd::CLOSED;
    }
    return MissingClosingBoundary(part, open, how);
}

MimeScannerC::BodyEnd MimeScannerC::MissingClosingBoundary(MsgPartC& part,
                                                           const OpenDelimiterT* open, BodyEnd how)
{
    StringC text("Malformed MIME message");
    if (part.msg) {
        text += " ";
        text += part.msg->Number();
    }
    text += ".\nCannot find closing boundary:\n";
    text += open->text;
    text += "--";
    StringC description;
    if (part.GetHeaderText("Content-Description", description)) {
        text += "\nfor part:\n";
        text += description;
    }
    ShowFault(part, text);
    if (how != BodyEnd::OUTER_DELIMITER)
        return BodyEnd::FAILED;
    malformed = true;
    part.ComputeSizes();
    return how;
}

// The part's entry points to the scan live beside the scanner, so the
// part's data and labels need not know it.

bool MsgPartC::ScanHeaders(FILE* fp, PartLineTestFn test, HeaderNameTestFn keep, HeaderLineFn take)
{
    if (headersScanned)
        return true;
    FILE* opened = nullptr;
    if (!fp) {
        if (!OpenMessageFile(opened))
            return false;
        fp = opened;
    }
    MimeLineReaderC in(fp);
    bool ok = ScanHeaders(in, test, keep, take);
    if (opened)
        fclose(opened);
    return ok;
}

bool MsgPartC::ScanHeaders(MimeLineReaderC& in, PartLineTestFn test, HeaderNameTestFn keep,
                           HeaderLineFn take)
{
    if (headersScanned)
        return true;
    // A message made over a range of a file (an enclosed message) ends
    // with its range, blank line or not.
    long end = messageFile.length && totalBytes >= 0 ? headerOffset + totalBytes : -1;
    MimeScannerC scanner(in, end, test);
    scanner.KeepOnly(keep, take);
    return scanner.ReadHeaders(*this);
}

bool MsgPartC::Scan(FILE* fp, long limit, PartLineTestFn test, const char* delimiter,
                    bool* closingSeen, bool* lastBlank)
{
    if (bodyScanned)
        return true;
    FILE* opened = nullptr;
    if (!fp) {
        if (!OpenMessageFile(opened))
            return false;
        fp = opened;
    }
    MimeLineReaderC in(fp);
    bool ok = headersScanned || MimeScannerC(in, -1, nullptr).ReadHeaders(*this);
    if (ok) {
        long end = limit >= 0 ? bodyOffset + limit : -1;
        ok = MimeScannerC(in, end, test).ScanBody(*this, delimiter, closingSeen, lastBlank);
    }
    if (opened)
        fclose(opened);
    return ok;
}
