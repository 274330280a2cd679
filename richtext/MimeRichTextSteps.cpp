// The character and word steps shared by the keyboard selections and the
// move and delete actions.  The end of one run and the start of the next
// on the same soft line are one place on the screen, so a step across
// them takes one more character.
#include "richtext/MimeRichTextC.h"

namespace {

// Finds the neighbouring character or word position for a cursor, working on line, run and offset.
// StepLeft and StepRight make one move, and SkipHidden repeats it until ScreenPosC finds a soft
// line for the place. The public methods work on a local position and write to out only on
// success, so a caller's position survives a failed search. The word searches scan the text
// themselves and use SkipHidden only on the place they have found.
bool Displayed(SoftChainC& lines, const TextPosC& pos)
{
    return ScreenPosC(lines, pos).softLine != nullptr;
}

bool IsWhite(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool StepLeft(SoftChainC& lines, TextPosC& p)
{
    // Taken before the move, to compare with the soft line reached afterwards; null if the start
    // is hidden.
    SoftLineC* start = ScreenPosC(lines, p).softLine;
    if (p.offset > 0) {
        p.offset = p.Run()->PrevOffset(p.offset);
    } else if (p.run > 0) {
        --p.run;
        p.offset = p.Run()->End();
        // With runs "ab" and "cd" on one soft line, going left from the start of "cd" first
        // reaches offset 2 of "ab", the same place on screen, and so goes on to 1. If the line
        // wraps between them, it stops at 2.
        if (start && p.offset > 0 && ScreenPosC(lines, p).softLine == start)
            p.offset = p.Run()->PrevOffset(p.offset);
    } else if (p.line->prev) {
        p.line = p.line->prev;
        p.run = p.line->LastIndex();
        p.offset = p.Run()->End();
    } else {
        return false;
    }
    return true;
}

bool StepRight(SoftChainC& lines, TextPosC& p)
{
    SoftLineC* start = ScreenPosC(lines, p).softLine;
    if (p.offset < p.Run()->End()) {
        p.offset = p.Run()->NextOffset(p.offset);
    } else if (p.run < p.line->LastIndex()) {
        ++p.run;
        p.offset = 0;
        // The mirror case: the start of the next run looks the same as the end of this one, so one
        // more character is passed unless the run is empty or on another soft line.
        if (start && p.offset < p.Run()->End() && ScreenPosC(lines, p).softLine == start)
            p.offset = p.Run()->NextOffset(p.offset);
    } else if (p.line->next) {
        p.line = p.line->next;
        p.run = 0;
        p.offset = 0;
    } else {
        return false;
    }
    return true;
}

// Moves p left (or right) until it is displayed; false when none is.
bool SkipHidden(SoftChainC& lines, TextPosC& p, bool left)
{
    // Ends because each step moves one way, and the steps return false at the end of the text. By
    // then p has moved.
    while (!Displayed(lines, p))
        if (!(left ? StepLeft(lines, p) : StepRight(lines, p)))
            return false;
    return true;
}

}  // namespace

bool MimeRichTextC::PrevCharPos(const TextPosC& from, TextPosC& out)
{
    TextPosC p = from;
    if (p.IsNowhere() || !StepLeft(priv->softLines, p) || !SkipHidden(priv->softLines, p, true))
        return false;
    out = p;
    return true;
}

bool MimeRichTextC::NextCharPos(const TextPosC& from, TextPosC& out)
{
    TextPosC p = from;
    if (p.IsNowhere() || !StepRight(priv->softLines, p) || !SkipHidden(priv->softLines, p, false))
        return false;
    out = p;
    return true;
}

bool MimeRichTextC::PrevWordPos(const TextPosC& from, TextPosC& out)
{
    if (from.IsNowhere())
        return false;
    TextLineC* line = from.line;
    int r = from.run;
    int o = from.offset;
    // Only from the very start of a line does the search enter the previous one; otherwise it
    // stops at the line's start.
    if (r == 0 && o == 0) {
        if (!line->prev)
            return false;
        line = line->prev;
        r = line->LastIndex();
        o = line->LastRun()->End();
    }
    bool inWord = false;
    while (true) {
        TextRunC* run = line->Run(r);
        // A run that is not text counts as one unit with offsets 0 and 1. If a word was already
        // crossed, the search stops just after it, else just before it.
        if (!run->IsText() && o == 1) {
            o = inWord ? 1 : 0;
            break;
        }
        if (run->IsText() && o > 0) {
            // Looks at the byte before o. In "one two" from 7, it passes "two", meets the space at
            // 3 and stops at 4. Stepping by bytes works in UTF-8, where no byte of a longer
            // character equals an ASCII blank.
            if (IsWhite(run->text.Data()[o - 1])) {
                if (inWord)
                    break;
            } else {
                inWord = true;
            }
            --o;
            continue;
        }
        if (r == 0)
            break;
        --r;
        o = line->Run(r)->End();
    }
    TextPosC p(line, r, o);
    if (!SkipHidden(priv->softLines, p, true))
        return false;
    out = p;
    return true;
}

bool MimeRichTextC::NextWordPos(const TextPosC& from, TextPosC& out)
{
    if (from.IsNowhere())
        return false;
    TextLineC* line = from.line;
    int r = from.run;
    int o = from.offset;
    bool passedText = false;
    bool inWhite = false;
    TextPosC p;
    while (true) {
        TextRunC* run = line->Run(r);
        // Something already passed makes the unit itself the next stop. Otherwise it is crossed
        // and treated as white space, so text right after it starts a word.
        if (!run->IsText() && o == 0) {
            if (passedText || inWhite) {
                p.Set(line, r, 0);
                break;
            }
            inWhite = true;
            o = 1;
            continue;
        }
        if (run->IsText() && o < run->End()) {
            if (IsWhite(run->text.Data()[o])) {
                // Blanks arm the search and the next other character ends it: "one two" from 0
                // meets the space at 3 and stops at 4.
                inWhite = true;
            } else if (inWhite) {
                p.Set(line, r, o);
                break;
            } else {
                passedText = true;
            }
            ++o;
            continue;
        }
        if (r < line->LastIndex()) {
            ++r;
            o = 0;
            continue;
        }
        // The start of the next line is a stop whatever it holds; on the last line the search ends
        // where the text does.
        if (line->next)
            p.Set(line->next, 0, 0);
        else
            p.Set(line, r, o);
        break;
    }
    // No movement means the end of the text, reported as failure so that callers do not act on an
    // empty step.
    if (p == from || !SkipHidden(priv->softLines, p, false))
        return false;
    out = p;
    return true;
}
