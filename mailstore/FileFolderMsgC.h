// The base of the messages that live inside a single-file folder: the
// header block, the body and the parts are read through the folder's
// positioned reader, which checks before each use that the message still
// stands where it was read.
#ifndef QRV_MAILSTORE_FILEFOLDERMSGC_H
#define QRV_MAILSTORE_FILEFOLDERMSGC_H

#include "mailstore/MsgC.h"

#include <cstdint>

class FileFolderC;
class RangeWriterC;

class FileFolderMsgC : public MsgC {
public:
    // The message's header block starts at headerOffset of the folder file.
    FileFolderMsgC(FileFolderC* folder, int number, long headerOffset);
    // The message of the index record, which the subclass takes
    // (TakeRecord): its root part is built only when it is used.
    FileFolderMsgC(FileFolderC* folder, int number, const IndexRecordC& record);
    // The message as one of a single-file folder's own, or null when its
    // storage is another.
    static FileFolderMsgC* Of(MsgC* message);

    bool ScanBody() override;
    bool GetPartText(MsgPartC* part, StringC& out, bool headers, bool externalHeaders,
                     bool body) override;
    bool GetPartTextHeld(MsgPartC* part, StringC& out, bool headers, bool externalHeaders,
                         bool body) override;
    bool GetPartData(MsgPartC* part, StringC& out) override;
    bool GetPartDataHeld(MsgPartC* part, StringC& out) override;
    bool GetHeaderBlock(StringC& out) override;
    bool GetHeaderBlockHeld(StringC& out) override;
    bool WriteBody(FILE* out, bool addBlank, bool escapeFroms) override;
    // Records what the body text tells about its "From " lines; nothing
    // here (only the "From "-separated format cares).
    virtual void CheckFroms(const CharSpanC& bodyText);

    // Copies the header block and the body to out as they stand in the
    // folder file, when writing the block line by line with a status line
    // (MsgC::WriteHeaders) and then the body would give the same bytes
    // (but for a status line added at the block's end): the lines are not
    // held in memory, where they could have changed; no status line is to
    // be moved or changed; a Content-Length line
    // states the body's size; an empty line ends the block; the body is no external body.  before,
    // the message's framing, goes out first, and after follows the body where the file holds it
    // after the body; each as a range of the file where the file holds it there; they go out by the
    // time the folder stream closes. copied tells whether it copied (nothing went out when not);
    // false on a read or write error.
    bool CopyStored(RangeWriterC& out, const CharSpanC& before, const CharSpanC& after,
                    bool& copied);

    // Whether the stored header block ends with its empty line (a block
    // without one runs up to the next message).
    bool HeaderBlockEnded() const override;
    bool BytesStand() override;

    // The body's raw text as stored (">From " lines as they are); false
    // when it cannot be read.
    bool GetStoredBody(StringC& out);

    // Finds the body's extent by the separator test alone, without building
    // the part tree (that waits until the body is read, within this
    // extent); nothing when the extent is known.  False when the file
    // cannot be read.
    bool MeasureBody(MimeLineReaderC* in = nullptr) override;

    // Lets the root part go once the scan has what the list needs, or only
    // its header lines while a part tree, a data file or a reassembly may
    // refer to it; either is read again from the folder file when asked
    // for.
    void LetHeadersGo() override;
    void BuildRootPart() override;
    bool ReadSearchTexts(StringC& out, bool withBody, CharSpanC& block, CharSpanC& text) override;
    // A record of the folder's own storage.
    void FillIndexRecord(IndexRecordC& record) override;
    // The hash of the header block's first bytes (IndexRecordC::
    // HeaderSample), taken from the file when the scan did not take it or
    // the block was written anew; 0 when it cannot be read.
    uint64_t HeaderSample();
    // What the message began with in its folder file when it was read: the
    // separator line before its header block (empty in a format whose
    // separator never differs) and the sample of the block's first bytes
    // (IndexRecordC::HeaderSample), the one taken when the block was read
    // from the file (or the one its index record held).  Never read again
    // from the file: it tells what the file held then.  False when it is
    // not known, or the block is no longer of the size it was taken for.
    bool StartAsRead(CharSpanC& separator, uint64_t& sample) const;
    // Whether the message has a sample at all: one taken from the file
    // once a check failed would be that of whatever stands there now.
    bool SampleTaken() const { return sample.hash != 0; }
    // Takes that start again from the folder file, which a save just wrote.
    void TakeStartAgain();
    // The separator line that opens the message in the file, without its
    // line end; empty in a format whose separator is always the same.
    virtual CharSpanC SeparatorLine() const;
    // Whether the stored body text holds a line the format's body scan
    // would end the body at: a body as read never does.
    bool HoldsSeparator(const CharSpanC& bodyText);

    // The file states (MsgBytesCheckC) in which the folder last found the
    // message's start, and its body, as read; 0: not yet.
    struct BytesCheckedT {
        uint64_t start = 0;
        uint64_t block = 0;
        uint64_t body = 0;
    };
    BytesCheckedT bytesChecked;

protected:
    // The byte every separator line of the format begins with, or -1 when
    // every line must be put to the separator test.  A format that names
    // one has a separator test that ignores whether the line before was
    // empty: the body scan passes over the other lines unseen.
    virtual int SeparatorLead() const;

    // Reads the header block, keeping only the lines the list draws on,
    // through in when given (the folder scan's reader); the subclass
    // constructors call it.
    bool ReadHeaders(MimeLineReaderC* in = nullptr);
    // Takes what the message's index record holds in place of the header
    // block; a record that could not hold it all has the block read.
    void TakeRecord(const IndexRecordC& record);
    // The header lines read again from where the block stands now.
    void ReadHeadersAgain() override;

    FileFolderC* fileFolder;

private:
    // Whether nothing outside the message can hold on to the root part.
    bool RootIsPlain() const;
    bool MeasureWith(MimeLineReaderC& in);

    // The sample of the block's first bytes, as the message's index record
    // holds it: with the block's size, for while the block keeps that size.
    struct HeaderSampleC {
        uint64_t hash = 0;  // 0: none
        long headerBytes = 0;
    };
    // The sample of the block as it stands now, from start, its first got
    // bytes; none when they are fewer than the sample covers.
    HeaderSampleC SampleOf(const char* start, unsigned got) const;
    // Takes the sample from the folder file; none when it cannot be read.
    void ReadSample();
    bool SampleHolds() const { return sample.hash != 0 && sample.headerBytes == HeaderBytes(); }

    HeaderSampleC sample;
};

#endif
