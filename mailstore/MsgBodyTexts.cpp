// The texts a search of a message's body looks in: what is stored, and the
// decoded text of the parts whose stored bytes are not their text; and
// what a search lets go again after each message.
#include "mailstore/MsgC.h"

#include "content/MimeCodes.h"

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

}  // namespace

bool MsgC::BodyTextFound(const FoundFn& found)
{
    StringC stored;
    if (!GetBodyText(stored))
        return false;
    if (found(stored))
        return true;
    MsgPartC* root = body;
    if (root->group != GROUP_MULTIPART) {
        if (!root->StoredTextConverts(stored))
            return false;
        StringC text;
        root->AppendStoredAsUtf8(stored, text);
        return found(text);
    }
    return NamesConvertedText(stored) && PartTextFound(*this, Body()->child, found);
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
