// The old help database format, read only: text records located through a
// table of "name:offset:locator:length" lines and titles from an index of
// "title:name" lines, found through their tags.
#include "toolkit/HelpDbFileC.h"

#include <cstdio>
#include <cstdlib>

namespace {

const char* const bogus = "Bogus helpcard data file: ";

// A decimal number as the old files hold them: leading blanks, a sign and
// digits, the rest ignored; 0 when the text holds no number.
long ReadNumber(const CharSpanC& text)
{
    StringC copy(text);
    return copy.data ? std::strtol(copy.data, nullptr, 10) : 0;
}

// The word after a tag that ends at pos.
CharSpanC WordAfter(const CharSpanC& file, unsigned pos)
{
    return file.NextWord(pos, " \t\n");
}

unsigned OffsetOf(const CharSpanC& file, const char* found)
{
    return static_cast<unsigned>(found - file.data);
}

// The line at pos without its line feed; false at the end of the file.
bool NextLine(const CharSpanC& file, unsigned& pos, CharSpanC& line)
{
    const char* end = pos < file.length ? file.Find('\n', pos) : nullptr;
    if (!end)
        return false;
    line = CharSpanC(file.data + pos, OffsetOf(file, end) - pos);
    pos = OffsetOf(file, end) + 1;
    return true;
}

// The position of the last byte c in line before end, or -1.
int LastBefore(const CharSpanC& line, char c, int end)
{
    for (int i = end - 1; i >= 0; --i)
        if (line.data[i] == c)
            return i;
    return -1;
}

// The position just after tag (with its line feed) from from, else from 0.
bool FindSection(const CharSpanC& file, const char* tag, unsigned from, unsigned& start)
{
    StringC marker(tag);
    marker += '\n';
    const char* found = file.Find(marker, from);
    if (!found && from > 0)
        found = file.Find(marker, 0);
    if (!found)
        return false;
    start = OffsetOf(file, found) + marker.length;
    return true;
}

// Keeps an offset and a length from a table inside the file.
void ClampToFile(HelpCardC& card, long offset, long length, unsigned fileLength)
{
    if (offset < 0)
        offset = 0;
    if (offset > static_cast<long>(fileLength))
        offset = fileLength;
    long rest = static_cast<long>(fileLength) - offset;
    if (length < 0)
        length = 0;
    if (length > rest)
        length = rest;
    card.offset = static_cast<int>(offset);
    card.length = static_cast<int>(length);
}

}  // namespace

void HelpDbFileC::ReadOldFormat(const CharSpanC& file)
{
    static const CharSpanC tableTag("[TABLE-OFFSET]:");
    static const CharSpanC countTag("[NUM-HELPCARDS]:");
    long tableOffset = 0;
    const char* tag = file.FindLast(tableTag, file.length - 1);
    if (!tag) {
        std::fprintf(stderr, "Could not find [TABLE-OFFSET] tag in helpcard data file: %s\n",
                     path.data);
    } else {
        CharSpanC word = WordAfter(file, OffsetOf(file, tag) + tableTag.length);
        tableOffset = ReadNumber(word);
        if (tableOffset < 0 || tableOffset > static_cast<long>(file.length)) {
            std::fprintf(stderr, "Invalid [TABLE-OFFSET] tag \"%.*s\" in helpcard data file: %s\n",
                         static_cast<int>(word.length), word.data, path.data);
            tableOffset = 0;
        }
    }
    const char* count = file.Find(countTag, static_cast<unsigned>(tableOffset));
    if (!count && tableOffset > 0)
        count = file.Find(countTag, 0);
    unsigned from = 0;
    if (!count) {
        std::fprintf(stderr, "Could not find [NUM-HELPCARDS] tag in helpcard data file: %s\n",
                     path.data);
    } else {
        from = OffsetOf(file, count);
        CharSpanC word = WordAfter(file, from + countTag.length);
        if (ReadNumber(word) < 0)
            std::fprintf(stderr, "Invalid [NUM-HELPCARDS] tag \"%.*s\" in helpcard data file: %s\n",
                         static_cast<int>(word.length), word.data, path.data);
    }
    unsigned afterTable = ReadOldTable(file, from);
    ReadOldIndex(file, afterTable);
}

// Reads the table from the "[BEGIN-TABLE]" after from; returns the position
// after the last table line read.
unsigned HelpDbFileC::ReadOldTable(const CharSpanC& file, unsigned from)
{
    unsigned pos;
    if (!FindSection(file, "[BEGIN-TABLE]", from, pos)) {
        std::fprintf(stderr, "%s%s\nCould not find [BEGIN-TABLE] tag.\n", bogus, path.data);
        return from;
    }
    for (unsigned number = 0;; ++number) {
        CharSpanC line;
        if (!NextLine(file, pos, line)) {
            std::fprintf(stderr, "%s%s\nUnexpected EOF while trying to read helpcard number %u\n",
                         bogus, path.data, number);
            break;
        }
        if (line.length == 11 && line.StartsWith("[END-TABLE]", 11, 0, true))
            break;
        int lengthColon = LastBefore(line, ':', static_cast<int>(line.length));
        int locatorColon = LastBefore(line, ':', lengthColon);
        int offsetColon = LastBefore(line, ':', locatorColon);
        if (offsetColon < 0) {
            std::fprintf(stderr,
                         "%s%s\nUnexpected line while trying to read helpcard number %u:\n%.*s\n",
                         bogus, path.data, number, static_cast<int>(line.length), line.data);
            break;
        }
        HelpCardC* card = AddCard();
        card->name.Set(line.data, static_cast<unsigned>(offsetColon));
        card->locator = line(locatorColon + 1, lengthColon - locatorColon - 1);
        long offset = ReadNumber(line(offsetColon + 1, locatorColon - offsetColon - 1));
        long length = ReadNumber(line(lengthColon + 1, line.length - lengthColon - 1));
        ClampToFile(*card, offset, length, file.length);
    }
    return pos;
}

void HelpDbFileC::ReadOldIndex(const CharSpanC& file, unsigned from)
{
    unsigned pos;
    if (!FindSection(file, "[BEGIN-INDEX]", from, pos)) {
        std::fprintf(stderr, "%s%s\nCould not find [BEGIN-INDEX] tag.\n", bogus, path.data);
        return;
    }
    for (unsigned number = 0;; ++number) {
        CharSpanC line;
        if (!NextLine(file, pos, line)) {
            std::fprintf(stderr, "%s%s\nUnexpected EOF while trying to read index entry %u\n",
                         bogus, path.data, number);
            return;
        }
        if (line.length == 11 && line.StartsWith("[END-INDEX]", 11, 0, true))
            return;
        int colon = LastBefore(line, ':', static_cast<int>(line.length));
        if (colon < 0) {
            std::fprintf(stderr,
                         "%s%s\nUnexpected line while trying to read index entry %u:\n%.*s\n",
                         bogus, path.data, number, static_cast<int>(line.length), line.data);
            return;
        }
        HelpCardC* card = FindCard(line(colon + 1, line.length - colon - 1));
        if (card)
            card->title.Set(line.data, static_cast<unsigned>(colon));
    }
}
