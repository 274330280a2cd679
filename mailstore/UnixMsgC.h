// A message of a "From "-separated folder file.  It keeps its separator
// line, which a save writes again unchanged; its body ends at the next
// separator line (without the empty line before it); it records once, in
// its status word, whether its body holds unescaped "From " lines that look
// like separators ("open") or escaped ">From " lines ("safe"); and a
// message without a From header gets one from the separator line's sender.
#ifndef QRV_MAILSTORE_UNIXMSGC_H
#define QRV_MAILSTORE_UNIXMSGC_H

#include "mailstore/FileFolderMsgC.h"

class HeaderC;

class UnixMsgC : public FileFolderMsgC {
public:
    // headerOffset is where the header block starts, right after line.
    // in, when given, is the folder scan's reader, which the header block
    // is read through.
    UnixMsgC(FileFolderC* folder, int number, long headerOffset, const CharSpanC& line,
             MimeLineReaderC* in = nullptr);
    // The message the folder's index record describes.
    UnixMsgC(FileFolderC* folder, int number, const IndexRecordC& record);

    PartLineTestFn SeparatorFn() override;
    bool OpenFroms() override;
    bool CheckOpenFroms() override;
    bool SafeFroms() override;
    bool CheckSafeFroms() override;
    bool HasSafeFroms() override;
    // The separator line's newline and the empty line after the body.
    int FramingBytes() override;
    // The sender taken from the separator line when there is no From line.
    bool AddsHeaderLines() const override { return hasEnvelopeFrom; }
    void CheckFroms(const CharSpanC& bodyText) override;
    void FillIndexRecord(IndexRecordC& record) override;

    // Whether the stored body is followed by the empty line of the format
    // (the last message of a file, or one from another writer, may lack it).
    bool FramedByEmptyLine();

    // Writes the header block with a status line as WriteHeaders does,
    // without the From header taken from the separator line (that header
    // is how the folder shows the message, not part of its stored text)
    // and, when the stored block had none, without the empty line after it.
    bool WriteStoredHeaders(FILE* out);

    // The separator line, without its line end.
    CharSpanC FromLine() const { return texts.Get(MsgTextsC::SEPARATOR); }
    CharSpanC SeparatorLine() const override { return FromLine(); }

protected:
    int SeparatorLead() const override;
    void ReadHeadersAgain() override;

private:
    void CheckContentLength();
    // Takes the separator line's sender as the From address of a message
    // without a From header.
    void TakeEnvelopeFrom();
    // Adds the From header line made from the separator line's sender.
    void AddEnvelopeFrom();

    HeaderC* envelopeFrom = nullptr;  // the last header line, when made
    bool hasEnvelopeFrom = false;
};

// The body-scan test that ends a message at the next separator line: a
// line start that begins with "From " and matches FromLinePattern.
bool IsFromSeparator(MsgPartOwnerC* message, const CharSpanC& line, bool previousBlank);

#endif
