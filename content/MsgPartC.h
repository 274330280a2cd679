// One node of a message's MIME body-part tree.  A part never holds its
// text: it records where its header block, its external-body header block
// and its body lie in the message file, how many bytes and lines each has,
// and what its content headers say; the text is read back on demand.
//
// Failures are shown to the user (ReportMessage) and reported as false; a
// part keeps what it had read.
#ifndef QRV_CONTENT_MSGPARTC_H
#define QRV_CONTENT_MSGPARTC_H

#include "foundation/CharSpanC.h"
#include "foundation/FileUtils.h"
#include "foundation/StringC.h"

#include <cstdio>
#include <iosfwd>

class HeaderC;
class HeaderValC;
class MailcapC;
class MimeLineReaderC;
class MimeParamC;
class MsgPartC;
class MsgPartOwnerC;

// The owning message's separator test: true when line starts the next
// message.  previousBlank tells whether the line before it was blank.
using PartLineTestFn = bool (*)(MsgPartOwnerC* msg, const CharSpanC& line, bool previousBlank);

// Whether a header line of that name is to be kept by a header scan.
using HeaderNameTestFn = bool (*)(const CharSpanC& name);

// Takes a kept header line that is no content header in place of the
// part's header list: the owner reads from it what it needs, and the line
// is not kept.  name is the line's name, text the line as read.
using HeaderLineFn = void (*)(MsgPartOwnerC* msg, const CharSpanC& name, const CharSpanC& text);

// The pieces of a part that GetText and Copy take; combined with "|".
enum class PartPieces : unsigned { Headers = 1, ExternalHeaders = 2, Body = 4 };

constexpr PartPieces operator|(PartPieces a, PartPieces b)
{
    return static_cast<PartPieces>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}

constexpr bool Includes(PartPieces set, PartPieces piece)
{
    return (static_cast<unsigned>(set) & static_cast<unsigned>(piece)) != 0;
}

// Called for each part as it goes, before it frees anything: a layer above
// drops what it keeps about the part (a retrieval running for it).
using PartGoneFn = void (*)(MsgPartC* part);

// Whether body lines stored as ">From " come back as "From " lines.
enum class StoredFroms : bool { Keep = false, Unescape = true };

class MsgPartC {
public:
    // Multiparts nested deeper than this are kept as one opaque body.
    static constexpr int MAX_DEPTH = 64;

    explicit MsgPartC(MsgPartC* parent = nullptr);
    ~MsgPartC();
    MsgPartC(const MsgPartC&) = delete;
    MsgPartC& operator=(const MsgPartC&) = delete;

    // Installs the one function told of every part's end (null: none);
    // returns the previous one.
    static PartGoneFn SetPartGoneHook(PartGoneFn hook);

    // Frees everything the part holds and empties it; keeps the parent,
    // the siblings, the owning message and the part number.
    void Reset();

    // Header lines: the external header list first, then the header list;
    // names compared with ASCII case ignored.  Null when none.
    HeaderC* Header(const CharSpanC& name) const;
    HeaderValC* HeaderValue(const CharSpanC& name) const;
    // Appends the header's decoded value text; false when there is none.
    bool GetHeaderText(const CharSpanC& name, StringC& out) const;

    // The first parameter of that key (case ignored) in the type, then the
    // external, then the disposition parameters; null when none.
    MimeParamC* Param(const CharSpanC& name) const;
    // The same parameter's value, or null.
    const CharSpanC* ParamValue(const CharSpanC& name) const;
    static MimeParamC* FindParam(const CharSpanC& name, MimeParamC* list);
    // Replace the value of that key (unless equal ignoring case) or append
    // a parameter at the end.
    void SetTypeParam(const CharSpanC& key, const CharSpanC& value);
    void SetExtParam(const CharSpanC& key, const CharSpanC& value);
    void SetDispositionParam(const CharSpanC& key, const CharSpanC& value);

