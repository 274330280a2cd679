// The base of every message, whatever its storage (a "From "-separated or
// MMDF folder file, an MH file, an IMAP server, a file of its own): the
// MIME part tree with the header lines, the facts drawn from the headers,
// the status word and the message's line in its folder's index file.
// Status changes keep the folder, the index line and the summary row up to
// date.  The storage classes supply the virtual operations that reach the
// message's bytes; writing and copying are built on them here.
#ifndef QRV_MAILSTORE_MSGC_H
#define QRV_MAILSTORE_MSGC_H

#include "content/MsgPartC.h"
#include "content/MsgPartOwnerC.h"
#include "foundation/FileUtils.h"
#include "foundation/StringC.h"
#include "mailstore/MsgOwnerC.h"
#include "mailstore/MsgTextsC.h"

#include <sys/types.h>

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <functional>
#include <iosfwd>
#include <memory>

class AddressC;
class FolderC;
class HeaderC;
class HeaderValC;
class IndexRecordC;
class IndexedFolderC;
class MimeLineReaderC;
class VItemC;
class RuleDictC;
class TextPoolC;
struct RecordedMessagesC;
enum class StampFit;

// The status word, as stored in the index file.
enum MsgStatusT : uint32_t {
    MSG_NEW = 0x1,
    MSG_READ = 0x2,
    MSG_DELETED = 0x4,
    MSG_SAVED = 0x8,
    MSG_REPLIED = 0x10,
    MSG_FORWARDED = 0x20,
    MSG_RESENT = 0x40,
    MSG_PRINTED = 0x80,
    MSG_FILTERED = 0x100,
    MSG_FLAGGED = 0x200,
    MSG_MIME = 0x10000,
    MSG_SUN = 0x20000,
    MSG_OPEN_FROMS = 0x40000,
    MSG_SAFE_FROMS = 0x80000,
    MSG_FROMS_CHECKED = 0x100000,
    MSG_VIEWED = 0x200000,  // never stored in the index file
    MSG_IN_USE = 0x400000,
    MSG_PARTIAL = 0x800000,
    MSG_CHANGED = 0x1000000,
    MSG_ANNOUNCED = 0x2000000  // the main window announced it as new mail
};

// Storage codes.
// Which header lines Write puts out, whether it adds a Status line, and
// whether a blank line follows the body.
enum class MsgHeaders { None, Displayed, All };
enum class StatusLine : bool { Omit = false, Add = true };
enum class BlankAfter : bool { Omit = false, Add = true };
// Whether a header scan keeps the header lines it read.
enum class KeptHeaders : bool { None = false, All = true };
// Whether a status change is also stored where the status is kept (the
// index line, the server's flags), or only held in memory.
enum class StatusStore : bool { Skip = false, Write = true };

enum MsgStorageT { MH_MSG = 0, UNIX_MSG = 1, MMDF_MSG = 2, IMAP_MSG = 3, FILE_MSG = 4 };

class MsgC : public MsgPartOwnerC {
public:
    // The folder hands itself as the owner; null for a message of its own.
    explicit MsgC(MsgOwnerC* folder);
    MsgC(const MsgC&) = delete;
    MsgC& operator=(const MsgC&) = delete;

