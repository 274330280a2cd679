/*
 * Counts the handles on each style record and copies a record only when a handle that shares it is
 * about to change. Release deletes a record at count 0, and Edit splits off a private one first.
 * RecentStylesC keeps two small rings of handles, one of styles and one of steps between them, so
 * equal styles met again end up on one record.
 */
#include "richtext/SharedStateC.h"

// Held by this function for the life of the program, so it never reaches
// a count of 0.
SharedStateC::BodyC* SharedStateC::Empty()
{
    static BodyC* empty = new BodyC;
    return empty;
}

SharedStateC::SharedStateC() : body(Empty())
{
    // Comes on top of the 1 that Empty holds, so Edit and the assignment of a style see at least 2
    // here and never write into the shared empty record.
    ++body->refs;
}

SharedStateC::SharedStateC(const TextStateC& style) : body(new BodyC{style})
{
}

SharedStateC::SharedStateC(const SharedStateC& other) : body(other.body)
{
    ++body->refs;
}

SharedStateC& SharedStateC::operator=(const SharedStateC& other)
{
    // Raised before Release, so that assigning a handle to itself cannot bring the count to 0 and
    // delete the record it is about to keep.
    ++other.body->refs;
    Release();
    body = other.body;
    return *this;
}

SharedStateC& SharedStateC::operator=(const TextStateC& style)
{
    // The handle's own style passed back in: without this test a shared record would be copied for
    // no change.
    if (&style == &body->style)
        return *this;
    if (body->refs == 1) {
        body->style = style;
        return *this;
    }
    Release();
    body = new BodyC{style};
    return *this;
}

SharedStateC::~SharedStateC()
{
    Release();
}

TextStateC& SharedStateC::Edit()
{
    // With three handles on a record, this one leaves with a new record of count 1 and the others
    // keep the old at 2. Finish the change before copying the handle: a later write through the
    // reference would show in the copy too.
    if (body->refs > 1) {
        BodyC* own = new BodyC{body->style};
        Release();
        body = own;
    }
    return body->style;
}

SharedStateC RecentStylesC::Share(const TextStateC& style)
{
    for (const SharedStateC& recent : styles) {
        if (recent == style)
            return recent;
    }
    // Replaces the oldest entry; runs that still hold its style keep the record alive.
    styles[next] = SharedStateC(style);
    SharedStateC made = styles[next];
    next = (next + 1) % kept;
    return made;
}

const SharedStateC* RecentStylesC::Step(const SharedStateC& from, unsigned step) const
{
    for (const StepC& kept : steps) {
        // Compares records, not styles, which is cheap. Unused slots have step 0, so a step above
        // 0 cannot match them. The pointer leads into the ring and holds only until KeepStep
        // reuses the slot or Clear runs.
        if (kept.step == step && kept.from.SharesWith(from))
            return &kept.to;
    }
    return nullptr;
}

void RecentStylesC::KeepStep(const SharedStateC& from, unsigned step, const SharedStateC& to)
{
    StepC& slot = steps[nextStep];
    slot.from = from;
    slot.step = step;
    slot.to = to;
    nextStep = (nextStep + 1) % stepsKept;
}

void RecentStylesC::Clear()
{
    for (SharedStateC& recent : styles)
        recent = SharedStateC();
    next = 0;
    for (StepC& kept : steps)
        kept = StepC();
    nextStep = 0;
}

void SharedStateC::Release()
{
    if (--body->refs == 0)
        delete body;
}
