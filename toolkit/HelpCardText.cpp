// Fetching a help card's text from its database file.
#include "toolkit/HelpCardC.h"

#include "foundation/MimeLineReaderC.h"
#include "foundation/Trace.h"
#include "toolkit/HelpDbFileC.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// The system's error text, or a plain word for a file that ended early.
const char* ErrorText(int error)
{
    return error ? std::strerror(error) : "Unexpected end of file";
}

void SetError(StringC& text, const char* what, const StringC& path, int error)
{
    text = what;
    text += path;
    text += '\n';
    text += ErrorText(error);
}

// The next whole line without its line feed; false at the end or on error.
bool ReadLine(MimeLineReaderC& reader, StringC& line)
{
    line.Clear();
    bool any = false;
    while (reader.Next() > 0) {
        any = true;
        CharSpanC piece = reader.Piece();
        if (piece.data[piece.length - 1] == '\n') {
            line.Append(piece.data, piece.length - 1);
            return true;
        }
        line.Append(piece.data, piece.length);
    }
    return any && !reader.Failed();
}

// An old-format text record after its "[TITLE]:" line: one line skipped,
// then lines up to "[END-TEXT]", stopping once the text is longer than
// length.
bool ReadTextRecord(MimeLineReaderC& reader, int length, StringC& text)
{
    StringC line;
    if (!ReadLine(reader, line))
        return false;
    text.Clear();
    while (static_cast<long>(text.length) <= length) {
        if (!ReadLine(reader, line))
            return false;
        if (line.length == 10 && line.Equals(CharSpanC("[END-TEXT]")))
            break;
        text += line;
        text += '\n';
    }
    return true;
}

// The length bytes at the reader's position: a new-format text (which
// ends where the next card begins) or an old-format record without its
// title line.
bool ReadBytes(MimeLineReaderC& reader, int length, StringC& text)
{
    text.Clear();
    while (static_cast<long>(text.length) < length) {
        unsigned got = reader.Next(length - static_cast<long>(text.length));
        if (got == 0)
            return false;
        CharSpanC piece = reader.Piece();
        text.Append(piece.data, piece.length);
    }
    return true;
}

}  // namespace

bool HelpCardC::GetText(StringC& text) const
{
    text.Clear();
    const StringC& path = dbFile->path;
    Trace(2, "Getting text for helpcard %s", name.data ? name.data : "");
    Trace(2, "at offset %d in file %s", offset, path.data);
    FILE* fp = std::fopen(path.data, "re");
    if (!fp) {
        SetError(text, "No database for help file: ", path, errno);
        return false;
    }
    MimeLineReaderC reader(fp);
    errno = 0;
    if (!reader.Seek(offset)) {
        int error = errno;
        StringC what("Could not seek to offset ");
        what += offset;
        what += " in help file: ";
        SetError(text, what.data, path, error);
        std::fclose(fp);
        return false;
    }
    bool ok;
    StringC first;
    // Only an old-format database holds text records; a new-format text
    // that happens to start with the record's tag is text.
    if (dbFile->format == HelpDbFormat::Old && ReadLine(reader, first) &&
        first.StartsWith(CharSpanC("[TITLE]:"))) {
        ok = ReadTextRecord(reader, length, text);
    } else {
        ok = reader.Seek(offset) && ReadBytes(reader, length, text);
    }
    if (!ok)
        SetError(text, "Could not read help file: ", path, errno);
    std::fclose(fp);
    return ok;
}

// Whether the line of text at start (up to a line feed) goes on the
// line before it.
static bool ContinuesParagraph(const StringC& text, unsigned start)
{
    if (start >= text.length)
        return false;
    char first = text.data[start];
    if (first == '\n' || first == ' ' || first == '\t')
        return false;
    return !(first == '-' && start + 1 < text.length && text.data[start + 1] == ' ');
}

bool HelpCardC::GetFlowedText(StringC& text) const
{
    if (!GetText(text))
        return false;
    StringC flowed;
    unsigned start = 0;
    while (start < text.length) {
        const char* end = static_cast<const char*>(
            std::memchr(text.data + start, '\n', text.length - start));
        unsigned next = end ? static_cast<unsigned>(end - text.data) + 1 : text.length;
        unsigned stop = end ? next - 1 : next;
        flowed.Append(text.data + start, stop - start);
        if (end)
            flowed += stop > start && ContinuesParagraph(text, next) ? ' ' : '\n';
        start = next;
    }
    text = flowed;
    return true;
}