    // ---- What each storage class provides.
    // Scans the body into the part tree, through the message's held stream.
    virtual bool ScanBody() = 0;
    // The test that ends a body where the next message starts; the base
    // test never does.
    virtual PartLineTestFn SeparatorFn();
    ~MsgC() override;
    virtual void ClearStatus(uint32_t bits, bool notify = true);
    virtual void SetStatus(uint32_t bits, bool notify = true);
    void ClearStatus(uint32_t bits, StatusStore store)
    {
        ClearStatus(bits, store == StatusStore::Write);
    }
    void SetStatus(uint32_t bits, StatusStore store)
    {
        SetStatus(bits, store == StatusStore::Write);
    }
    // Whether the body holds unescaped "From " lines / escaped ">From "
    // lines (only "From "-separated folders know); the Check forms run the
    // full check first.
    virtual bool OpenFroms();
    virtual bool CheckOpenFroms();
    virtual bool SafeFroms();
    bool CheckSafeFroms() override;
    // Whether escaped ">From " lines are to be shown unescaped.
    virtual bool HasSafeFroms();
    // Bytes the folder format adds around the message when written.
    virtual int FramingBytes();
    // A part's raw text or decoded body, through a stream opened for the
    // call or through the held stream.
    virtual bool GetPartText(MsgPartC* part, StringC& out, bool headers, bool externalHeaders,
                             bool body) = 0;
    bool GetPartTextHeld(MsgPartC* part, StringC& out, bool headers, bool externalHeaders,
                         bool body) override = 0;
    // The same with the pieces named.
    bool GetPartText(MsgPartC* part, StringC& out, PartPieces pieces)
    {
        return GetPartText(part, out, Includes(pieces, PartPieces::Headers),
                           Includes(pieces, PartPieces::ExternalHeaders),
                           Includes(pieces, PartPieces::Body));
    }
    bool GetPartTextHeld(MsgPartC* part, StringC& out, PartPieces pieces)
    {
        return GetPartTextHeld(part, out, Includes(pieces, PartPieces::Headers),
                               Includes(pieces, PartPieces::ExternalHeaders),
                               Includes(pieces, PartPieces::Body));
    }
    virtual bool GetPartData(MsgPartC* part, StringC& out) = 0;
    virtual bool GetPartDataHeld(MsgPartC* part, StringC& out) = 0;
    // The body text (no headers; an external body's header block included).
    virtual bool GetBodyText(StringC& out);
    virtual bool GetBodyTextHeld(StringC& out);
    // The body text read as UTF-8 from the root part's charset label: the
    // text of a message shown, quoted or printed without its part tree.
    bool GetBodyAsText(StringC& out);
    // Whether found holds for one of the texts a search of the body looks
    // in: the body as stored, then the UTF-8 text of each in-line text part
    // that reads otherwise (MsgPartC::StoredTextConverts), also inside an
    // enclosed message (message/rfc822).  The part tree is scanned only for
    // a multipart or an enclosed message whose stored text may hold a part
    // that converts (ContentFactsC::MayHoldConvertedText); any other
    // message costs nothing beyond its stored body.  False when the body
    // cannot be read.  A message whose root part is let go is read without
    // building it when the content facts of its stored header block
    // (ContentFactsC) and its body show that no text would read otherwise.
    bool BodyTextFound(const std::function<bool(const CharSpanC&)>& found);
    // Whether found holds for the decoded value of one of the header lines.
    // A plain found, one that holds for a text whenever it holds for a
    // piece of it (a byte search for a text without line ends), is first
    // put to the stored header block of a message whose root part is let
    // go: where the block's values rule it out (HeaderC::AppendBlockValues),
    // no header line is read.
    bool HeaderValueFound(const std::function<bool(const CharSpanC&)>& found, bool plain);
    // Runs test, then lets go again what it made of the message: a root
    // part built for it goes with its header lines and part tree, and
    // header lines read again go again.  A search over a large folder so
    // keeps nothing per message.  The searches test makes of the message
    // (tests nested in it included) take its stored block and body from
    // one read.
    bool TestAndLetGo(const std::function<bool()>& test);
    virtual bool GetHeaderBlock(StringC& out) = 0;
    virtual bool GetHeaderBlockHeld(StringC& out) = 0;
    // Whether the header block ends with its empty line; a sender may
    // leave it out, the text running on after the header lines.
    virtual bool HeaderBlockEnded() const { return true; }
    // Whether the message's bytes still stand where its storage read
    // them; false, the user told, when another program moved them: an
    // operation that would use the message refuses.
    virtual bool BytesStand() { return true; }
    virtual HeaderValC* DateHeader();
    // Appends the Date header's decoded text; false, appending nothing,
    // without one.  Kept while the header lines are dropped, so a list
    // that shows it reads no file.
    bool GetDateText(StringC& out);
    // Writes the body to out, with a blank line after it and with "From "
    // lines escaped when asked.
    virtual bool WriteBody(FILE* out, bool addBlank, bool escapeFroms) = 0;
    bool WriteBody(FILE* out, BlankAfter blank, FromLines froms)
    {
        return WriteBody(out, blank == BlankAfter::Add, froms == FromLines::Escape);
    }

