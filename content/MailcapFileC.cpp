/*
 * Turns the text of a mailcap file into a sorted list of entries. The constructor pulls logical
 * lines one at a time through a shared position, parses each into a heap-allocated entry and sorts
 * once the text is used up; the destructor deletes what the constructor allocated.
 */
#include "content/MailcapFileC.h"

#include "foundation/Trace.h"

#include <algorithm>

bool ReadMailcapLine(const CharSpanC& text, unsigned& pos, StringC& line)
{
    while (pos < text.length) {
        unsigned start = pos;
        unsigned end = start;
        // An LF at the very start of a line ends it without a look at the byte before, which at
        // position 0 would lie outside the text.
        while (end < text.length &&
               !(text.data[end] == '\n' && (end == start || text.data[end - 1] != '\\')))
            end++;
        pos = end < text.length ? end + 1 : end;
        if (end == start || text.data[start] == '#')
            continue;
        line = "";
        unsigned piece = start;
        for (unsigned i = start; i < end; i++) {
            if (text.data[i] == '\\' && i + 1 < end && text.data[i + 1] == '\n') {
                line.Append(text.data + piece, i - piece);
                // The next piece begins after both the backslash and the LF, so "a\", LF, "b"
                // gives "ab".
                piece = i + 2;
                i++;
            }
        }
        line.Append(text.data + piece, end - piece);
        return true;
    }
    return false;
}

// The lookup order: "*" after everything else, at the type and then at
// the subtype; otherwise by bytes; equal keys keep the file's order.
static bool LookupOrder(const MailcapC* a, const MailcapC* b)
{
    bool aAny = a->type.Equals('*');
    bool bAny = b->type.Equals('*');
    // When just one of the two is "*", a goes first exactly if b is the "*".
    if (aAny != bAny)
        return bAny;
    int order = a->type.Compare(b->type);
    if (order != 0)
        return order < 0;
    aAny = a->subtype.Equals('*');
    bAny = b->subtype.Equals('*');
    if (aAny != bAny)
        return bAny;
    return a->subtype.Compare(b->subtype) < 0;
}

MailcapFileC::MailcapFileC(const StringC& fileName, const CharSpanC& text) : name(fileName)
{
    unsigned pos = 0;
    StringC line;
    while (ReadMailcapLine(text, pos, line)) {
        Trace(1, "Found mailcap entry: %s", line.data);
        entries.Append(new MailcapC(line));
    }
    std::stable_sort(entries.data, entries.data + entries.count, LookupOrder);
    Trace(2, "Sorted entries:");
    if (Tracing(2))
        for (unsigned i = 0; i < entries.count; i++)
            Trace(2, "\t%s", entries[i]->typeText.data);
}

MailcapFileC::~MailcapFileC()
{
    for (unsigned i = 0; i < entries.count; i++)
        delete entries[i];
}
