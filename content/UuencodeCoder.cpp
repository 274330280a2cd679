/*
 * Encodes by running the uuencode command on files, and decodes in the program by feeding blocks
 * to an UudecoderC. Encoders of text pass through temporary files down to UuencodeFile, which
 * issues the command. Each public decoder sets up a CoderIoC, input before output, and hands it to
 * Decode, directly or through DecodeIntoText. A failure to read or write and a flaw in the data
 * both end as false, but only the flaw fills *flaw.
 */
#include "content/UuencodeCoder.h"

#include "content/CoderIoC.h"
#include "content/ExternalCoder.h"
#include "content/UudecoderC.h"
#include "foundation/FileUtils.h"

#include <unistd.h>

// The null stream sends this nested call of UuencodeFile down the command branch, so it goes no
// deeper. input is the file name, only read here, which is why the caller may cast its const away.
static bool UuencodeInto(const char* output, void* input)
{
    return UuencodeFile(static_cast<const char*>(input), output, nullptr);
}

bool UuencodeFile(const char* inputName, const char* outputName, FILE* outputStream)
{
    if (outputStream)
        return EncodeThroughTempFile("uu.", outputStream, UuencodeInto,
                                     const_cast<char*>(inputName));
    StringC name;
    BaseName(CharSpanC(inputName), name);
    return RunCoderCommand("uuencode", inputName, name.data, ">>", outputName);
}

bool UuencodeFileToText(const char* inputName, StringC& output)
{
    StringC path;
    // The command appends to a named file, so an empty one is made first to receive its output.
    if (!WriteTempFile("uu.", CharSpanC(""), path))
        return false;
    bool ok = UuencodeFile(inputName, path.data, nullptr) && output.AppendFile(path.data);
    unlink(path.data);
    return ok;
}

bool UuencodeTextToFile(const CharSpanC& text, const char* outputName)
{
    StringC path;
    if (!WriteTempFile("uu.", text, path))
        return false;
    bool ok = UuencodeFile(path.data, outputName, nullptr);
    unlink(path.data);
    return ok;
}

bool UuencodeText(const CharSpanC& text, StringC& output)
{
    StringC path;
    if (!WriteTempFile("uu.", text, path))
        return false;
    bool ok = UuencodeFileToText(path.data, output);
    unlink(path.data);
    return ok;
}

// ---- Decoding

static bool Decode(CoderIoC& io, StringC* flaw)
{
    UudecoderC decoder;
    CharSpanC block;
    while (!io.Failed() && io.NextBlock(block))
        decoder.Decode(io, block, false);
    // The empty final block lets the decoder take a last line that has no line end.
    if (!io.Failed())
        decoder.Decode(io, CharSpanC(), true);
    bool ok = io.Finish();
    // An input or output failure wins over a flaw: *flaw then stays as the caller had it.
    if (!ok || !decoder.Flaw().length)
        return ok;
    if (flaw)
        *flaw = decoder.Flaw();
    return false;
}

static const char DECODING[] = "decoding";

bool UudecodeFile(const char* inputName, const char* outputName, FILE* inputStream,
                  FILE* outputStream, off_t offset, off_t count, StringC* flaw)
{
    CoderIoC io("uuencode", DECODING, CoderIoC::SHORT_TEXT_COUNTED);
    // Input first: when it cannot be opened, the output has not been touched yet.
    if (!io.InputFile(inputName, inputStream, offset, count))
        return false;
    if (!io.OutputFile(outputName, outputStream))
        return false;
    return Decode(io, flaw);
}

// A text output is given back as it was when the data has a flaw.
static bool DecodeIntoText(CoderIoC& io, StringC& output, StringC* flaw)
{
    unsigned before = output.length;
    io.OutputText(output, io.InputSize());
    bool ok = Decode(io, flaw);
    // With 10 characters before and 55 now, the last 45 are cut.
    if (!ok && output.length > before)
        output.CutTail(output.length - before);
    return ok;
}

bool UudecodeFileToText(const char* inputName, StringC& output, StringC* flaw)
{
    CoderIoC io("uuencode", DECODING, CoderIoC::SHORT_TEXT_COUNTED);
    if (!io.InputFile(inputName, nullptr, 0, 0))
        return false;
    return DecodeIntoText(io, output, flaw);
}

bool UudecodeTextToFile(const CharSpanC& text, const char* outputName, FILE* outputStream,
                        StringC* flaw)
{
    CoderIoC io("uuencode", DECODING, CoderIoC::SHORT_TEXT_COUNTED);
    io.InputText(text);
    if (!io.OutputFile(outputName, outputStream))
        return false;
    return Decode(io, flaw);
}

bool UudecodeText(const CharSpanC& text, StringC& output, StringC* flaw)
{
    CoderIoC io("uuencode", DECODING, CoderIoC::SHORT_TEXT_COUNTED);
    io.InputText(text);
    return DecodeIntoText(io, output, flaw);
}