    // ---- Status.
    bool IsSet(uint32_t bits) const { return (status & bits) != 0; }
    uint32_t Status() const { return status; }
    bool IsNew() const { return IsSet(MSG_NEW); }
    bool IsRead() const { return IsSet(MSG_READ); }
    bool IsUnread() const { return !IsSet(MSG_READ); }
    bool IsDeleted() const { return IsSet(MSG_DELETED); }
    bool IsSaved() const { return IsSet(MSG_SAVED); }
    bool IsReplied() const { return IsSet(MSG_REPLIED); }
    bool IsForwarded() const { return IsSet(MSG_FORWARDED); }
    bool IsResent() const { return IsSet(MSG_RESENT); }
    bool IsPrinted() const { return IsSet(MSG_PRINTED); }
    bool IsFiltered() const { return IsSet(MSG_FILTERED); }
    bool IsFlagged() const { return IsSet(MSG_FLAGGED); }
    bool IsMime() const { return IsSet(MSG_MIME); }
    bool IsSun() const { return IsSet(MSG_SUN); }
    bool IsOpenFroms() const { return IsSet(MSG_OPEN_FROMS); }
    bool IsSafeFroms() const { return IsSet(MSG_SAFE_FROMS); }
    bool IsFromsChecked() const { return IsSet(MSG_FROMS_CHECKED); }
    bool IsViewed() const { return IsSet(MSG_VIEWED); }
    bool IsInUse() const { return IsSet(MSG_IN_USE); }
    bool IsPartial() const { return IsSet(MSG_PARTIAL); }
    bool IsChanged() const { return IsSet(MSG_CHANGED); }
    bool IsAnnounced() const { return IsSet(MSG_ANNOUNCED); }
    // Whether the folder's status counts (StatusCountsC) hold this
    // message's word.  The folder marks it as it adds the word; from then
    // on every change of the word is told to the folder.
    bool InCounts() const { return inCounts; }
    void SetInCounts(bool on) { inCounts = on; }

    void SetNew() { SetStatus(MSG_NEW); }
    void SetRead() { SetStatus(MSG_READ); }
    void SetDeleted() { SetStatus(MSG_DELETED); }
    void SetSaved() { SetStatus(MSG_SAVED); }
    void SetReplied() { SetStatus(MSG_REPLIED); }
    void SetForwarded() { SetStatus(MSG_FORWARDED); }
    void SetResent() { SetStatus(MSG_RESENT); }
    void SetPrinted() { SetStatus(MSG_PRINTED); }
    void SetFiltered() { SetStatus(MSG_FILTERED); }
    void SetMime() { SetStatus(MSG_MIME); }
    void SetViewed() { SetStatus(MSG_VIEWED); }
    void SetPartial() { SetStatus(MSG_PARTIAL); }
    void SetChanged() { SetStatus(MSG_CHANGED); }
    void SetAnnounced() { SetStatus(MSG_ANNOUNCED); }
    void ClearNew() { ClearStatus(MSG_NEW); }
    void ClearRead() { ClearStatus(MSG_READ); }
    void ClearDeleted() { ClearStatus(MSG_DELETED); }
    void ClearSaved() { ClearStatus(MSG_SAVED); }
    void ClearReplied() { ClearStatus(MSG_REPLIED); }
    void ClearForwarded() { ClearStatus(MSG_FORWARDED); }
    void ClearResent() { ClearStatus(MSG_RESENT); }
    void ClearPrinted() { ClearStatus(MSG_PRINTED); }
    void ClearFiltered() { ClearStatus(MSG_FILTERED); }
    void ClearMime() { ClearStatus(MSG_MIME); }
    void ClearViewed() { ClearStatus(MSG_VIEWED); }
    void ClearPartial() { ClearStatus(MSG_PARTIAL); }
    void ClearChanged() { ClearStatus(MSG_CHANGED); }

    bool IsMhMsg() const { return type == MH_MSG; }
    bool IsUnixMsg() const { return type == UNIX_MSG; }
    bool IsMmdfMsg() const { return type == MMDF_MSG; }
    bool IsImapMsg() const { return type == IMAP_MSG; }
    bool IsFileMsg() const { return type == FILE_MSG; }

