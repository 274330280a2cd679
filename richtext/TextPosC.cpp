/*
 * Orders positions and steps them from run to run across line ends. A failed step returns false
 * and leaves out as it was.
 */
#include "richtext/TextPosC.h"

#include "richtext/TextLineC.h"
#include "richtext/TextRunC.h"

#include <cassert>

TextRunC* TextPosC::Run() const
{
    return line->Run(run);
}

bool TextPosC::operator<(const TextPosC& o) const
{
    assert(line && o.line);
    if (!line || !o.line)
        return !line && o.line;
    if (line->Number() != o.line->Number())
        return line->Number() < o.line->Number();
    // On one line, run 0 offset 9 comes before run 1 offset 0, even where the two meet.
    if (run != o.run)
        return run < o.run;
    return offset < o.offset;
}

bool TextPosC::NextRun(TextPosC& out) const
{
    if (!line)
        return false;
    if (run + 1 < line->runs.Count()) {
        out.Set(line, run + 1, 0);
        return true;
    }
    if (!line->next)
        return false;
    out.Set(line->next, 0, 0);
    return true;
}

bool TextPosC::PrevRun(TextPosC& out) const
{
    if (!line)
        return false;
    if (run > 0) {
        // The arguments are computed before out is written, so a position may be stepped into
        // itself.
        out.Set(line, run - 1, line->Run(run - 1)->End());
        return true;
    }
    if (!line->prev)
        return false;
    TextLineC* p = line->prev;
    out.Set(p, p->LastIndex(), p->LastRun()->End());
    return true;
}
