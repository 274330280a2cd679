/*
 * Rewrites one message taken from a mailbox file, turning parts that follow lines of hyphens into
 * a MIME multipart message. The byte range is first copied to a temporary file, so the end of the
 * message is also the end of the input, and ReadLine then hands out pieces of lines through the
 * shared state in conv. ConvertMessage writes the new headers and calls ConvertPart at a
 * separator; that converts the part's headers and leaves the content to CopyContent or
 * DecodeUuencoded. Counts that don't fit only set the suspect mark, while the failed mark stops
 * the conversion.
 */
#include "content/Sun2Mime.h"

#include "content/Base64Coder.h"
#include "content/UuencodeCoder.h"
#include "foundation/MessageReporterC.h"
#include "foundation/MimeLineReaderC.h"
#include "foundation/StringC.h"
#include "foundation/TempFile.h"
#include "foundation/Trace.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr size_t LINE_SIZE = 2048;
// Matched as a prefix, so a line of more than ten hyphens is a separator too.
const char SEPARATOR[] = "----------";
const char STARS[] =
    "******************************************************************************\n";
const char NOTE[] =
    "*** NOTE: Inconsistent content-length info makes the conversion suspect... ***\n";
static_assert(sizeof STARS == sizeof NOTE, "the note is written over the line of stars");

// The converter's state: the streams, the piece just read (which may be
// pushed back once), the counts of the part being copied and the marks.
// A line longer than a piece arrives in pieces; only a piece that starts a
// line can be a separator, a header or a blank line.
struct ConverterT {
    // Not owned: it points to a local of sun2mime and is of no use once that has returned.
    MimeLineReaderC* in = nullptr;
    FILE* out = nullptr;
    const char* boundary = "";
    // One byte more than a piece, for the NUL that ReadLine adds so that the string functions stop
    // there.
    char line[MimeLineReaderC::PIECE_SIZE + 1];
    unsigned length = 0;
    bool lineStart = true;
    // Where the piece starts in the input, kept so that CopyContent can seek back to a separator.
    long pieceStart = 0;
    bool pushed = false;
    bool suspect = false;
    bool failed = false;

    // 0 for a type that is missing or not known, otherwise 1 to 7, an index into the table of
    // MimeTypeOf.
    int typeCode = 0;
    char name[256];
    char description[256];
    char encoding[128];
    bool uuencoded = false;
    // What is left to copy by count; 0 or less means there is no usable count. For uuencoded parts
    // ConvertPart takes off what it reads up to the "begin" line.
    long contentLength = 0;
    long contentLines = 0;
};

// One state shared by the functions below and reset at the start of a conversion, so two
// conversions must not overlap.
ConverterT conv;

// Reads the next piece into conv.line; false at the end of the input, the
// last piece kept.
bool ReadLine()
{
    // The piece pushed back still stands in conv.line with its length and marks, so it is handed
    // out again without touching the reader.
    if (conv.pushed) {
        conv.pushed = false;
        return true;
    }
    unsigned n = conv.in->Next();
    if (n == 0)
        return false;
    std::memcpy(conv.line, conv.in->Piece().data, n);
    conv.line[n] = '\0';
    conv.length = n;
    conv.lineStart = conv.in->LineStart();
    conv.pieceStart = conv.in->PieceStart();
    return true;
}

void PushBack()
{
    // Holds only the piece read last; there is no room for a second one.
    conv.pushed = true;
}

bool IsSeparator()
{
    return conv.lineStart && std::strncmp(conv.line, SEPARATOR, sizeof SEPARATOR - 1) == 0;
}

bool IsBlankLine()
{
    // Only a bare LF counts; a line of CR LF is not blank here.
    return conv.lineStart && conv.line[0] == '\n';
}

bool EndsLine()
{
    // False means that the line goes on in the next piece or that the input ended without a line
    // end.
    return conv.length > 0 && conv.line[conv.length - 1] == '\n';
}

bool Begins(const char* text, const char* prefix)
{
    return strncasecmp(text, prefix, std::strlen(prefix)) == 0;
}