    // ---- The message's place and its row.
    // Stores the number and refreshes the summary row.
    void SetNumber(int n);
    // Makes the summary row once, when there is a main window.
    void CreateItem();
    // Deletes the summary row (the message leaves its folder's list).
    void DropItem();

    // ---- Headers.
    HeaderC* Headers() const;
    HeaderC* Header(const CharSpanC& name) const;
    HeaderValC* HeaderValue(const CharSpanC& name) const;
    // The Subject value text, or "[No subject]".
    void GetSubject(StringC& out) override;
    HeaderValC* SubjectValue() const;
    // A new address list of that header's value (the caller owns it), or
    // null when the header is absent.
    AddressC* AddressList(const CharSpanC& name) const;
    // Reads and analyses the header block; false when it cannot be read.
    // With KeptHeaders::None (storage that can read its block again) only
    // the lines the analysis takes become header lines, and they go once
    // analysed, as after DropHeaders.
    bool ScanHeaders(FILE* fp, KeptHeaders kept = KeptHeaders::All);
    // The same through the reader of a folder scan, left past the block.
    bool ScanHeaders(MimeLineReaderC& in, KeptHeaders kept);
    // Takes status and body counts from the message's index line (with
    // record, a record, whose id ends at its first tab).  False, leaving the
    // message as it was, when the line is missing, unreadable or for
    // another message.  A status word that a record's hash does not cover
    // is taken without its Deleted bit (damage alone never deletes a
    // message).  *stale, when given, is set when the record wants writing
    // anew: its hash leaves out its counts, or it no longer says what the
    // message holds (the file was changed around it).
    bool ReadIndexEntry(FILE* index, bool record = false, bool* stale = nullptr);
    // What the message's index record holds; a record of a message that
    // no folder file holds is marked foreign.
    virtual void FillIndexRecord(IndexRecordC& record);
    // Drops body counts that an index line gave but the storage does not
    // bear out: the next use measures the body again.
    void ForgetBodyCounts();
    // The value of the first rule one of whose patterns occurs in a header
    // line, or null.
    const StringC* MatchRule(RuleDictC& rules) const;
    // Expands %-variables in place: "%%", %fromname, %fromaddr and header
    // names.  With enriched, every "<" of an inserted value is doubled.
    void ReplaceVars(StringC& text, bool enriched = true) const;
    StringC Attribution() const;
    StringC BeginForward() const;
    // For plain text: the default end line begins with "<<<<<", which as
    // enriched text would lose characters and open a command.
    StringC EndForward() const;
    // The status column text, such as "*MN>".
    void StatusLetters(StringC& out) const;
    void Print(std::ostream& out) const;

