// The input and output of one transfer-encoding coder call, shared by every
// coder: a text span or a file range in, a string or a file out, read and
// written in blocks, with the coders' failure texts shown to the user.
//
// A file input is a name, an optional open stream, a start offset and a
// byte count; a file output is a name and an optional open stream.  Streams
// the caller gives stay open (the name then serves only in messages); files
// opened here are closed by Finish or the destructor.
#ifndef QRV_CONTENT_CODERIOC_H
#define QRV_CONTENT_CODERIOC_H

#include "foundation/CharSpanC.h"
#include "foundation/StringC.h"

#include <sys/types.h>

#include <cstddef>
#include <cstdio>

class CoderIoC {
public:
    // How the short-input text ends: "Expected 1 more byte." or
    // "Expected 2 more bytes. " (the quoted-printable coder's form).
    enum ShortTextT { SHORT_TEXT_COUNTED, SHORT_TEXT_PLURAL };

    // Largest block handed out by NextBlock and largest Room request.
    static constexpr size_t BLOCK_SIZE = 128 * 1024;
    static constexpr size_t ROOM_SIZE = 256 * 1024;

    // coder and action make up the texts: "Base64" and "encoding" give
    // "... for Base64 encoding." and "... while Base64 encoding.".
    CoderIoC(const char* coder, const char* action, ShortTextT shortText);
    ~CoderIoC();
    CoderIoC(const CoderIoC&) = delete;
    CoderIoC& operator=(const CoderIoC&) = delete;

    // Input: the whole span, handed out as one block.
    void InputText(const CharSpanC& text);
    // Input: count bytes from offset of the stream, or of the named file
    // opened here; a count of 0 reads nothing from a given stream and the
    // rest of the file from offset when the file is opened here.  Reports
    // an open or seek failure and returns false.
    bool InputFile(const char* name, FILE* stream, off_t offset, off_t count);
    // Input: the stream from where it stands to its end.
    void InputStream(FILE* stream);

    // Bytes the input holds (a text's length, a file range's count); 0 for a
    // stream read to its end.  Known before the first block.
    size_t InputSize() const;

    // Output: appended to text, written straight into its buffer.  expected
    // is a guess of the output size, used to reserve the string once.
    void OutputText(StringC& text, size_t expected);
    // Output: written to the stream, or to the named file created here
    // (mode "w+").  Reports a create failure and returns false.  A null
    // name is allowed with a stream; texts then speak of the output stream.
    bool OutputFile(const char* name, FILE* stream);

    // The next block of input in block.  keep bytes at the end of the
    // previous block are carried over to the front of the new one, so a
    // coder can wait for more input before deciding on a few bytes.
    // Returns false at the end of the input (or after a read or write
    // failure), block then holding only the kept bytes.
    bool NextBlock(CharSpanC& block, size_t keep = 0);

    // n contiguous bytes of output space (n <= ROOM_SIZE); write into it and
    // hand back the end of what was written to Commit.
    char* Room(size_t n)
    {
        if (roomUsed + n > roomSize)
            MakeRoom(n);
        return room + roomUsed;
    }
    void Commit(const char* end) { roomUsed = end - room; }

    // True once a write failed (already reported); the coder stops.
    bool Failed() const { return failed; }

    // Flushes the output (a given stream too), closes the files opened
    // here and reports an input that ended before its count.  Returns true
    // when every step of the call succeeded.
    bool Finish();

private:
    void Flush();
    void MakeRoom(size_t n);
    void PlaceRoomInText();
    void ReportFile(const char* what, const char* name, const char* stream, int error);

    const char* coder;
    const char* action;
    ShortTextT shortText;

    CharSpanC text;
    bool textInput = false;
    bool textHandedOut = false;
    const char* inName = nullptr;
    FILE* inStream = nullptr;
    bool ownInput = false;
    bool counted = false;
    off_t remaining = 0;
    bool readFailed = false;
    char* inBuffer = nullptr;
    size_t inLength = 0;

    StringC* outText = nullptr;
    const char* outName = nullptr;
    FILE* outStream = nullptr;
    bool ownOutput = false;
    char* room = nullptr;
    size_t roomSize = 0;
    size_t roomUsed = 0;

    bool failed = false;
    bool finished = false;
    bool succeeded = false;
};

#endif
