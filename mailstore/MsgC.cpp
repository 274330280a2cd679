/*
 * Builds and tears down the storage-independent part of a message, gives the storage operations
 * neutral defaults, and serves body text, date text and thread key. Body reads first settle the
 * extent through BodyBytes, then go to the storage class's part readers. The date text comes from
 * a kept copy once the header lines are dropped.
 */
#include "mailstore/MsgC.h"

#include "content/AddressC.h"
#include "foundation/RuleDictC.h"
#include "mailstore/MsgListHostC.h"
#include "mailstore/StoreAppHostC.h"

#include <memory>

// Reply prefixes, plain or numbered: "Re:", "RE[2]:", "re(3):".
static RegexC* threadKeyPattern = nullptr;

static bool NeverSeparator(MsgPartOwnerC*, const CharSpanC&, bool)
{
    return false;
}

MsgC::MsgC(MsgOwnerC* owningFolder) : MsgC(owningFolder, RootLetGoT())
{
    // The delegated constructor leaves the root empty, and body-> on an empty holder would start a
    // build, so the part is held before its msg is set.
    body.Hold(std::make_unique<MsgPartC>());
    body->msg = this;
}

MsgC::MsgC(MsgOwnerC* owningFolder, RootLetGoT) : body(this, nullptr), folder(owningFolder)
{
    if (!threadKeyPattern)
        threadKeyPattern = new RegexC("^[ \t]*[Rr][Ee][[(]?[0-9]*[])]?:[ \t]*");
}

MsgC::~MsgC()
{
    // Its holders let it go while it is still whole and counted.
    StoreAppHost().ForgetMessage(this);
    if (folder)
        folder->MsgGone(this);
    delete from;
    DropItem();
}

MsgC::OtherListsC::~OtherListsC()
{
    delete to;
    delete cc;
    delete replyTo;
    delete returnPath;
    delete sender;
}

// ---- Defaults of the storage operations.

PartLineTestFn MsgC::SeparatorFn()
{
    return NeverSeparator;
}

bool MsgC::OpenFroms()
{
    return false;
}

bool MsgC::CheckOpenFroms()
{
    return false;
}

bool MsgC::SafeFroms()
{
    return false;
}

bool MsgC::CheckSafeFroms()
{
    return false;
}

bool MsgC::HasSafeFroms()
{
    return false;
}

int MsgC::FramingBytes()
{
    return 0;
}

// The body's extent must be known before its text can be read.
bool MsgC::GetBodyText(StringC& out)
{
    BodyBytes();
    return GetPartText(body, out, PartPieces::ExternalHeaders | PartPieces::Body);
}

bool MsgC::GetBodyTextHeld(StringC& out)
{
    BodyBytes();
    return GetPartTextHeld(body, out, PartPieces::ExternalHeaders | PartPieces::Body);
}

bool MsgC::GetBodyAsText(StringC& out)
{
    StringC bytes;
    bool ok = GetBodyText(bytes);
    // Runs even after a failed read, so out may gain text although the result is false.
    body->AppendTextAsUtf8(bytes, out);
    return ok;
}

HeaderValC* MsgC::DateHeader()
{
    return HeaderValue("Date");
}

bool MsgC::GetDateText(StringC& out)
{
    if (headersDropped) {
        if (!droppedDate)
            return false;
        out.Append(droppedDate, droppedDateLength);
        return true;
    }
    HeaderValC* header = DateHeader();
    if (!header)
        return false;
    header->GetText(out);
    return true;
}

StringC SubjectThreadKey(const StringC& subject)
{
    // This can be called before the first message exists, when no constructor has made the pattern
    // yet.
    if (!threadKeyPattern)
        threadKeyPattern = new RegexC("^[ \t]*[Rr][Ee][[(]?[0-9]*[])]?:[ \t]*");
    StringC key = subject;
    key.Trim();
    // Each round strips one mark and trims, until none is left: "Re[2]: fwd: Lunch (fwd)" loses
    // "Re[2]: ", then "fwd:", then the trailing "(fwd)", which leaves "Lunch".
    for (;;) {
        int prefix = threadKeyPattern->Match(key, 0);
        if (prefix > 0)
            key.CutHead(static_cast<unsigned>(prefix));
        else if (key.StartsWith("fwd:", 4, 0, false))
            key.CutHead(4);
        else if (key.StartsWith("(fwd)", 5, 0, false))
            key.CutHead(5);
        else if (key.length >= 5 && key.EndsWith("(fwd)", 5, key.length - 1, false))
            key.CutTail(5);
        else
            break;
        key.Trim();
    }
    return key;
}

void MsgC::MakeThreadKey(const StringC& subject)
{
    StringC key = SubjectThreadKey(subject);
    // A key with null data is stored as an empty text, since no thread key at all means that no
    // Subject line gave one.
    texts.Set(MsgTextsC::THREAD_KEY, key.data ? CharSpanC(key) : CharSpanC(""));
}