// The piece starts a line that begins with prefix, case ignored.
bool LineBegins(const char* prefix)
{
    return conv.lineStart && Begins(conv.line, prefix);
}

// The value after a header name, up to the line end, cut to size.
void TakeValue(const char* prefix, char* value, size_t size)
{
    // The caller must have matched prefix at the start of the piece, or this would point past the
    // text. A value that runs into a further piece is cut at the end of this one.
    const char* start = conv.line + std::strlen(prefix);
    size_t length = std::strcspn(start, "\n");
    if (length >= size)
        length = size - 1;
    std::memcpy(value, start, length);
    value[length] = '\0';
}

void WriteLine(FILE* to)
{
    std::fwrite(conv.line, 1, conv.length, to);
}

// Copies lines up to the next separator, which is pushed back.
void CopyToSeparator(FILE* to)
{
    // The separator is left for the caller's next ReadLine, which is how the loops further up
    // learn that a part begins.
    while (ReadLine()) {
        if (IsSeparator()) {
            Trace(2, "Copying line by line, hit a boundary");
            PushBack();
            return;
        }
        WriteLine(to);
    }
    Trace(2, "Copying line by line, ran out of lines");
}

// Copies the part's content by its counts, then checks that the counts
// ended where the next part begins.
void CopyContent(FILE* to)
{
    Trace(1, "Copying a body part, len= %li, lines= %li", conv.contentLength, conv.contentLines);
    // The line count wins when both counts are given; the byte count is used only without it.
    bool byLines = conv.contentLines > 0;
    bool sawSeparator = false;
    long separatorAt = -1;
    if (byLines) {
        // n counts line ends and not pieces, so a long line that arrives in three pieces still
        // counts once.
        for (long n = 0; n < conv.contentLines;) {
            // ReadLine keeps the last piece on failure, so EndsLine still tells how the input
            // ended. With a count of 3 and the input "a", "b", "c" without a final line end, n is
            // 2 here and the count is taken as met.
            if (!ReadLine()) {
                // A last line without its line end still counts.
                if (!EndsLine() && n + 1 == conv.contentLines)
                    break;
                Trace(2, "Ran out of lines...");
                conv.suspect = true;
                return;
            }
            // Content may hold a line of hyphens of its own, so copying goes on. The first such
            // place is only remembered, in case the count turns out to be wrong.
            if (IsSeparator() && !sawSeparator) {
                Trace(2, "Saw a boundary while copying...");
                sawSeparator = true;
                separatorAt = conv.pieceStart;
            }
            WriteLine(to);
            if (EndsLine())
                n++;
        }
    } else if (conv.contentLength > 0) {
        size_t want = static_cast<size_t>(conv.contentLength);
        char* block = static_cast<char*>(std::malloc(want));
        if (!block) {
            Trace(1, "malloc failed, size = %li, copy line by line instead.", conv.contentLength);
            CopyToSeparator(to);
            return;
        }
        size_t have = 0;
        // A piece pushed back has already left the reader, so it must go into the block before
        // more is read.
        if (conv.pushed) {
            size_t length = conv.length;
            if (length > want)
                length = want;
            std::memcpy(block, conv.line, length);
            have = length;
            conv.pushed = false;
        }
        while (have < want) {
            // The limit passed on is the room left in the block; a longer piece would overrun it.
            unsigned n = conv.in->Next(static_cast<long>(want - have));
            if (n == 0)
                break;
            std::memcpy(block + have, conv.in->Piece().data, n);
            have += n;
        }
        // Looks at any offset and not just at line starts. The result matters only if no separator
        // follows the counted bytes. With 12 bytes read, the offsets 0, 1 and 2 are tried.
        for (size_t i = 0; i + sizeof SEPARATOR - 1 <= have && !sawSeparator; i++)
            sawSeparator = std::memcmp(block + i, SEPARATOR, sizeof SEPARATOR - 1) == 0;
        std::fwrite(block, 1, have, to);
        std::free(block);
    } else {
        // Without a count the next separator is the only sign of where the part ends.
        conv.suspect = true;
        Trace(2, "Copying a part with neither content-len nor lines");
        CopyToSeparator(to);
        return;
    }

    // The counts were right if nothing but blank lines stands before the next separator or the end
    // of the input. Those blank lines are not copied.
    for (;;) {
        if (!ReadLine()) {
            Trace(2, "End of part is also end of message");
            return;
        }
        if (IsBlankLine()) {
            Trace(2, "Skipping blank line at end of part.");
            continue;
        }
        if (IsSeparator()) {
            Trace(2, "%s", byLines ? "Content-lines was correct!" : "Content-length was correct!");
            PushBack();
            return;
        }
        conv.suspect = true;
        if (sawSeparator) {
            // The line count ran past a separator, so reading goes back to the first one seen and
            // the next part starts there.
            if (byLines)
                conv.in->Seek(separatorAt);
            return;
        }
        Trace(2, "Seeking next boundary");
        WriteLine(to);
        CopyToSeparator(to);
    }
}

