/*
 * Moves bytes between a coder and its source and target through one input buffer and one output
 * room. A coder sets one input and one output, then takes blocks from NextBlock, writes through
 * Room and Commit, and asks Finish for the result. Committed bytes wait at the start of the room
 * until Flush writes them to the stream or counts them into the string's length. The first read or
 * write failure is remembered, stops further reading and makes Finish return false.
 */
#include "content/CoderIoC.h"

#include "foundation/LengthLimit.h"
#include "foundation/MessageReporterC.h"

#include <cerrno>
#include <cstring>

// Bytes a kept tail may hold; coders keep at most a few.
static constexpr size_t MAX_KEEP = 64;

CoderIoC::CoderIoC(const char* coderName, const char* actionName, ShortTextT shortForm)
    : coder(coderName), action(actionName), shortText(shortForm)
{
}

CoderIoC::~CoderIoC()
{
    // Finish nulls the streams it closes, so this closes only what a call that stopped early left
    // open.
    if (ownInput && inStream)
        fclose(inStream);
    if (ownOutput && outStream)
        fclose(outStream);
    delete[] inBuffer;
    // With a text output, room points into the caller's string and must not be freed here.
    if (!outText)
        delete[] room;
}

// "Could not <what> file \"name\" for Base64 encoding.\n" and the error
// text; with no name, "Could not <what> <stream> for ...".
void CoderIoC::ReportFile(const char* what, const char* name, const char* stream, int error)
{
    StringC text("Could not ");
    text += what;
    if (name) {
        text += " file \"";
        text += name;
        text += "\"";
    } else {
        text += " ";
        text += stream;
    }
    text += " for ";
    text += coder;
    text += " ";
    text += action;
    text += ".\n";
    text += SystemErrorText(error);
    ReportMessage(text.data, ERROR_MESSAGE);
}

void CoderIoC::InputText(const CharSpanC& span)
{
    text = span;
    textInput = true;
}

bool CoderIoC::InputFile(const char* name, FILE* stream, off_t offset, off_t count)
{
    inName = name;
    counted = true;
    if (stream) {
        inStream = stream;
    } else {
        inStream = fopen(name, "r");
        if (!inStream) {
            ReportFile("open", name, nullptr, errno);
            return false;
        }
        ownInput = true;
        // Blocks go straight into our own buffer.
        setvbuf(inStream, nullptr, _IONBF, 0);
        // A file of 1000 bytes with offset 200 gives a count of 800. When the offset is at or past
        // the end, count stays 0 and nothing is read.
        if (count == 0) {
            if (fseeko(inStream, 0, SEEK_END) == 0) {
                off_t size = ftello(inStream);
                if (size > offset)
                    count = size - offset;
            }
        }
    }
    if (fseeko(inStream, offset, SEEK_SET) != 0) {
        int error = errno;
        StringC text("Could not seek to offset ");
        text += static_cast<long>(offset);
        text += " in input file \"";
        text += name;
        text += "\" for ";
        text += coder;
        text += " ";
        text += action;
        text += ".\n";
        text += SystemErrorText(error);
        ReportMessage(text.data, ERROR_MESSAGE);
        return false;
    }
    remaining = count;
    // The extra MAX_KEEP bytes let a full block follow the longest kept tail.
    inBuffer = new char[BLOCK_SIZE + MAX_KEEP];
    return true;
}

void CoderIoC::InputStream(FILE* stream)
{
    inStream = stream;
    inBuffer = new char[BLOCK_SIZE + MAX_KEEP];
}

size_t CoderIoC::InputSize() const
{
    if (textInput)
        return text.length;
    // NextBlock lowers remaining, so for a file this is the count only until the first block is
    // read.
    return counted && remaining > 0 ? static_cast<size_t>(remaining) : 0;
}

void CoderIoC::OutputText(StringC& string, size_t expected)
{
    outText = &string;
    size_t wanted = string.length + expected;
    // Equality also reserves, because one byte of the capacity goes to the final NUL. An expected
    // size past the text limit is ignored, and the string then grows in MakeRoom.
    if (expected && wanted <= maxTextLength && wanted >= string.capacity)
        string.Reserve(static_cast<unsigned>(wanted), false);
    PlaceRoomInText();
}

// A text output's room is the free end of the string itself, so coded bytes
// are written once, where they stay.
void CoderIoC::PlaceRoomInText()
{
    if (!outText->data)
        outText->Reserve(0, false);
    room = outText->data + outText->length;
    // The byte held back is for the NUL that Flush writes: capacity 100 and length 40 leave a room
    // of 59.
    roomSize = outText->capacity - 1 - outText->length;
    roomUsed = 0;
}

