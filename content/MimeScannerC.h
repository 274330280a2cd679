// The scan of a message file into its body-part tree: a part's header
// block (and the external header block of an external body), the Subject
// line of an enclosed message, and a body with the parts of a multipart,
// level by level.  A scanner serves one scan over one reader; the parts
// hold only what it measured, never the text.
//
// Failures are shown to the user (ReportMessage) and reported as false; a
// part keeps what was read.
#ifndef QRV_CONTENT_MIMESCANNERC_H
#define QRV_CONTENT_MIMESCANNERC_H

#include "content/HeaderBlockEnd.h"
#include "content/MsgPartC.h"
#include "foundation/CharSpanC.h"

class MimeLineReaderC;

class MimeScannerC {
public:
    // end is the absolute offset where the scanned extent ends, negative
    // when unknown; test, when given, ends an extent of unknown size where
    // the next message starts.
    MimeScannerC(MimeLineReaderC& in, long end, PartLineTestFn test);

    // The first header block ReadHeaders reads keeps only the lines keep
    // takes, and hands those that are no content headers to take when
    // given (see MsgPartC::ScanHeaders); nested parts keep all of theirs.
    void KeepOnly(HeaderNameTestFn keep, HeaderLineFn take = nullptr)
    {
        keepLine = keep;
        takeLine = keep ? take : nullptr;
    }

    // Reads the part's header blocks from its header offset; sets its body
    // offset, its default type and, for an enclosed message, its Subject
    // line.  False when the file cannot be read.
    bool ReadHeaders(MsgPartC& part);

    // Scans the part's body from its body offset into its parts; the
    // arguments are those of MsgPartC::Scan.  A delimiter of any enclosing
    // multipart ends every part still open inside it, so a part that
    // misses its closing boundary loses none of its siblings.  False when
    // the file cannot be read or a closing boundary is missing (reported
    // once per missing boundary; the tree is still whole when an enclosing
    // delimiter came).
    bool ScanBody(MsgPartC& part, const char* delimiter, bool* closingSeen, bool* lastBlank);

private:
    // The delimiters of the multiparts open around a part, innermost first.
    struct OpenDelimiterT {
        CharSpanC text;
        const OpenDelimiterT* outer;
    };
    // How a header block ended: at its empty line, at a delimiter, at a
    // line that is already text, or with the extent.
    enum class BlockEnd { BLANK_LINE, DELIMITER, TEXT, EXTENT };
    // How a body ended: at its own delimiter or the end of an extent that
    // has no delimiter; at the delimiter of a multipart further out (left
    // unread for it); or with a failure that ends the whole scan.
    enum class BodyEnd { CLOSED, OUTER_DELIMITER, FAILED };

    bool ReadHeaders(MsgPartC& part, const OpenDelimiterT* open);
    BlockEnd ReadHeaderBlock(MsgPartC& part, const OpenDelimiterT* open, bool external, long& lines,
                             long& bytes);
    void ReadEmbeddedSubject(MsgPartC& part, const OpenDelimiterT* open);
    BodyEnd ScanBodyAt(MsgPartC& part, const OpenDelimiterT* open, bool* closingSeen,
                       bool* lastBlank, int depth);
    BodyEnd ScanRun(MsgPartC& part, const OpenDelimiterT& own, MsgPartC*& lastChild,
                    bool& previousBlank, int depth);
    BodyEnd MissingClosingBoundary(MsgPartC& part, const OpenDelimiterT* open, BodyEnd how);
    // The level of the open delimiter that the current piece is (0 the
    // innermost), or -1; closing tells whether it is a closing delimiter.
    int DelimiterLevel(const OpenDelimiterT* open, bool& closing) const;
    // The piece is a line that ends a header block.
    bool EndsHeaderBlock() const;
    // The piece is the first line of a part's body that follows its header
    // lines, if any, with no empty line between.
    bool StartsBody(const OpenDelimiterT* open) const;
    // How much of its line the piece holds.
    LinePiece PieceOfLine() const;
    // What becomes of the header line whose first piece is first: kept,
    // passed over, or not known until the line is whole (no colon in the
    // piece, or every line kept).
    enum class LineKeep { Unknown, Kept, Passed };
    LineKeep KeepOf(const CharSpanC& first, bool external) const;
    // The next piece within the extent (0 at its end), and putting it back.
    unsigned Next();
    void Unread();
    // The part's own delimiter text, or empty when it has none (not a
    // multipart, nested too deep, no boundary: then it becomes one body).
    StringC OwnDelimiter(MsgPartC& part, int depth);

    MimeLineReaderC& in;
    long end;
    PartLineTestFn test;
    HeaderNameTestFn keepLine = nullptr;
    HeaderLineFn takeLine = nullptr;
    // The piece before the current one, and the current one, ended in CR LF.
    bool crlfBefore = false;
    bool crlfLast = false;
    // A part was ended by the delimiter of a multipart further out.
    bool malformed = false;
};

#endif
