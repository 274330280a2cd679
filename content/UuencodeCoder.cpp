#include "content/UuencodeCoder.h"

#include "content/ExternalCoder.h"
#include "foundation/FileUtils.h"

#include <unistd.h>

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

bool UudecodeFile(const char* inputName, const char* outputName)
{
    return RunCoderCommand("uudecode -o", outputName, inputName, nullptr, nullptr);
}

bool UudecodeFileToText(const char* inputName, StringC& output)
{
    return output.AppendFile(inputName);
}

bool UudecodeTextToFile(const CharSpanC& text, const char* outputName)
{
    return text.WriteFile(outputName);
}

bool UudecodeText(const CharSpanC& text, StringC& output)
{
    output = text;
    return true;
}