// Decodes the rest of the part in the program and writes its Base64 form.
// The part's own "begin" line was read before (it gave the name), so the
// data is given one of its own.  Data that is not uuencoded is reported and
// fails the conversion, so the message stays as it was.
void DecodeUuencoded()
{
    char* held = nullptr;
    size_t heldSize = 0;
    // The data is held in memory first, so a flaw is found before any of the Base64 form is
    // written.
    FILE* content = open_memstream(&held, &heldSize);
    if (!content) {
        std::perror("sun2mime: can't hold the attachment");
        conv.failed = true;
        return;
    }
    std::fputs("begin 644 attachment\n", content);
    CopyContent(content);
    // held and heldSize are only sure to be up to date once the stream is closed, and the buffer
    // is then ours to free.
    std::fclose(content);
    StringC decoded, flaw;
    bool ok = UudecodeText(CharSpanC(held, static_cast<unsigned>(heldSize)), decoded, &flaw);
    std::free(held);
    if (!ok) {
        StringC text("Could not decode a uuencoded attachment");
        if (flaw.length) {
            text += ": ";
            text += flaw;
        }
        text += ".\nThe message was not converted.";
        ReportMessage(text.data, ERROR_MESSAGE);
        conv.failed = true;
        return;
    }
    // An empty file leaves an empty part body; fmemopen may refuse a size of 0.
    if (decoded.length == 0)
        return;
    // The stream reads straight from decoded, which must stay unchanged until it is closed.
    FILE* data = fmemopen(decoded.data, decoded.length, "r");
    if (!data || !Base64EncodeStream(data, conv.out, false))
        conv.failed = true;
    if (data)
        std::fclose(data);
}

const char* MimeTypeOf(int code)
{
    static const char* const types[] = {"",
                                        "text/plain",
                                        "application/postscript",
                                        "image/x-xbm",
                                        "image/x-xpm",
                                        "audio/x-adpcm-compress",
                                        "image/gif",
                                        "application/x-frame"};
    // Codes come from DataTypeCode and so never exceed 7, the last index of the table.
    if (code > 0)
        return types[code];
    // Only the last extension counts: "a.xbm.jpg" gives image/jpeg. The tests are for prefixes and
    // ignore case.
    const char* dot = std::strrchr(conv.name, '.');
    if (dot) {
        const char* extension = dot + 1;
        if (Begins(extension, "jpeg") || Begins(extension, "jpg"))
            return "image/jpeg";
        if (Begins(extension, "mpeg") || Begins(extension, "mpg"))
            return "video/mpeg";
        if (Begins(extension, "xbm"))
            return "image/x-xbm";
        if (Begins(extension, "xwd"))
            return "image/x-xwd";
    }
    return "application/octet-stream";
}

int DataTypeCode(const char* value)
{
    // The order must match the table in MimeTypeOf, shifted by one: "xbm-file" has index 2, gives
    // code 3 and so image/x-xbm. Values are compared as prefixes, so anything that begins with
    // "text" gives 1.
    static const char* const names[] = {
        "text",       "postscript-file", "xbm-file",           "xpm-file",
        "audio-file", "gif-file",        "framemaker-document"};
    for (int i = 0; i < 7; i++)
        if (Begins(value, names[i]))
            return i + 1;
    return 0;
}