bool CoderIoC::OutputFile(const char* name, FILE* stream)
{
    outName = name;
    if (stream) {
        outStream = stream;
    } else {
        outStream = fopen(name, "w+");
        if (!outStream) {
            ReportFile("create", name, nullptr, errno);
            return false;
        }
        ownOutput = true;
        setvbuf(outStream, nullptr, _IONBF, 0);
    }
    room = new char[ROOM_SIZE];
    roomSize = ROOM_SIZE;
    return true;
}

bool CoderIoC::NextBlock(CharSpanC& block, size_t keep)
{
    if (textInput) {
        if (!textHandedOut && text.length > 0) {
            textHandedOut = true;
            block = text;
            return true;
        }
        // The span has been handed out whole, or was empty, so only its last keep bytes are given
        // again, with false.
        if (keep > text.length)
            keep = text.length;
        block = CharSpanC(text.data ? text.data + text.length - keep : nullptr, keep);
        return false;
    }

    if (keep > inLength)
        keep = inLength;
    if (keep > MAX_KEEP)
        keep = MAX_KEEP;
    // Source and target may overlap, hence memmove. This must come before the read, which
    // overwrites the bytes behind the tail.
    if (keep)
        memmove(inBuffer, inBuffer + inLength - keep, keep);
    inLength = keep;

    size_t want = BLOCK_SIZE;
    if (counted && static_cast<off_t>(want) > remaining)
        want = static_cast<size_t>(remaining);
    size_t got = 0;
    if (want > 0 && !failed && !readFailed) {
        got = fread(inBuffer + keep, 1, want, inStream);
        // A short read without a stream error is just the end of the file; remaining then stays
        // above 0 for Finish to report.
        if (got < want && ferror(inStream)) {
            readFailed = true;
            ReportFile("read", inName, "input stream", errno);
        }
    }
    if (counted)
        remaining -= static_cast<off_t>(got);
    inLength = keep + got;
    block = CharSpanC(inBuffer, static_cast<unsigned>(inLength));
    return got > 0;
}

// A file output's room is written out; a text output's string grows by its
// own step, which keeps the copies few.
void CoderIoC::MakeRoom(size_t n)
{
    // Flushing first brings the string's length up to date, since the new room is placed from it.
    // For a file it empties the whole room, enough for any n up to ROOM_SIZE.
    Flush();
    if (outText) {
        // The sum is made in 64 bits so that it cannot wrap before CheckedLength sees it.
        outText->Reserve(CheckedLength(uint64_t{outText->length} + n), false);
        PlaceRoomInText();
    }
}

void CoderIoC::Flush()
{
    if (roomUsed == 0)
        return;
    // After a failed write, later bytes are dropped, so Room keeps working and the failure is
    // reported once.
    if (failed) {
        roomUsed = 0;
        return;
    }
    if (outText) {
        outText->length += static_cast<unsigned>(roomUsed);
        outText->data[outText->length] = '\0';
        // The room moves past the bytes just counted: a room of 59 with 10 used becomes one of 49
        // starting 10 bytes on.
        room += roomUsed;
        roomSize -= roomUsed;
    } else if (fwrite(room, 1, roomUsed, outStream) != roomUsed) {
        failed = true;
        ReportFile("write", outName, "output stream", errno);
    }
    roomUsed = 0;
}

bool CoderIoC::Finish()
{
    // A second call only repeats the result, without closing or reporting anything twice.
    if (finished)
        return succeeded;
    finished = true;
    Flush();
    if (outStream) {
        // Closing or flushing can still fail after every fwrite succeeded, so its result counts as
        // a write failure too.
        bool flushed = ownOutput ? fclose(outStream) == 0 : fflush(outStream) == 0;
        if (!flushed && !failed) {
            failed = true;
            ReportFile("write", outName, "output stream", errno);
        }
        if (ownOutput)
            outStream = nullptr;
    }
    if (ownInput && inStream) {
        fclose(inStream);
        inStream = nullptr;
    }
    // Bytes are also left over when a read or write failure stopped the coder; that was already
    // reported, so it isn't called a short input. A count of 100 on a stream that ends after 90
    // bytes leaves remaining at 10.
    bool shortInput = counted && remaining > 0 && !readFailed && !failed;
    if (shortInput) {
        StringC text("Unexpected end of file \"");
        text += inName;
        text += "\" while ";
        text += coder;
        text += " ";
        text += action;
        text += ".\nExpected ";
        text += static_cast<long>(remaining);
        if (shortText == SHORT_TEXT_PLURAL)
            text += " more bytes. ";
        else
            text += remaining > 1 ? " more bytes." : " more byte.";
        ReportMessage(text.data, ERROR_MESSAGE);
    }
    succeeded = !failed && !readFailed && !shortInput;
    return succeeded;
}
