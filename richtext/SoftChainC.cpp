/*
 * Keeps the soft lines in a ring closed by an ownerless head and has text lines laid out only when
 * they are asked for. First, Last and Next reach a line through Of, which calls the host if
 * needed; Prev only follows links that exist.
 */
#include "richtext/SoftChainC.h"

#include "richtext/RichDocC.h"
#include "richtext/RichScreenHostC.h"

SoftChainC::SoftChainC(const RichDocC& doc, RichScreenHostC& host) : document(doc), layout(host)
{
    // An empty ring is the head linked to itself, so linking and unlinking need no null cases at
    // the ends.
    head.prev = head.next = &head;
}

SoftRangeC SoftChainC::Of(TextLineC* line)
{
    if (!IsLaidOut(line))
        layout.LayOutThrough(line);
    // Tested again because the host may have laid out nothing; the caller then gets an empty
    // range.
    return IsLaidOut(line) ? Existing(line) : SoftRangeC();
}

SoftLineC* SoftChainC::First()
{
    return document.firstLine ? Of(document.firstLine).first : nullptr;
}

SoftLineC* SoftChainC::Last()
{
    return document.lastLine ? Of(document.lastLine).last : nullptr;
}

SoftLineC* SoftChainC::Next(const SoftLineC* s)
{
    // The head has no owner, so meeting it means the end of what is laid out, not yet the end of
    // the document.
    if (s->next && s->next->owner)
        return s->next;
    // Past the laid-out lines; a soft line outside the chain has no next.
    TextLineC* following = s->next == &head ? s->owner->next : nullptr;
    return following ? Of(following).first : nullptr;
}

SoftLineC* SoftChainC::Prev(const SoftLineC* s) const
{
    return s->prev && s->prev->owner ? s->prev : nullptr;
}

bool SoftChainC::IsLaidOut(const TextLineC* line) const
{
    // Soft lines not yet linked have no predecessor, not even the head.
    return line->firstSoft && line->firstSoft->prev;
}

SoftRangeC SoftChainC::Existing(const TextLineC* line)
{
    return SoftRangeC{line->firstSoft, line->lastSoft};
}

SoftRangeC SoftChainC::LaidOut() const
{
    if (head.next == &head)
        return SoftRangeC();
    return SoftRangeC{head.next, head.prev};
}

void SoftChainC::LinkAfter(const SoftRangeC& lines, SoftLineC* after)
{
    // The range must not be empty, as both its ends are dereferenced. Linking 4..5 after 3 at the
    // end gives 3, 4, 5, head.
    if (!after)
        after = &head;
    SoftLineC* before = after->next;
    after->next = lines.first;
    lines.first->prev = after;
    lines.last->next = before;
    before->prev = lines.last;
}

void SoftChainC::Clear()
{
    // Resets only the head; nothing is freed here.
    head.prev = head.next = &head;
}
