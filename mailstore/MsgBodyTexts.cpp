// The texts a search of a message's body looks in: what is stored, and the
// decoded text of the parts whose stored bytes are not their text; and
// what a search lets go again after each message.
#include "mailstore/MsgC.h"

#include "content/ContentFactsC.h"
#include "content/HeaderC.h"
#include "content/MimeCodes.h"

#include <optional>

namespace {

using FoundFn = std::function<bool(const CharSpanC&)>;

// Enclosed messages inside enclosed messages are read as deep as a part
// tree nests, and no deeper.
int enclosedDepth = 0;

// The texts of the message a message/rfc822 part encloses, read as its own
// body is: the reading window shows them decoded.
bool EnclosedTextFound(MsgPartC* part, const FoundFn& found)
{
    if (enclosedDepth >= MsgPartC::MAX_DEPTH)
        return false;
    auto* enclosed = dynamic_cast<MsgC*>(part->EmbeddedMsg());
    if (!enclosed)
        return false;
    ++enclosedDepth;
    bool result = enclosed->BodyTextFound(found);
    --enclosedDepth;
    return result;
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
        if (part->kind == CT_MESSAGE_RFC822) {
            if (EnclosedTextFound(part, found))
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

// What the test of one message has read of its stored texts, from the
// outermost TestAndLetGo to its end: the header block, and the body after
// it once a search of the test wanted it.  Each search of the test (the
// header values and the body in one find, every term of an expression)
// takes them from this one read.
struct TestReadC {
    const MsgC* message = nullptr;
    StringC bytes;
    CharSpanC block;
    CharSpanC body;
    bool blockRead = false;
    bool bodyRead = false;
};

TestReadC* testRead = nullptr;

// MsgC::ReadSearchTexts through the read of the message's test; out holds
// what is read outside a test.  A body read that fails leaves the block
// read.
bool StoredSearchTexts(MsgC& message, StringC& out, bool withBody, CharSpanC& block,
                       CharSpanC& text)
{
    if (!testRead || testRead->message != &message || message.RootHeld())
        return message.ReadSearchTexts(out, withBody, block, text);
    TestReadC& read = *testRead;
    if (!read.blockRead || (withBody && !read.bodyRead)) {
        unsigned held = read.bytes.length;
        if (!message.ReadSearchTexts(read.bytes, withBody, read.block, read.body)) {
            read.bytes.Clear(held);
            read.block = CharSpanC(read.bytes.data, held);
            return false;
        }
        read.blockRead = true;
        read.bodyRead = withBody;
    }
    block = read.block;
    text = read.body;
    return true;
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
    bool withoutRoot = StoredSearchTexts(*this, read, true, block, stored);
    if (!withoutRoot) {
        if (!GetBodyText(read))
            return false;
        stored = read;
    }
    if (found(stored))
        return true;
    // Without the root part, what its block tells may answer: a text that
    // reads as stored was searched already, and the parts of a multipart or
    // an enclosed message are read only when its text may hold one that
    // converts.
    int mayConvert = -1;  // not looked at yet
    if (withoutRoot) {
        ContentFactsC facts(block);
        if (facts.IsMultipart() || facts.IsEnclosedMessage()) {
            mayConvert = ContentFactsC::MayHoldConvertedText(stored);
            if (mayConvert == 0)
                return false;
        } else if (!facts.TextConverts(stored)) {
            return false;
        }
    }
    MsgPartC* root = body;
    if (root->group != GROUP_MULTIPART && root->kind != CT_MESSAGE_RFC822) {
        if (!root->StoredTextConverts(stored))
            return false;
        StringC text;
        root->AppendStoredAsUtf8(stored, text);
        return found(text);
    }
    if (mayConvert < 0)
        mayConvert = ContentFactsC::MayHoldConvertedText(stored);
    if (mayConvert != 1)
        return false;
    root = Body();
    return root->kind == CT_MESSAGE_RFC822 ? EnclosedTextFound(root, found)
                                           : PartTextFound(*this, root->child, found);
}

bool MsgC::HeaderValueFound(const FoundFn& found, bool plain)
{
    if (plain && !AddsHeaderLines()) {
        StringC read, values;
        CharSpanC block, none;
        if (StoredSearchTexts(*this, read, false, block, none) &&
            HeaderC::AppendBlockValues(block, values) && !found(values))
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
    std::optional<TestReadC> read;
    TestReadC* outer = testRead;
    if (!outer || outer->message != this) {
        read.emplace();
        read->message = this;
        testRead = &*read;
    }
    bool result = test();
    testRead = outer;
    if (!rootHeld)
        LetRootGo();
    else if (dropped)
        LetHeadersGo();
    return result;
}