// A name as a MIME quoted string: quotes and backslashes escaped.
void WriteQuoted(const char* text)
{
    std::fputc('"', conv.out);
    for (const char* p = text; *p; p++) {
        if (*p == '"' || *p == '\\')
            std::fputc('\\', conv.out);
        std::fputc(*p, conv.out);
    }
    std::fputc('"', conv.out);
}

void ConvertPart()
{
    // Cleared for a new part, so that a header it lacks doesn't take its value from the part
    // before.
    conv.typeCode = 0;
    conv.name[0] = conv.description[0] = conv.encoding[0] = '\0';
    conv.uuencoded = false;
    conv.contentLength = conv.contentLines = 0;
    Trace(2, "Looking for body part headers...");

    // The later pieces of a long line go where its start went: out with a
    // line passed through, nowhere with one whose value was taken.
    bool passing = false;
    while (ReadLine() && !IsBlankLine()) {
        if (!conv.lineStart) {
            if (passing)
                WriteLine(conv.out);
            continue;
        }
        passing = false;
        // Type, description, name and line count are taken out here, as the MIME headers below or
        // the copying make use of them. Other lines, the encoding and byte count among them, are
        // also passed through.
        if (Begins(conv.line, "X-Sun-Data-Type: ")) {
            char value[128];
            TakeValue("X-Sun-Data-Type: ", value, sizeof value);
            conv.typeCode = DataTypeCode(value);
            Trace(2, "Data type header found, type = %i", conv.typeCode);
        } else if (Begins(conv.line, "X-Sun-Data-Description: ")) {
            TakeValue("X-Sun-Data-Description: ", conv.description, sizeof conv.description);
            Trace(2, "Description: %s", conv.description);
        } else if (Begins(conv.line, "X-Sun-Data-Name: ")) {
            TakeValue("X-Sun-Data-Name: ", conv.name, sizeof conv.name);
            Trace(2, "Data name: %s", conv.name);
        } else if (Begins(conv.line, "X-Sun-Content-Lines: ")) {
            // 21 is the length of the prefix. Text that is not a number gives 0, which CopyContent
            // takes as no count.
            conv.contentLines = std::atol(conv.line + 21);
            Trace(2, "Content lines: %li", conv.contentLines);
        } else {
            if (Begins(conv.line, "X-Sun-Encoding-Info: ")) {
                TakeValue("X-Sun-Encoding-Info: ", conv.encoding, sizeof conv.encoding);
                // The encoding may be a list such as "compress, uuencode". Only the first item and
                // the one after the first comma are looked at; stepping over a blank makes comma +
                // 1 the start of that second item either way.
                const char* comma = std::strchr(conv.encoding, ',');
                if (comma && comma[1] == ' ')
                    comma++;
                conv.uuencoded = Begins(conv.encoding, "uuencode") ||
                                 (comma && Begins(comma + 1, "uuencode"));
                Trace(2, "Transfer encoding: %s uuencode = %i", conv.encoding, conv.uuencoded);
            } else if (Begins(conv.line, "X-Sun-Content-Length: ")) {
                conv.contentLength = std::atol(conv.line + 22);
                Trace(2, "Content length: %li", conv.contentLength);
            }
            WriteLine(conv.out);
            passing = true;
        }
    }
    Trace(2, "End of body part headers.");
    // The part is written out again as Base64, so the new header must name that and not the
    // encoding read.
    if (conv.uuencoded)
        std::strcpy(conv.encoding, "base64");

    // The "begin" line must be found before the MIME headers are written, because they carry the
    // file name it gives. Lines read on the way are taken off both counts, so CopyContent gets the
    // counts of what follows. With "begin 644 a.gif" and its line end, 16 bytes, a length of 500
    // becomes 484 and 12 lines become 11.
    if (conv.uuencoded) {
        while (ReadLine()) {
            // No "begin" line in this part: the separator goes back, so that the next part is not
            // swallowed.
            if (IsSeparator()) {
                PushBack();
                break;
            }
            long length = static_cast<long>(conv.length);
            if (length > conv.contentLength) {
                Trace(2, "NEGATIVE content length!");
                conv.contentLength = 0;
            } else {
                conv.contentLength -= length;
            }
            // A further piece of a long line takes off bytes but no line.
            if (!conv.lineStart)
                continue;
            if (conv.contentLines < 1) {
                Trace(2, "NEGATIVE content lines!");
                conv.contentLines = 0;
            } else {
                conv.contentLines--;
            }
            if (LineBegins("begin ")) {
                // Looks for the blank after the mode; what follows it up to the line end is the
                // name, blanks included. It replaces a name from the part's headers.
                const char* second = std::strchr(conv.line + 6, ' ');
                if (second) {
                    std::strncpy(conv.name, second + 1, sizeof conv.name - 1);
                    // strncpy adds no NUL when the name fills the array.
                    conv.name[sizeof conv.name - 1] = '\0';
                    conv.name[std::strcspn(conv.name, "\n")] = '\0';
                }
                Trace(2, "BEGIN line found, name = %s", conv.name);
                break;
            }
        }
    }

    // A part that is neither of a known type nor uuencoded goes out as plain text, with its name
    // in the disposition. An unknown type with uuencoded data is judged by the extension of the
    // name instead.
    if (conv.typeCode == 0 && !conv.uuencoded) {
        std::fprintf(conv.out, "Content-Type: %s\n", "text/plain");
        std::fputs("Content-Disposition: attachment; filename=", conv.out);
        WriteQuoted(conv.name);
    } else {
        std::fprintf(conv.out, "Content-Type: %s; name=", MimeTypeOf(conv.typeCode));
        WriteQuoted(conv.name);
    }
    std::fprintf(conv.out, "\nContent-Description: %s\n", conv.description);
    if (conv.encoding[0])
        std::fprintf(conv.out, "Content-Transfer-Encoding: %s\n", conv.encoding);
    // The blank line that ends the part's headers; nothing but content may follow it.
    std::fputc('\n', conv.out);

    if (conv.uuencoded)
        DecodeUuencoded();
    else
        CopyContent(conv.out);
    // The boundary line written next must start a line, even if the content had no line end of its
    // own.
    std::fputc('\n', conv.out);
}

