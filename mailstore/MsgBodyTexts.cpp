// The texts a search of a message's body looks in: what is stored, and the
// decoded text of the parts whose stored bytes are not their text; and
// what a search lets go again after each message.
#include "mailstore/MsgC.h"

#include "content/HeaderC.h"
#include "content/MailText.h"
#include "content/MimeCodes.h"
#include "foundation/Utf8Text.h"
#include "content/HeaderBlockLines.h"

#include <cctype>
#include <cstring>

namespace {

using FoundFn = std::function<bool(const CharSpanC&)>;

// Whether a multipart's stored text may hold a part that reads otherwise:
// it names base64, quoted-printable or a charset but UTF-8 and us-ascii.
// A cheap look at text already read, before any part is scanned.
bool NamesConvertedText(const CharSpanC& stored)
{
    if (stored.Find("base64", 6, 0, false) || stored.Find("quoted-printable", 16, 0, false))
        return true;
    static const char label[] = "charset=";
    const unsigned length = sizeof label - 1;
    for (const char* at = stored.Find(label, length, 0, false); at;
         at = stored.Find(label, length, static_cast<unsigned>(at - stored.data) + 1, false)) {
        CharSpanC name = stored(static_cast<unsigned>(at - stored.data) + length, stored.length);
        if (name.StartsWith('"'))
            name.CutHead(1);
        if (!name.StartsWith("utf-8", 5, 0, false) && !name.StartsWith("utf8", 4, 0, false) &&
            !name.StartsWith("us-ascii", 8, 0, false))
            return true;
    }
    return false;
}

// Siblings are walked in a loop; children recurse as deep as the tree nests.
bool PartTextFound(MsgC& message, MsgPartC* part, const FoundFn& found)
{
    for (; part; part = part->next) {
        if (part->group == GROUP_MULTIPART) {
            if (PartTextFound(message, part->child, found))
                return true;
            continue;
        }
        if (part->group != GROUP_TEXT || part->accessType != ACCESS_INLINE)
            continue;
        StringC stored;
        if (!message.GetPartTextHeld(part, stored, PartPieces::Body) ||
            !part->StoredTextConverts(stored))
            continue;
        StringC text;
        part->AppendStoredAsUtf8(stored, text);
        if (found(text))
            return true;
    }
    return false;
}

// How the text of a root part reads by its header block: as stored, as
// stored when it holds no 8-bit byte, or perhaps otherwise.
enum class BlockText { Stored, StoredIf7Bit, Converts };

// What the Content lines of a header block (the only lines that give the
// root part its type, encoding and parameters) tell, every mention in
// them counting: whether the part may be a multipart or an enclosed message,
// and how its text reads.  Base64 and quoted-printable convert; so does a
// character set but those whose every text reads as stored (unlabelled
// and UTF-8) and those that keep 7-bit text as ASCII, or one given in
// pieces or in a form the check does not know.
struct ContentFactsT {
    bool multipart = false;
    bool enclosed = false;
    BlockText text = BlockText::Stored;
};

BlockText CharsetText(const CharSpanC& line, unsigned at)
{
    unsigned i = at;
    if (i < line.length && line.data[i] == '*')
        return BlockText::Converts;
    while (i < line.length &&
           (IsHeaderSpace(line.data[i]) || line.data[i] == '=' || line.data[i] == '"'))
        ++i;
    if (i >= line.length || !std::isalnum(static_cast<unsigned char>(line.data[i])))
        return BlockText::Converts;
    CharSpanC name = line(i, line.length - i);
    for (const char* prefix : {"utf-7", "utf-16", "utf-32", "ucs-", "iso-2022", "hz-"})
        if (name.StartsWith(prefix, static_cast<unsigned>(std::strlen(prefix)), 0, false))
            return BlockText::Converts;
    for (const char* whole : {"us-ascii", "ascii", "utf-8", "utf8"}) {
        unsigned length = static_cast<unsigned>(std::strlen(whole));
        if (!name.StartsWith(whole, length, 0, false))
            continue;
        unsigned j = length;
        while (j < name.length && (name.data[j] == ' ' || name.data[j] == '\t' ||
                                   name.data[j] == '"'))
            ++j;
        if (j == name.length || name.data[j] == ';' || name.data[j] == '\r' ||
            name.data[j] == '\n')
            return BlockText::Stored;
    }
    return BlockText::StoredIf7Bit;
}

ContentFactsT ContentFacts(const CharSpanC& block)
{
    ContentFactsT facts;
    ForEachHeaderLine(block, [&facts](const CharSpanC& line) {
        // Named as the part reads its type, encoding and disposition: the
        // "Content-" prefix may be left off.
        CharSpanC key = HeaderC::NameOf(line);
        if (key.StartsWith("content-", 8, 0, false))
            key.CutHead(8);
        if (!key.Equals("type", 4, 0, false) && !key.Equals("transfer-encoding", 17, 0, false) &&
            !key.Equals("disposition", 11, 0, false))
            return true;
        // A value with an encoded word is read decoded: it may name
        // anything.
        if (line.Find("=?", 2, 0, true)) {
            facts.multipart = facts.enclosed = true;
            facts.text = BlockText::Converts;
            return true;
        }
        facts.multipart = facts.multipart || line.Find("multipart", 9, 0, false);
        facts.enclosed = facts.enclosed || line.Find("message", 7, 0, false);
        if (line.Find("base64", 6, 0, false) || line.Find("quoted-printable", 16, 0, false))
            facts.text = BlockText::Converts;
        static const char label[] = "charset";
        const unsigned length = sizeof label - 1;
        for (const char* at = line.Find(label, length, 0, false); at;
             at = line.Find(label, length, static_cast<unsigned>(at - line.data) + 1, false)) {
            BlockText text = CharsetText(line, static_cast<unsigned>(at - line.data) + length);
            if (text > facts.text)
                facts.text = text;
        }
        return true;
    });
    return facts;
}

// Whether found cannot hold for the decoded value of any header line read
// from block, a plain found being put to the block itself.  A value is
// the text after its line's colon with the line ends of its folds
// removed (the CR of a CR LF line end is no part of it): when the block
// holds no encoded word and is UTF-8, each value is its own bytes, and
// lies within the block with every CR and LF taken out.  Only a Subject
// with two or more reply prefixes reads otherwise (they become one): its
// value is put to found on its own.  An enclosed message's Subject joins
// the root part's lines: such a block rules nothing out.
bool BlockRulesOut(const CharSpanC& block, const FoundFn& found)
{
    if (block.Find("=?", 2, 0, true) || !IsValidUtf8(block) || ContentFacts(block).enclosed)
        return false;
    StringC joined;
    joined.Reserve(block.length, false);
    AppendJoinedLines(block, joined);
    if (joined.Find('\r')) {
        unsigned kept = 0;
        for (unsigned i = 0; i < joined.length; ++i)
            if (joined.data[i] != '\r')
                joined.data[kept++] = joined.data[i];
        joined.CutTail(joined.length - kept);
    }
    if (found(joined))
        return false;
    static const CharSpanC subject("Subject");
    bool ruledOut = true;
    ForEachHeaderLine(block, [&](const CharSpanC& line) {
        if (!line.StartsWith("subject", 7, 0, false) ||
            !HeaderC::NameOf(line).Equals(subject, 0, false))
            return true;
        // As the header scan gathers it: CR LF line ends as LF.
        StringC gathered;
        for (unsigned i = 0; i < line.length; ++i)
            if (line.data[i] != '\r' || i + 1 >= line.length || line.data[i + 1] != '\n')
                gathered += line.data[i];
        StringC value;
        HeaderC::ValueTextOf(HeaderC::LineOf(gathered), subject, value);
        ruledOut = !found(value);
        return ruledOut;
    });
    return ruledOut;
}

}  // namespace