    // ---- Body and writing.
    // The body scan of the file-based classes.  extentBytes and extentLines
    // are the body's extent as the storage knows it (-1: unknown); a scan
    // that fails or stops short leaves the counts at that extent, so a
    // broken message keeps its place in its folder.
    bool ScanBody(FILE* fp, long extentBytes = -1, long extentLines = -1);
    long BodyBytes();
    // The bytes the stored body holds, which a Content-Length line counts:
    // an external body's own header block is part of them, though not of
    // the body part.  -1 while unknown.
    long StoredBodyBytes();
    // Where the stored body begins: an external body's header block first.
    long StoredBodyOffset() const;
    long BodyLines();
    MsgPartC* Body() override;
    bool FirstFaultNotice() override;
    MsgPartC* FindPart(const CharSpanC& number);
    long HeaderOffset() const;
    long HeaderBytes() const;
    long HeaderLines() const;
    long BodyOffset() const;
    bool GetHeaderText(FILE* fp, StringC& out);
    bool GetBodyFrom(FILE* fp, StringC& out);
    // The header block then (withBody) the body.  Virtual for storage that
    // must make sure its counts still fit the bytes before writing them.
    virtual bool Write(FILE* out, bool withHeaders, bool allHeaders, bool statusLine, bool addBlank,
                       bool escapeFroms, bool withBody = true);
    // The whole message, with the switches named.
    bool Write(FILE* out, MsgHeaders headers, StatusLine status, BlankAfter blank, FromLines froms)
    {
        return Write(out, headers != MsgHeaders::None, headers == MsgHeaders::All,
                     status == StatusLine::Add, blank == BlankAfter::Add,
                     froms == FromLines::Escape);
    }
    bool AppendToFile(const char* fileName, bool withHeaders, bool allHeaders, bool statusLine,
                      bool addBlank, bool escapeFroms);
    bool AppendHeadersToFile(const char* fileName, bool allHeaders, bool statusLine);
    // Without endBlank, or for a block that had none, the empty line
    // after the header lines is left out.  A block with CR LF line ends
    // that the write would not change but by a status line goes out as its
    // bytes stand.
    bool WriteHeaders(FILE* out, bool allHeaders, bool statusLine, bool endBlank = true);
    // The same with the switches named; headers is All or Displayed.
    bool WriteHeaders(FILE* out, MsgHeaders headers, StatusLine status,
                      BlankAfter blank = BlankAfter::Add)
    {
        return WriteHeaders(out, headers == MsgHeaders::All, status == StatusLine::Add,
                            blank == BlankAfter::Add);
    }
    bool AppendBodyToFile(const char* fileName, bool addBlank, bool escapeFroms);
    // The length a Content-Length line states (its raw text), as a write
    // of the header lines compares it with the body's bytes.
    static long StatedLength(const CharSpanC& raw);
    // False, with errno set, when in's file holds less than the whole body.
    bool CopyBody(FILE* in, FILE* out, bool addBlank, bool escapeFroms);
    // The bytes the message takes written with all headers and a status line.
    long SavedSize();
    // Moves the part offsets to where the last write put the message.
    void UpdateOffsets();

    // ---- Plain accessors.
    // The Message-Id value; null data when the message has none.
    CharSpanC Id() const { return texts.Get(MsgTextsC::ID); }
    int Number() const override { return number; }
    bool IsImap() const override { return type == IMAP_MSG; }
    // A list taken from an index record is made when first asked for.
    AddressC* From() const
    {
        if (storedFrom)
            MakeStoredFrom();
        return from;
    }
    // The From list's fields as its index record stored them
    // (IndexRecordC::ReadFrom reads them), while From has not made the list
    // from them; false when the list is made or there is none.
    bool StoredFrom(CharSpanC& fields) const
    {
        if (!storedFrom)
            return false;
        fields = CharSpanC(storedFrom, storedFromLength);
        return true;
    }
    // The first address of a From list as the list shows it: the decoded
    // text of its name (empty without one) and its address proper.
    struct SenderC {
        StringC name;
        StringC address;
    };
    // The first From address, the list made or still stored: a stored list
    // is read from its fields, the list not made: a folder's rows show it.
    // False, out unspecified, when the list has no address.
    bool FirstSender(SenderC& out) const;
    // The same of a list's first element; false for no list or an empty
    // first address.
    static bool FirstAddress(const AddressC* list, SenderC& out);
    // The other address lists are parsed from the header lines when first
    // asked for: few messages of a large folder ever need them.
    AddressC* To() const;
    AddressC* Cc() const;
    AddressC* ReplyTo() const;
    AddressC* ReturnPath() const;
    AddressC* Sender() const;
    const char* ThreadKey() const { return texts.Get(MsgTextsC::THREAD_KEY).data; }
    time_t Date() const { return date; }
    MsgPartC* RootPart() const;
    FolderC* Folder() const { return folder ? folder->AsFolder() : nullptr; }
    VItemC* Item() const { return msgItem; }
    long IndexOffset() const { return indexOffset; }
    int StorageType() const { return type; }
    bool BodyKnown() const { return bodyKnown; }
    // Whether the header lines are let go for now (see DropHeaders).
    bool HeadersDropped() const { return headersDropped; }
    // Whether the root part is in memory now (see RootC).
    bool RootHeld() const { return body.IfHeld() != nullptr; }
    // For storage that can read them again: finds the body's extent
    // without building its parts (false when the storage cannot be read),
    // and lets the header lines go once the list has what it needs.
    // Messages of other storage keep both as they are.
    // in, when given, is the reader of the folder scan that read the
    // header block; the body is measured through it.
    virtual bool MeasureBody(MimeLineReaderC* = nullptr) { return true; }
    virtual void LetHeadersGo() {}
    // Builds the root part again after it was let go (see RootC); the
    // base never lets it go and makes an empty one.
    virtual void BuildRootPart();

