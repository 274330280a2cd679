/*
 * Passes binhex data through unchanged, either by running a "cat" command or by copying directly
 * between spans, strings and files. Encoding to a stream takes a detour: EncodeThroughTempFile is
 * given CopyInto, which calls BinhexEncodeFile again without a stream, so the second call takes
 * the command branch and the recursion ends there.
 */
#include "content/BinhexCoder.h"

#include "content/ExternalCoder.h"

static bool CopyInto(const char* output, void* input)
{
    return BinhexEncodeFile(static_cast<const char*>(input), output, nullptr);
}

bool BinhexEncodeFile(const char* inputName, const char* outputName, FILE* outputStream)
{
    if (outputStream)
        return EncodeThroughTempFile("bh.", outputStream, CopyInto, const_cast<char*>(inputName));
    // ">>" keeps what the output file already holds; the decoder uses ">" instead.
    return RunCoderCommand("cat", inputName, nullptr, ">>", outputName);
}

bool BinhexEncodeFileToText(const char* inputName, StringC& output)
{
    return output.AppendFile(inputName);
}

bool BinhexEncodeTextToFile(const CharSpanC& text, const char* outputName)
{
    return text.WriteFile(outputName);
}

bool BinhexEncodeText(const CharSpanC& text, StringC& output)
{
    output = text;
    return true;
}

bool BinhexDecodeFile(const char* inputName, const char* outputName)
{
    return RunCoderCommand("cat", inputName, nullptr, ">", outputName);
}

bool BinhexDecodeFileToText(const char* inputName, StringC& output)
{
    return output.AppendFile(inputName);
}

bool BinhexDecodeTextToFile(const CharSpanC& text, const char* outputName)
{
    return text.WriteFile(outputName);
}

bool BinhexDecodeText(const CharSpanC& text, StringC& output)
{
    output = text;
    return true;
}
