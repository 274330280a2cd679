// A message's header block: letting its lines go and reading them again,
// the root part built from it, and the header lookups.
#include "mailstore/MsgC.h"

#include "content/AddressC.h"
#include "foundation/TextPoolC.h"

#include <cstring>
#include <memory>

// ---- Headers.

void MsgC::DropHeaders()
{
    if (headersDropped || !body->headers)
        return;
    ForgetHeaderLines();
}

// What a message without a Subject line shows for one.
static const char* const noSubject = "[No subject]";

TextPoolC& MsgC::ListPool() const
{
    // Only folder storage lets its lines go; a message without a folder
    // keeps its texts in a pool of the process.
    static TextPoolC loose;
    return folder ? folder->ListTexts() : loose;
}

// Lines read again (for a find, a copy) bring the same texts: the copy in
// the pool serves again, so dropping the lines once more does not grow it.
static bool SameText(const char* kept, unsigned length, const CharSpanC& text)
{
    return kept && length == text.length && (length == 0 || memcmp(kept, text.data, length) == 0);
}

void MsgC::KeepDroppedSubject(const CharSpanC& subject)
{
    if (SameText(droppedSubject, droppedSubjectLength, subject))
        return;
    droppedSubject = ListPool().Keep(subject);
    droppedSubjectLength = subject.length;
}

void MsgC::KeepDroppedDate(const CharSpanC& dateText)
{
    if (SameText(droppedDate, droppedDateLength, dateText))
        return;
    droppedDate = ListPool().Keep(dateText);
    droppedDateLength = dateText.length;
}

void MsgC::ForgetHeaderLines()
{
    StringC subject;
    GetSubject(subject);
    KeepDroppedSubject(subject);
    StringC dateText;
    if (GetDateText(dateText)) {
        KeepDroppedDate(dateText);
    } else {
        droppedDate = nullptr;
        droppedDateLength = 0;
    }
    body->ClearHeaders();
    headersDropped = true;
}

// After a read that kept no lines, which took the Subject and Date texts
// as they went by.  An external header block's own lines stand first.
void MsgC::ForgetTakenLines()
{
    if (HeaderValC* subject = SubjectValue()) {
        StringC text;
        subject->GetText(text);
        KeepDroppedSubject(text);
    } else if (!droppedSubject) {
        KeepDroppedSubject(noSubject);
    }
    StringC dateText;
    if (GetDateText(dateText))
        KeepDroppedDate(dateText);
    body->ClearHeaders();
    headersDropped = true;
}

void MsgC::ReadHeadersAgain()
{
}

void MsgC::NeedHeaders() const
{
    if (!headersDropped)
        return;
    // A part built again reads its lines as it is built.
    if (!body.IfHeld()) {
        body.Get();
        return;
    }
    headersDropped = false;
    const_cast<MsgC*>(this)->ReadHeadersAgain();
}

MsgPartC* MsgC::RootC::Build() const
{
    // A body whose scan failed keeps its tree while it is held (LetRootGo);
    // one let go all the same is scanned again, to the same tree.
    owner->bodyScanFailed = false;
    owner->BuildRootPart();
    return part.get();
}

void MsgC::BuildRootPart()
{
    auto root = std::make_unique<MsgPartC>();
    root->msg = this;
    body.Hold(std::move(root));
}

// A body whose scan failed keeps the tree that scan made: every reader
// and every later search gets that tree, and its errors are not shown
// again by a scan of a tree built anew.
void MsgC::LetRootGo()
{
    MsgPartC* root = body.IfHeld();
    if (!root || bodyScanFailed)
        return;
    if (!headersDropped)
        ForgetHeaderLines();
    extent.headerOffset = root->headerOffset;
    extent.headerBytes = root->headerBytes;
    extent.headerLines = root->headerLines;
    extent.bodyOffset = root->bodyOffset;
    extent.bodyBytes = root->bodyBytes;
    extent.bodyLines = root->bodyLines;
    extent.externalHeaders = root->extHeaders != nullptr;
    extent.externalBody = root->IsExternalBody();
    body.LetGo();
}

// The counts win over what a new read of the block finds: the list and
// the index file were built on them.
void MsgC::RestoreExtent(MsgPartC& root) const
{
    root.headerOffset = extent.headerOffset;
    root.headerBytes = extent.headerBytes;
    root.headerLines = extent.headerLines;
    root.bodyOffset = extent.bodyOffset;
    root.bodyBytes = extent.bodyBytes;
    root.bodyLines = extent.bodyLines;
    root.ComputeSizes();
}

HeaderC* MsgC::Headers() const
{
    NeedHeaders();
    return body->headers;
}

HeaderC* MsgC::Header(const CharSpanC& name) const
{
    NeedHeaders();
    return body->Header(name);
}

HeaderValC* MsgC::HeaderValue(const CharSpanC& name) const
{
    NeedHeaders();
    return body->HeaderValue(name);
}

MsgPartC* MsgC::RootPart() const
{
    NeedHeaders();
    return body;
}

void MsgC::GetSubject(StringC& out)
{
    if (headersDropped)
        out.Append(droppedSubject, droppedSubjectLength);
    else if (HeaderValC* subject = SubjectValue())
        subject->GetText(out);
    else
        out += noSubject;
}

HeaderValC* MsgC::SubjectValue() const
{
    return HeaderValue("Subject");
}