    // For a search of a message whose root part is let go, without
    // building it: out gets the header block's bytes as stored, then with
    // withBody the body's text as GetBodyText gives it ("From " lines
    // checked and unescaped alike); block and text are where they lie in
    // out.  out is empty, or holds the block as a call without the body
    // left it: only what follows is read then.  False when the root part
    // is held or the storage cannot serve; the base never can.
    virtual bool ReadSearchTexts(StringC& out, bool withBody, CharSpanC& block, CharSpanC& text);
    // Whether the header lines hold one that the stored block does not.
    virtual bool AddsHeaderLines() const { return false; }

protected:
    // A message whose root part is let go from the start: one made from
    // its index record needs none until it is used.
    struct RootLetGoT {};
    MsgC(MsgOwnerC* folder, RootLetGoT);

    // The message's root part, held only while it is wanted.  Storage that
    // can read its header block again lets the part go once a folder scan
    // has what the list shows, and the first use afterwards (through -> or
    // as a pointer) has the message build it again from the file: a large
    // folder then holds a few dozen bytes per message instead of a part.
    class RootC {
    public:
        RootC(MsgC* message, std::unique_ptr<MsgPartC> root) : owner(message), part(std::move(root))
        {
        }
        RootC(const RootC&) = delete;
        RootC& operator=(const RootC&) = delete;

        MsgPartC* operator->() const { return Get(); }
        operator MsgPartC*() const { return Get(); }
        // The part, built first when it was let go.
        MsgPartC* Get() const { return part ? part.get() : Build(); }
        // The part when it is held, else null; builds nothing.
        MsgPartC* IfHeld() const { return part.get(); }
        void Hold(std::unique_ptr<MsgPartC> built) { part = std::move(built); }
        void LetGo() { part.reset(); }

    private:
        MsgPartC* Build() const;

        MsgC* owner;
        std::unique_ptr<MsgPartC> part;
    };

    // Lets the header lines go after the scan; what the list shows (the
    // From list, the subject, the date and its text, the id, the thread
    // key, the status) stays.  Every query of the lines, the part tree or a write
    // reads them again first (ReadHeadersAgain).  Only for storage that can
    // read its header block again.
    void DropHeaders();
    // The same without the check that there is anything to drop.
    void ForgetHeaderLines();
    void ForgetTakenLines();
    TextPoolC& ListPool() const;
    // Whether there is a From list, made or still stored.
    bool HasFrom() const { return from || storedFrom; }
    void KeepDroppedSubject(const CharSpanC& subject);
    void KeepDroppedDate(const CharSpanC& dateText);
    // Reads the dropped header lines again into the root part; nothing in
    // the base, whose lines are never dropped.
    virtual void ReadHeadersAgain();
    // Reads dropped header lines again, once, before they are used.
    void NeedHeaders() const;
    // The address lists but From as the header lines give them.
    void ParseAddressLists() const;

    // Where the message lies while its root part is let go: what the part
    // held of it, so the list, the index file and a save need no part.
    struct ExtentT {
        long headerOffset = 0;
        long headerBytes = -1;
        long headerLines = -1;
        long bodyOffset = -1;
        long bodyBytes = -1;
        long bodyLines = -1;
        bool externalHeaders = false;
        bool externalBody = false;
    };
    // Keeps the root part's extent and lets the part go.
    void LetRootGo();
    // The one place the status word changes: the folder of a message its
    // counts hold hears the word before and after.
    void StoreStatus(uint32_t now);
    // Takes the status and the body counts an index entry gives.
    void TakeIndexCounts(uint32_t newStatus, long bytes, long lines);
    // Becomes what a lean header scan and LetRootGo would have made of the
    // header block that record was written from: the root part goes, the
    // header lines are dropped, and the first use reads them again.
    void TakeIndexRecord(const IndexRecordC& record);
    // Gives a root part built again the extent the list knew.
    void RestoreExtent(MsgPartC& root) const;