void ConvertMessage()
{
    Trace(1, "Found a message with one or more Sun attachments");
    // Stands in for the marking Content-Type line, which the caller has read but not written. The
    // remaining headers follow up to and including their blank line.
    std::fprintf(conv.out, "Mime-Version: 1.0\nContent-Type: multipart/mixed;\n\tboundary=\"%s\"\n",
                 conv.boundary);
    while (ReadLine()) {
        WriteLine(conv.out);
        if (IsBlankLine())
            break;
    }
    std::fprintf(conv.out,
                 "--%s\nContent-Type: text/plain\nContent-Description: conversion information\n\n",
                 conv.boundary);
    std::fputs(STARS, conv.out);
    std::fputs("*** This message was converted from Sun mailtool format to MIME by Quorvel ***\n",
               conv.out);
    // The second line of stars starts here. It can be overwritten by the note later, when the
    // parts have shown whether their counts were right, as both texts have the same length.
    long mark = std::ftell(conv.out);
    std::fputs(STARS, conv.out);
    std::fputc('\n', conv.out);

    // ConvertPart returns with the next separator pushed back, so this loop meets it as a fresh
    // line. Text before the first separator joins the information part.
    while (ReadLine() && !conv.failed) {
        if (IsSeparator()) {
            std::fprintf(conv.out, "--%s\n", conv.boundary);
            Trace(1, "Found a body part to convert");
            ConvertPart();
        } else {
            WriteLine(conv.out);
        }
    }
    std::fprintf(conv.out, "--%s--\n\n", conv.boundary);
    if (conv.suspect && mark >= 0) {
        // ftell gives -1 on an output that can't seek, and the note is then left out. Otherwise
        // the position returns to the end, so that later writes don't land on the message.
        long end = std::ftell(conv.out);
        std::fseek(conv.out, mark, SEEK_SET);
        std::fputs(NOTE, conv.out);
        std::fseek(conv.out, end, SEEK_SET);
    }
}

