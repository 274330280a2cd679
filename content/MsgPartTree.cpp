// The part tree: sizes, part numbers, walks, moved offsets and the trace
// print.
#include "content/MsgPartC.h"

#include "content/MimeCodes.h"
#include "foundation/FileUtils.h"
#include "content/MimeParamC.h"
#include "content/MsgPartSupport.h"
#include "foundation/ProcessSwitches.h"

#include <cerrno>
#include <iostream>
#include <unistd.h>

using MsgPartSupport::ShowFileError;

// ----------------------------------------------------------- header blocks

bool MsgPartC::OpenMessageFile(FILE*& fp) const
{
    fp = OpenRegularStream(messageFile.data, "r");
    if (!fp) {
        ShowFileError("Could not open file: ", messageFile, errno);
        return false;
    }
    return true;
}

void MsgPartC::ComputeSizes()
{
    // A negative count means not measured yet; the old totals then stay as they are.
    if (headerLines < 0 || bodyLines < 0)
        return;
    // The separator adds the same number to lines and bytes, as an empty line is one newline: 5
    // lines of 200 bytes, separator 1 and a body of 10 lines and 400 bytes give 16 lines and 601
    // bytes.
    totalLines = headerLines + headerSeparator + bodyLines;
    totalBytes = headerBytes + headerSeparator + bodyBytes;
    if (extHeaderLines > 0) {
        totalLines += extHeaderLines + separator;
        totalBytes += extHeaderBytes + separator;
    }
}

// ------------------------------------------------------------- tree walks

void MsgPartC::SetPartNumber(const StringC& prefix)
{
    // A multipart carries no number itself; it only hands numbers down to its children.
    if (group == GROUP_MULTIPART) {
        partNumber.Clear();
        // A lone child takes the prefix unchanged, so the wrapper adds no level.
        if (ChildCount() == 1) {
            child->SetPartNumber(prefix);
            return;
        }
        int index = 1;
        for (MsgPartC* c = child; c; c = c->next, index++) {
            StringC number;
            // At the root the prefix is ignored and children become 1, 2, 3; in a nested multipart
            // with prefix 2 they become 2.1, 2.2.
            if (parent) {
                number = prefix;
                number += ".";
            }
            number += index;
            c->SetPartNumber(number);
        }
        return;
    }
    partNumber = prefix;
    if (child) {
        StringC number = partNumber;
        // Below part 2, a single child becomes 2.1. A multipart child gets plain 2 instead,
        // because it appends .1, .2 for its own children; adding .1 here too would give 2.1.1.
        if (child->group != GROUP_MULTIPART)
            number += ".1";
        child->SetPartNumber(number);
    }
}

int MsgPartC::MaxNumberLength() const
{
    int longest = group == GROUP_MULTIPART ? 0 : static_cast<int>(partNumber.length);
    for (MsgPartC* c = child; c; c = c->next) {
        int n = c->MaxNumberLength();
        if (n > longest)
            longest = n;
    }
    return longest;
}

MsgPartC* MsgPartC::LastPart()
{
    // Takes the last sibling at each level and descends until a part has no children.
    MsgPartC* last = child;
    if (!last)
        return this;
    while (last->next)
        last = last->next;
    return last->LastPart();
}

MsgPartC* MsgPartC::FindPart(const CharSpanC& number)
{
    // Multiparts are passed over because their number is cleared, so an empty number can't select
    // one. A part is tested before its children.
    if (group != GROUP_MULTIPART && partNumber.Equals(number))
        return this;
    for (MsgPartC* c = child; c; c = c->next)
        if (MsgPartC* found = c->FindPart(number))
            return found;
    return nullptr;
}

void MsgPartC::MoveOffsets(long headerDelta, long bodyDelta)
{
    // What lies between the block and the body stays: its empty line, or
    // none where the text followed at once.
    long between = bodyOffset - headerOffset - headerBytes;
    headerOffset += headerDelta;
    bodyOffset += bodyDelta;
    if (accessType != ACCESS_INLINE)
        extHeaderOffset += bodyDelta;
    // With the block at 100, 50 bytes long, and the body at 151, the gap is 1. Moving only the
    // body by 20 leaves room for 171 - 100 - 1 = 70 bytes, so the block grows to 70 and counts one
    // line more.
    long room = bodyOffset - headerOffset - between;
    if (headerBytes < room) {
        headerLines++;
        headerBytes = room;
    }
    for (MsgPartC* c = child; c; c = c->next)
        c->MoveOffsets(headerDelta, bodyDelta);
}

int MsgPartC::ChildCount() const
{
    int n = 0;
    for (MsgPartC* c = child; c; c = c->next)
        n++;
    return n;
}

int MsgPartC::LeafCount() const
{
    int n = 0;
    // A nested multipart counts as its own leaves, while an enclosed message counts as one,
    // whatever it holds.
    for (MsgPartC* c = child; c; c = c->next)
        n += c->group == GROUP_MULTIPART ? c->LeafCount() : 1;
    return n;
}

void MsgPartC::InvalidateSizes()
{
    // The negative body line count also keeps ComputeSizes from adding up totals until the body
    // has been measured again.
    totalBytes = totalLines = -1;
    bodyBytes = bodyLines = -1;
}

void MsgPartC::Print(std::ostream& out) const
{
    if (DebugLevel() < 1)
        return;
    // Writes by length, so a span needs no terminating null.
    auto put = [&out](const CharSpanC& text) { out.write(text.data, text.length); };
    if (group == GROUP_MULTIPART) {
        put(typeText);
    } else {
        StringC disposition;
        Disposition(disposition);
        put(partNumber);
        out << ' ';
        put(typeText);
        out << ' ';
        put(disposition);
        out << ' ';
        put(EncodingName(encoding));
        out << " (" << totalLines << ", " << totalBytes << ", " << headerOffset << ")";
    }
    StringC description;
    Description(description);
    if (description.length) {
        out << '\t';
        put(description);
    }
    out << '\n';
    if (DebugLevel() >= 2) {
        for (MimeParamC* list : {typeParams, extParams, dispositionParams})
            for (MimeParamC* p = list; p; p = p->next) {
                out << "   ";
                p->Print(out);
            }
    }
    for (MsgPartC* c = child; c; c = c->next)
        c->Print(out);
}