    // The flags and the four-byte fields first, side by side: a large
    // folder holds an object for every message, and the gaps between
    // fields of unlike sizes cost some 30 bytes each.
    bool inHeaderScan = false;

private:
    // See InCounts; beside inHeaderScan, where it costs no room.
    bool inCounts = false;
    // See FirstFaultNotice.
    bool faultNoticed = false;

protected:
    bool bodyKnown = false;
    bool bodyScanFailed = false;  // the body scan failed once (broken MIME)
    mutable bool addressListsParsed = false;
    mutable bool headersDropped = false;
    // The last save wrote the header block's first bytes, those a file
    // folder's sample of it covers, as they were stored.
    bool startWrittenAsStored = false;
    int number = 0;
    // The length of storedFrom, below.
    mutable unsigned storedFromLength = 0;
    time_t date = 0;
    RootC body;
    ExtentT extent;
    mutable AddressC* from = nullptr;
    // The From list as its index record stored it (IndexRecordC::
    // fromFields), kept in the folder's pool until From makes the list;
    // null when there is none to make.
    mutable const char* storedFrom = nullptr;
    // The address lists but From, made together when first asked for
    // (ParseAddressLists) and null until then: few messages of a large
    // folder are asked for them, and five pointers cost 32 bytes more than one.
    struct OtherListsC {
        OtherListsC() = default;
        OtherListsC(const OtherListsC&) = delete;
        OtherListsC& operator=(const OtherListsC&) = delete;
        ~OtherListsC();
        AddressC* to = nullptr;
        AddressC* cc = nullptr;
        AddressC* replyTo = nullptr;
        AddressC* returnPath = nullptr;
        AddressC* sender = nullptr;
    };
    mutable std::unique_ptr<OtherListsC> otherLists;
    // The subject text while the header lines are dropped, and the Date
    // text (null: there is none), kept in the folder's pool.
    const char* droppedSubject = nullptr;
    const char* droppedDate = nullptr;
    unsigned droppedSubjectLength = 0;
    unsigned droppedDateLength = 0;
    // The id, the thread key (none: no Subject line gave one) and the
    // separator line of storage whose messages keep one.
    MsgTextsC texts;
    MsgOwnerC* folder;
    VItemC* msgItem = nullptr;
    int type = FILE_MSG;

private:
    // Changed only through StoreStatus.
    uint32_t status = MSG_NEW;
    // Where the message's entry stands in the index file, -1 when it has
    // none.  Only the index sets it, so that every reset of an entry goes
    // through FolderIndexC::DropEntry, which also forgets the index's
    // hint that the messages below a point all have entries.
    long indexOffset = -1;
    void SetIndexOffset(long offset) { indexOffset = offset; }
    friend class FolderIndexC;
    friend RecordedMessagesC TakeRecordedMessages(IndexedFolderC&, int, long, StampFit, off_t);
    friend struct MsgIndexPlaceTestHookC;

protected:
    long writtenHeaderOffset = 0;
    long writtenBodyOffset = 0;

private:
    // What ScanHeaders draws from the lines it read (read tells whether
    // the block could be read); returns read.
    bool AnalyseHeaders(bool read, KeptHeaders kept);
    void AnalyseHeader(HeaderC* header);
    void AnalyseLine(const CharSpanC& key, const CharSpanC& line, const HeaderC* header);
    void BeginHeaderScan(KeptHeaders kept);
    static void TakeHeaderLine(MsgPartOwnerC* owner, const CharSpanC& name, const CharSpanC& text);
    void MakeThreadKey(const StringC& subject);
    void NotifyIndex(bool notify);
    void MakeStoredFrom() const;
    bool RecordReads(const CharSpanC& line);
    // Writes the stored block as WriteHeaders describes, when it has CR LF
    // line ends and its lines are the ones held; written tells whether it
    // did.  False on a write error.
    bool WriteCrLfBlock(FILE* out, bool statusLine, bool endBlank, bool& written);
};

// The Subject reduced for threading: reply prefixes ("Re:", "Re[2]:",
// "RE(3):"), "fwd:" and "(fwd)" removed from both ends, blanks trimmed.
StringC SubjectThreadKey(const StringC& subject);

#endif