void OpenFailure(const char* inputName, const char* what)
{
    std::fprintf(stderr, "sun2mime: Message file: %s ", inputName);
    std::perror(what);
}

}  // namespace


int sun2mime(const char* inputName, long offset, long length, const char* outputName,
             const char* boundary)
{
    Trace(1, "sun2mime called, offset = %li, length = %li", offset, length);
    FILE* input = std::fopen(inputName, "r");
    if (!input) {
        OpenFailure(inputName, "Can't open for reading");
        return 1;
    }
    if (length < 1) {
        struct stat info;
        if (fstat(fileno(input), &info) != 0) {
            OpenFailure(inputName, "Can't stat to find size");
            std::fclose(input);
            return 1;
        }
        // May reach past the end when offset is not 0; the copy loop stops at the end of the file.
        length = static_cast<long>(info.st_size);
    }
    std::fseek(input, offset, SEEK_SET);
    if (Tracing(2)) {
        char line[LINE_SIZE];
        if (std::fgets(line, sizeof line, input))
            Trace(2, "First line:\n%s", line);
        std::fseek(input, offset + length, SEEK_SET);
        if (std::fgets(line, sizeof line, input))
            Trace(2, "First line of next msg:\n%s", line);
        else
            Trace(2, "No data past end");
        // Tracing has moved the position, and the copy below must start at offset.
        std::fseek(input, offset, SEEK_SET);
    }

    StringC tempName;
    FILE* temp = OpenTempFile(tempName, "", nullptr, "w+");
    if (!temp) {
        std::perror("sun2mime: can't create temp file ");
        std::fclose(input);
        return 1;
    }
    char block[LINE_SIZE];
    // A length of 5000 is read as 2048, 2048 and 904 bytes. The last request is cut to what is
    // left, so nothing of the next message gets in.
    for (long left = length; left > 0;) {
        size_t want = left < static_cast<long>(sizeof block) ? static_cast<size_t>(left)
                                                             : sizeof block;
        size_t got = std::fread(block, 1, want, input);
        if (got == 0)
            break;
        if (std::fwrite(block, 1, got, temp) != got)
            std::fprintf(stderr, "sun2mime: WARNING: problem extracting msg\n");
        left -= static_cast<long>(got);
    }
    std::fclose(input);
    // The stream was written and is now read, which needs a repositioning in between.
    std::rewind(temp);

    FILE* output = std::fopen(outputName, "w");
    if (!output) {
        std::perror("sun2mime: can't create temp file ");
        std::fclose(temp);
        unlink(tempName.data);
        return 1;
    }
    MimeLineReaderC reader(temp);
    // Drops counts, marks and a pushed piece left by an earlier call. The boundary is kept as a
    // pointer and must last until the return.
    conv = ConverterT();
    conv.in = &reader;
    conv.out = output;
    conv.boundary = boundary;
    Trace(2, "Looking for a Sun attachment");

    bool countLine = false;
    while (ReadLine()) {
        if (IsBlankLine()) {
            WriteLine(output);
            break;
        }
        // Only the headers are searched, as a blank line ends this loop first. ConvertMessage
        // reads to the end of the input unless it fails.
        if (LineBegins("Content-Type: X-sun-attachment")) {
            ConvertMessage();
            break;
        }
        // A count line is dropped whole, the rest of a long one too.
        if (conv.lineStart)
            countLine = LineBegins("Content-Length: ") || LineBegins("Content-Lines: ") ||
                        LineBegins("X-Lines: ");
        if (!countLine)
            WriteLine(output);
    }
    // Copies the body of a message without the marking header; after a full conversion there is
    // nothing left to read.
    while (!conv.failed && ReadLine())
        WriteLine(output);
    // Asked before the stream is closed, as it can't be asked afterwards. Closing writes out what
    // is still buffered and so can fail by itself.
    bool written = !std::ferror(output);
    std::fclose(temp);
    unlink(tempName.data);
    if (std::fclose(output) != 0)
        written = false;
    if (!written)
        std::perror("sun2mime: can't write the output ");
    return conv.failed || !written ? 1 : 0;
}