bool MsgC::ReadSearchTexts(StringC&, bool, CharSpanC&, CharSpanC&)
{
    return false;
}

// A message whose root part is let go reads its stored block and body
// in one; the root part is built only when the block or the body shows
// that a text may read otherwise than stored, and then takes the body
// text already read.
bool MsgC::BodyTextFound(const FoundFn& found)
{
    StringC read;
    CharSpanC block, stored;
    bool withoutRoot = ReadSearchTexts(read, true, block, stored);
    if (!withoutRoot) {
        if (!GetBodyText(read))
            return false;
        stored = read;
    }
    if (found(stored))
        return true;
    // Without the root part, what its block tells may answer: a text that
    // reads as stored was searched already, and a multipart's parts are
    // read only when its text names what converts.
    int namesConverted = -1;  // not looked at yet
    if (withoutRoot) {
        ContentFactsT facts = ContentFacts(block);
        bool asStored = facts.text == BlockText::Stored ||
                        (facts.text == BlockText::StoredIf7Bit && !Has8Bit(stored));
        if (asStored && facts.multipart)
            namesConverted = NamesConvertedText(stored);
        if (asStored && namesConverted != 1)
            return false;
    }
    MsgPartC* root = body;
    if (root->group != GROUP_MULTIPART) {
        if (!root->StoredTextConverts(stored))
            return false;
        StringC text;
        root->AppendStoredAsUtf8(stored, text);
        return found(text);
    }
    if (namesConverted < 0)
        namesConverted = NamesConvertedText(stored);
    return namesConverted == 1 && PartTextFound(*this, Body()->child, found);
}

bool MsgC::HeaderValueFound(const FoundFn& found, bool plain)
{
    if (plain && !AddsHeaderLines()) {
        StringC read;
        CharSpanC block, none;
        if (ReadSearchTexts(read, false, block, none) && BlockRulesOut(block, found))
            return false;
    }
    for (HeaderC* line = Headers(); line; line = line->next) {
        StringC value;
        line->GetValueText(value);
        if (found(value))
            return true;
    }
    return false;
}

bool MsgC::TestAndLetGo(const std::function<bool()>& test)
{
    bool rootHeld = body.IfHeld() != nullptr;
    bool dropped = headersDropped;
    bool result = test();
    if (!rootHeld)
        LetRootGo();
    else if (dropped)
        LetHeadersGo();
    return result;
}