    // Reads the header block (and an external header block) from fp, or
    // from the message file opened here.  Runs once.  test, when given,
    // ends a block that runs into the next message's first line; a part
    // of a file whose total size is known before the scan (a message over
    // a range of a file) ends with that size.  A blank line, or one empty
    // apart from its CR, ends a block.  False when the file cannot be
    // opened.  keep, when given, leaves out of the header list every line
    // of the first block whose name it refuses (a lean read for an owner
    // that reads the block again in full when it needs it); the part's
    // content facts never depend on the lines left out, as long as keep
    // takes every IsContentHeader name.  take, when given with keep, gets
    // the kept lines of that block that are no content headers instead of
    // the header list; the content headers stay, since the part's facts
    // (IsAttachment among them) read them.
    bool ScanHeaders(FILE* fp = nullptr, PartLineTestFn test = nullptr,
                     HeaderNameTestFn keep = nullptr, HeaderLineFn take = nullptr);
    // The same through a reader of the message file that others go on
    // using (a folder scan): it is left just past the block.
    bool ScanHeaders(MimeLineReaderC& in, PartLineTestFn test, HeaderNameTestFn keep,
                     HeaderLineFn take = nullptr);
    void AddHeader(const CharSpanC& text);
    void AddExtHeader(const CharSpanC& text);
    // Empty a header list; lists are emptied only through these, since
    // the adders keep the lists' tails.
    void ClearHeaders();
    void ClearExtHeaders();
    // Takes other's header list (and its tail) in place of this part's.
    void TakeHeaders(MsgPartC& other);
    void ParseContentHeader(HeaderC* header);
    // The same for the text of a header line, its value read as the
    // line's would be (HeaderC::ValueTextOf), without making the line.
    void ParseContentLine(const CharSpanC& text);
    // Whether ParseContentHeader takes a line of that name.
    static bool IsContentHeader(const CharSpanC& name);
    // Whether ParseContentLine takes a line of that text.
    static bool IsContentHeaderLine(const CharSpanC& text);
    void SetContentType(const CharSpanC& value);
    // Once the header blocks are read: a part whose lines named no type
    // takes the default one (text/plain; message/rfc822 in a digest), and
    // noContentType tells which.
    void TakeDefaultType();
    void SetDisposition(const CharSpanC& value);
    void SetEncoding(const CharSpanC& value);
    void SetSubjectHeader(const CharSpanC& text);

    // Scans the body into its parts (runs once).  limit is the body's byte
    // count when known (negative: unknown); test ends the body where the
    // next message starts when no limit is known; delimiter is the
    // enclosing multipart's "--" and boundary, or null.  closingSeen and
    // lastBlank, when given, receive whether the enclosing closing
    // delimiter ended the part and whether its last line was blank.
    // Multipart delimiters may carry trailing blanks and tabs and end in
    // CR LF.  False when the file cannot be opened or a closing boundary
    // is missing (see MimeScannerC).
    bool Scan(FILE* fp = nullptr, long limit = -1, PartLineTestFn test = nullptr,
              const char* delimiter = nullptr, bool* closingSeen = nullptr,
              bool* lastBlank = nullptr);
    void ComputeSizes();

    void SetPartNumber(const StringC& prefix);
    int MaxNumberLength() const;
    MsgPartC* LastPart();
    MsgPartC* FindPart(const CharSpanC& number);
    void MoveOffsets(long headerDelta, long bodyDelta);
    int ChildCount() const;
    // Leaves below a multipart, nested multiparts counted by their leaves.
    int LeafCount() const;
    void InvalidateSizes();
    // Trace of the tree, at debug level 1 and above.
    void Print(std::ostream& out) const;

    // Appends the raw text of the selected pieces; unescape turns ">From "
    // lines back into "From " lines in the body.
    bool GetText(StringC& out, FILE* fp, bool headers, bool externalHeaders, bool body,
                 bool unescape = false);
    bool GetText(StringC& out, FILE* fp, PartPieces pieces, StoredFroms froms = StoredFroms::Keep)
    {
        return GetText(out, fp, Includes(pieces, PartPieces::Headers),
                       Includes(pieces, PartPieces::ExternalHeaders),
                       Includes(pieces, PartPieces::Body), froms == StoredFroms::Unescape);
    }
    bool ReadRange(StringC& out, FILE* fp, long offset, long length, bool unescape);
    // Appends the decoded body.
    bool GetData(StringC& out, FILE* fp = nullptr);
    // Appends data, the part's decoded body, as UTF-8 text read from the
    // part's charset label (content/CharsetText.h).  Every view of a body
    // as text reads it so, whether or not the message counts as MIME.
    void AppendTextAsUtf8(const CharSpanC& data, StringC& out) const;
    // Whether stored, this in-line text part's body as it stands in the
    // message, reads otherwise as text: it is base64 or quoted-printable,
    // or in a set whose text converts (see ReadsAsStored).
    bool StoredTextConverts(const CharSpanC& stored) const;
    // Appends stored decoded from its transfer encoding in memory, no data
    // file made, as UTF-8 text (AppendTextAsUtf8).
    void AppendStoredAsUtf8(const CharSpanC& stored, StringC& out) const;
    // Writes the decoded body of an encoded part into a new data file.
    bool Decode(FILE* fp = nullptr);
    // Makes sure the decoded body is in the data file (viewers, printing).
    bool CreateDataFile();
    // The same for a command of a mailcap entry: file receives the data
    // file, or, when the entry has a usable name template, a new copy of
    // it named in the template's form (made as every temporary file is,
    // with "data." and the unique characters where the template has "%s").
    // The copy goes with the data file, or when the next one is made.
    // False after an error report.
    bool CreateDataFile(const MailcapC* entry, StringC& file);
    // The message enclosed in a message/rfc822 part, made once; null for
    // other parts or when it cannot be made.
    MsgPartOwnerC* EmbeddedMsg();
    bool Copy(const char* outputName, FILE* output, FILE* input, bool headers, bool externalHeaders,
              bool body, bool escape, bool unescape, bool finalNewline);
    bool CopyRange(const char* outputName, FILE* output, FILE* input, long offset, long length,
                   bool escape, bool unescape, bool finalNewline);
    // The same with the switches named.
    bool Copy(const char* outputName, FILE* output, FILE* input, PartPieces pieces, FromLines froms,
              StoredFroms stored, FinalNewline newline)
    {
        return Copy(outputName, output, input, Includes(pieces, PartPieces::Headers),
                    Includes(pieces, PartPieces::ExternalHeaders),
                    Includes(pieces, PartPieces::Body), froms == FromLines::Escape,
                    stored == StoredFroms::Unescape, newline == FinalNewline::Add);
    }
    bool CopyRange(const char* outputName, FILE* output, FILE* input, long offset, long length,
                   FromLines froms, StoredFroms stored, FinalNewline newline)
    {
        return CopyRange(outputName, output, input, offset, length, froms == FromLines::Escape,
                         stored == StoredFroms::Unescape, newline == FinalNewline::Add);
    }
    // Writes the whole part as a file of its own, with a Content-Type line
    // first when the part has none.
    bool WriteTyped(const char* outputName, FILE* output);

