/*
 * Decides from its header alone whether a picture file may be used as an icon, without decoding
 * it. PartImageFits checks the file itself first, then reads it and passes the text to XpmFits or
 * XbmFits. These take only the declared width and height, and both sides must pass SideFits.
 */
#include "windows/PartImage.h"

#include "foundation/StringC.h"

#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

namespace {

bool SideFits(long side)
{
    return side > 0 && side <= PART_IMAGE_MAX_SIDE;
}

// XPM: the first string after the opening brace is "width height colours
// chars-per-pixel".
bool XpmFits(const char* text)
{
    const char* brace = std::strchr(text, '{');
    const char* quote = brace ? std::strchr(brace, '"') : nullptr;
    if (!quote)
        return false;
    char* end = nullptr;
    long width = std::strtol(quote + 1, &end, 10);
    if (end == quote + 1)
        return false;
    // strtol leaves end where it started when it finds no number, so a header of "16 red" fails on
    // the height.
    const char* heightStart = end;
    long height = std::strtol(heightStart, &end, 10);
    return end != heightStart && SideFits(width) && SideFits(height);
}

// The value of the first "#define <name>_<what> <number>" line; -1 when none.
long XbmDefine(const char* text, const char* what)
{
    for (const char* p = std::strstr(text, "#define"); p; p = std::strstr(p + 1, "#define")) {
        const char* name = p + 7;
        while (*name == ' ' || *name == '\t')
            ++name;
        const char* nameEnd = name;
        while (*nameEnd && *nameEnd != ' ' && *nameEnd != '\t' && *nameEnd != '\n')
            ++nameEnd;
        size_t whatLength = std::strlen(what);
        // The name must be longer than what and have an underscore before it: icon_width is taken,
        // a bare width is passed over. The length test also keeps the negative index inside the
        // name.
        if (static_cast<size_t>(nameEnd - name) <= whatLength ||
            std::strncmp(nameEnd - whatLength, what, whatLength) != 0 ||
            nameEnd[-whatLength - 1] != '_')
            continue;
        char* end = nullptr;
        long value = std::strtol(nameEnd, &end, 10);
        return end == nameEnd ? -1 : value;
    }
    return -1;
}

bool XbmFits(const char* text)
{
    return SideFits(XbmDefine(text, "width")) && SideFits(XbmDefine(text, "height"));
}

}  // namespace

bool PartImageFits(const char* file, PartImageKind kind)
{
    struct stat info;
    // The size is checked before reading, so a larger file is not loaded into memory.
    if (!file || stat(file, &info) != 0 || !S_ISREG(info.st_mode) ||
        info.st_size > PART_IMAGE_MAX_BYTES)
        return false;
    StringC text;
    if (!text.ReadFile(file) || !text.data)
        return false;
    // A NUL would end the header search early: such a file is no picture.
    if (std::strlen(text.data) != text.length)
        return false;
    return kind == PartImageKind::Xpm ? XpmFits(text.data) : XbmFits(text.data);
}