    void GetLabel(StringC& label);
    void GetLabelNoLoad(StringC& label);
    // The name offered when the part is saved or handed to a viewer.  A
    // name taken from the message is reduced to its last path component
    // without control characters.
    void GetFileName(StringC& name) const;
    void Description(StringC& out) const;
    void Disposition(StringC& out) const;
    bool IsAttachment() const;

    MsgPartC* BestAlternative(bool forPrinting);
    MsgPartC* TextAlternative();
    bool AllPlainText();
    // Whether an external body must still be retrieved; a local file counts
    // as not retrieved until the user confirmed it.
    bool NeedsFetch() const;
    // A message/external-body part: its type was read from the external
    // header block, and its access type is not inline.
    bool IsExternalBody() const;

    // Text fields start without a buffer: a tree may hold many parts.
    static constexpr const char* NO_TEXT = nullptr;

    MsgPartOwnerC* embeddedMsg = nullptr;  // owned
    int kind;
    int group;
    int accessType;
    int encoding;
    StringC typeText{NO_TEXT};
    StringC type{NO_TEXT};
    StringC subtype{NO_TEXT};
    MimeParamC* typeParams = nullptr;         // owned
    MimeParamC* extParams = nullptr;          // owned
    MimeParamC* dispositionParams = nullptr;  // owned
    bool noContentType;
    StringC messageFile{NO_TEXT};
    bool deleteMessageFile = false;
    long headerOffset;
    long totalBytes, totalLines;
    long headerBytes, headerLines;
    // 1 when an empty line ends the header block; 0 for a body part whose
    // text or next delimiter follows its header lines, if any, directly.
    int headerSeparator;
    long extHeaderOffset, extHeaderBytes, extHeaderLines;
    int separator;
    long bodyOffset, bodyBytes, bodyLines;
    bool headersScanned;
    bool bodyScanned;
    HeaderC* headers = nullptr;          // owned
    HeaderC* extHeaders = nullptr;       // owned
    HeaderC* embeddedSubject = nullptr;  // owned
    StringC dataFile{NO_TEXT};
    // Set while the data file is ours to remove: a decoded body, data for
    // a viewer, an enclosed message or a fetched external body.
    bool deleteDataFile = false;
    StringC namedDataFile{NO_TEXT};  // ours: the data under a mailcap entry's name
    MsgPartC* child = nullptr;  // owned, with its siblings
    MsgPartC* parent;
    MsgPartC* prev = nullptr;
    MsgPartC* next = nullptr;
    MsgPartOwnerC* msg = nullptr;
    StringC remoteUser{NO_TEXT};
    StringC remotePassword{NO_TEXT};  // never shown or traced
    StringC partNumber{NO_TEXT};
    // A local-file external body is read or handed on only after the user
    // asked for it; the reading window sets this.
    bool userConfirmed = false;

private:
    static void Append(HeaderC*& list, HeaderC*& last, HeaderC* header);
    void Init();
    void Free();
    bool OpenMessageFile(FILE*& fp) const;
    bool SelectRange(bool headers, bool externalHeaders, bool body, bool forCopy, long& offset,
                     long& length) const;
    bool HasFetchedData() const;
    bool UsableDescription(StringC& out) const;
    void ForgetDataFile();
    void ForgetNamedDataFile();
    void GetLabelFrom(StringC& label, bool load);
    bool AppendDataFile(StringC& out, const char* action);
    bool DecodeRange(FILE* fp, FILE* output, bool textMode);
    bool DecodeText(FILE* fp, FILE* output, bool textMode);
    bool UudecodeEnded(bool decoded, const StringC& flaw, FILE* output, bool& ok);

    HeaderC* lastHeader = nullptr;
    HeaderC* lastExtHeader = nullptr;
};

#endif
