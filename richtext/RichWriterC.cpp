/*
 * Turns a stretch of the document into plain or tagged text, appending to the caller's string.
 * WriteRange splits the stretch into lines, WriteLinePart splits a line into runs, and
 * WriteRunPart passes a run's characters, or a graphic's text form, to WriteText for wrapping and
 * escaping. In the tagged forms WriteStateChange goes between runs, comparing two neighbouring
 * styles and writing the closing tags before the opening ones. Wrapping looks back at the output
 * already written, so scan remembers what is known of its last line from one call to the next.
 */
#include "richtext/RichWriterC.h"

#include "foundation/ProcessSwitches.h"
#include "richtext/RichGraphicC.h"

#include <algorithm>
#include <climits>
#include <cstdio>

namespace {

const char* const fontTags[] = {"Bold", "Italic", "Fixed", "Smaller", "Bigger"};
const char* const justifyTags[] = {"FlushLeft", "FlushRight", "FlushBoth", "Center", "NoFill"};

void Tag(StringC& out, bool closing, const char* name)
{
    out += closing ? "</" : "<";
    out += name;
    out += '>';
}

// A count of zero or less writes nothing, so Close and Open can both pass a plain difference. When
// underline goes from 1 to 3, Close gets -2 and stays silent, while Open gets 2 and writes two
// tags.
void Repeat(StringC& out, int times, bool closing, const char* name)
{
    for (int i = 0; i < times; ++i)
        Tag(out, closing, name);
}

// The remainders of two stacks once their common prefix is removed.
void Remainders(const StringC& a, const StringC& b, StringC& restA, StringC& restB)
{
    // The codes are stacks with the innermost last, so whatever follows the first difference has
    // to close even if the same letter returns later. Going from "bc" to "bd" leaves "c" and "d",
    // which gives </Italic> and then <Fixed>, with Bold left open.
    unsigned common = 0;
    while (common < a.length && common < b.length && a.data[common] == b.data[common])
        ++common;
    restA = a.Span(common, a.length);
    restB = b.Span(common, b.length);
}

// Font letters b to f and justification letters a to e have tags; the
// charset and URL codes have none.
const char* LetterTag(char letter, char first, const char* const* tags)
{
    int i = letter - first;
    return i >= 0 && i < 5 ? tags[i] : nullptr;
}

bool IsWhite(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

// text/richtext has no parameters: a colour or link written there would be
// read back as text, so that form leaves them out.
void RichWriterC::WriteStateChange(const TextStateC* old, const TextStateC* now, StringC& out,
                                   RichForm form)
{
    if (*old == *now)
        return;
    bool oldLink = old->link != nullptr;
    bool newLink = now->link != nullptr;
    // An equal link on both sides stays open across the change; otherwise the old one closes and
    // the new one opens.
    if (oldLink && newLink && old->link->Compare(*now->link) == 0)
        oldLink = newLink = false;
    StringC oldFonts, newFonts, oldJustify, newJustify;
    Remainders(old->fontCodes, now->fontCodes, oldFonts, newFonts);
    Remainders(old->justification, now->justification, oldJustify, newJustify);
    // Only the innermost colour counts, so at most one X-Color is open at a time, however deep the
    // colour stack is.
    unsigned oc = old->colors.Size(), nc = now->colors.Size();
    bool colorChanged = (oc == 0) != (nc == 0) ||
                        (oc && nc && *old->colors.Last() != *now->colors.Last());
    if (form == RichForm::Richtext)
        colorChanged = oldLink = newLink = false;
    Close(*old, *now, oldFonts, oldJustify, colorChanged, oldLink, out);
    Open(*old, *now, newFonts, newJustify, colorChanged, newLink, out);
}

// Closes in the reverse of Open's order, fonts first and indents last, and walks each stack from
// its end, so that tags nest.
void RichWriterC::Close(const TextStateC& old, const TextStateC& now, const StringC& fonts,
                        const StringC& justify, bool colorChanged, bool oldLink, StringC& out)
{
    for (unsigned i = fonts.length; i-- > 0;) {
        if (const char* tag = LetterTag(fonts.data[i], 'b', fontTags))
            Tag(out, true, tag);
    }
    if (colorChanged && old.colors.Size())
        Tag(out, true, "X-Color");
    if (oldLink)
        Tag(out, true, "X-Link");
    Repeat(out, old.underline - now.underline, true, "Underline");
    for (unsigned i = justify.length; i-- > 0;) {
        if (const char* tag = LetterTag(justify.data[i], 'a', justifyTags))
            Tag(out, true, tag);
    }
    Repeat(out, old.rightIndent - now.rightIndent, true, "IndentRight");
    Repeat(out, old.leftIndent - now.leftIndent, true, "Indent");
    // Excerpt tags are the outermost. Their opening tags are therefore written here too, after all
    // other closing tags and before Open adds anything.
    if (doc.writeExcerpts) {
        Repeat(out, old.excerptLevel - now.excerptLevel, true, "Excerpt");
        Repeat(out, now.excerptLevel - old.excerptLevel, false, "Excerpt");
    }
}

void RichWriterC::Open(const TextStateC& old, const TextStateC& now, const StringC& fonts,
                       const StringC& justify, bool colorChanged, bool newLink, StringC& out)
{
    Repeat(out, now.leftIndent - old.leftIndent, false, "Indent");
    Repeat(out, now.rightIndent - old.rightIndent, false, "IndentRight");
    for (unsigned i = 0; i < justify.length; ++i) {
        if (const char* tag = LetterTag(justify.data[i], 'a', justifyTags))
            Tag(out, false, tag);
    }
    Repeat(out, now.underline - old.underline, false, "Underline");
    if (newLink)
        Param("X-Link", *now.link, out);
    if (colorChanged && now.colors.Size())
        Param("X-Color", doc.env->PixelToColorName(*now.colors.Last()), out);
    for (unsigned i = 0; i < fonts.length; ++i) {
        if (const char* tag = LetterTag(fonts.data[i], 'b', fontTags))
            Tag(out, false, tag);
    }
}

// Inside a param the enriched reader takes "<<" for "<" as elsewhere.
void RichWriterC::Param(const char* tag, const StringC& value, StringC& out)
{
    Tag(out, false, tag);
    out += "<Param>";
    // The enriched escape is fixed here because links and colours reach this point in that form
    // only; WriteStateChange clears them for text/richtext.
    Escaped(CharSpanC(value), out, RichForm::Enriched);
    out += "</Param>";
}

void RichWriterC::LinePrefix(const TextStateC& style, StringC& out)
{
    if (doc.writeExcerpts) {
        for (int i = 0; i < style.excerptLevel; ++i)
            out += doc.excerptPrefix;
    }
    for (int i = 0; i < style.leftIndent; ++i)
        out += "   ";
}

void RichWriterC::Escaped(const CharSpanC& chunk, StringC& out, RichForm form)
{
    if (form == RichForm::Plain) {
        out += chunk;
        return;
    }
    unsigned start = 0;
    for (unsigned i = 0; i < chunk.length; ++i) {
        if (chunk.data[i] != '<')
            continue;
        // Copies the stretch before each "<" in one piece, then the escape: "a<b" becomes "a<<b"
        // in text/enriched and "a<lt>b" in text/richtext.
        out.Append(chunk.data + start, i - start);
        out += form == RichForm::Enriched ? "<<" : "<lt>";
        start = i + 1;
    }
    out.Append(chunk.data + start, chunk.length - start);
}

// Where the output's last line starts.  Output only grows between calls
// (FreeColumns forgets the scan when it edits), so only what was appended
// since the last call is searched.
unsigned RichWriterC::LineStart(const StringC& out)
{
    unsigned from = 0;
    unsigned start = 0;
    // The remembered scan holds only for the same string, and only if that string has not become
    // shorter; otherwise the search starts from the beginning.
    if (&out == scan.out && scan.checked <= out.length) {
        from = scan.checked;
        start = scan.lineStart;
    } else {
        scan = ScanC();
        scan.out = &out;
    }
    for (unsigned i = out.length; i-- > from;) {
        if (out.data[i] == '\n') {
            start = i + 1;
            break;
        }
    }
    // A new last line makes the remembered space and parameter state meaningless, so both start
    // afresh with it.
    if (start != scan.lineStart || scan.end < start) {
        scan.lineStart = scan.end = start;
        scan.space = -1;
        scan.inParam = false;
    }
    scan.checked = out.length;
    return start;
}

// The last space of the output's last line that lies outside every
// parameter, or -1.  The scan goes on from where the last call stopped, so
// a long line without spaces is read once.
long RichWriterC::LastBreakableSpace(const StringC& out, unsigned lineStart, RichForm form)
{
    unsigned i = scan.end;
    for (; i < out.length; ++i) {
        // A doubled "<" is an escaped character, so both are stepped over; otherwise the second
        // one could be taken for the start of a parameter tag.
        if (form == RichForm::Enriched && out.data[i] == '<' && i + 1 < out.length &&
            out.data[i + 1] == '<') {
            ++i;
        } else if (out.StartsWith("<Param>", 7, i, true)) {
            scan.inParam = true;
        } else if (out.StartsWith("</Param>", 8, i, true)) {
            scan.inParam = false;
        } else if (out.data[i] == ' ' && !scan.inParam) {
            scan.space = i;
        }
    }
    // A tag may be cut at the end: read its start again next time.
    scan.end = i > lineStart + 8 ? std::max(lineStart, i - 8) : lineStart;
    // Stepping back must not go behind a space already found, so the next scan starts just after
    // it at the earliest.
    if (scan.end <= scan.space)
        scan.end = static_cast<unsigned>(scan.space) + 1;
    return scan.space;
}

// The free columns of the output's last line.  With fewer than 3 free,
// the last breakable space of that line becomes a line break (with the
// line prefix in plain text) when that leaves at least 3 free; otherwise
// the line stays as it is and the full width counts as free.
long RichWriterC::FreeColumns(StringC& out, RichForm form, const TextStateC& style, int width)
{
    if (width == INT_MAX)
        return INT_MAX;
    unsigned lineStart = LineStart(out);
    long free = width - static_cast<long>(out.length - lineStart);
    if (free < 3) {
        long space = LastBreakableSpace(out, lineStart, form);
        StringC prefix;
        if (form == RichForm::Plain)
            LinePrefix(style, prefix);
        // The columns the last line will hold after the break: what follows the space, plus the
        // prefix. With width 72, 71 characters on the line and the space at column 60, after is 10
        // and 62 columns become free.
        long after = static_cast<long>(out.length) - space - 1 + prefix.length;
        if (space >= 0 && width - after >= 3) {
            StringC tail = out.Span(static_cast<unsigned>(space) + 1, out.length);
            out.Clear(static_cast<unsigned>(space));
            out += '\n';
            out += prefix;
            out += tail;
            // The edit changed text that was already scanned, so the remembered offsets no longer
            // fit the string.
            scan = ScanC();
            free = width - after;
        } else {
            free = width;
        }
    }
    return free;
}

void RichWriterC::WriteText(const CharSpanC& chars, StringC& out, RichForm form,
                            const TextStateC& style, int width)
{
    // Width 0 asks for the default: no wrapping in plain text, 72 columns in the tagged forms.
    // INT_MAX also makes FreeColumns return at once.
    if (width == 0)
        width = form == RichForm::Plain ? INT_MAX : 72;
    long free = FreeColumns(out, form, style, width);
    CharSpanC rest = chars;
    while (rest.length) {
        unsigned take = rest.length;
        unsigned skip = 0;
        if (rest.length > free) {
            // A line prefix as wide as the width leaves no column free: a
            // line then still takes one word.
            unsigned limit = static_cast<unsigned>(std::clamp<long>(free + 1, 1, rest.length));
            // The search runs down from index free, one past the last free column, since the white
            // character there is dropped and needs no room. With 5 columns free, "hello world"
            // breaks at index 5 and gives "hello" and "world". Index 0 is not considered, so no
            // empty piece is split off.
            unsigned k = limit;
            while (k-- > 1 && !IsWhite(rest.data[k])) {}
            // No white character fits, so the word stays whole and runs past the width to the next
            // white character. With 3 columns free, "abcdefgh ij" breaks at index 8.
            if (k == 0 || k >= limit) {
                k = limit;
                while (k < rest.length && !IsWhite(rest.data[k]))
                    ++k;
            }
            // A break on the run's last character would drop it with no
            // line end to stand for it.
            if (k > 0 && k + 1 < rest.length) {
                take = k;
                skip = 1;
            }
        }
        Escaped(CharSpanC(rest.data, take), out, form);
        // The white character at the break goes too, as the newline takes its place; the
        // text/richtext reader turns such a newline into a space again.
        rest.CutHead(take + skip);
        if (!rest.length)
            break;
        out += '\n';
        free = width;
        if (form == RichForm::Plain) {
            // The prefix uses up columns of the new line, so its length comes off the width.
            unsigned before = out.length;
            LinePrefix(style, out);
            free -= out.length - before;
        }
    }
}

void RichWriterC::WriteStateAt(const TextPosC& at, StringC& out, RichForm form)
{
    TextPosC prev;
    TextStateC empty;
    const TextStateC* old = at.PrevRun(prev) ? &prev.Run()->state.Get() : &empty;
    WriteStateChange(old, &at.Run()->state.Get(), out, form);
}

void RichWriterC::WriteRunPart(TextRunC* run, int from, int to, StringC& out, RichForm form,
                               int width)
{
    if (run->IsText()) {
        // Callers pass INT_MAX for "to the end of the run"; the cut to End() makes that work.
        int end = std::min(to, run->End());
        if (from < end)
            WriteText(
                run->text.Span(static_cast<unsigned>(from), static_cast<unsigned>(end - from)), out,
                form, run->state, width);
        return;
    }
    // A graphic fills the single position from 0 to 1, so it is written whole or not at all.
    if (from > 0 || to < 1 || !run->graphic)
        return;
    StringC scratch;
    run->graphic->TextForm(scratch);
    // In plain text, a graphic that wants its own line gets a newline first, unless the output is
    // empty, already ends in one, or the text form brings its own.
    if (form == RichForm::Plain && scratch.length && scratch.data[0] != '\n' && out.length &&
        out.data[out.length - 1] != '\n' && run->graphic->TextFormBeginsLine())
        out += '\n';
    WriteText(CharSpanC(scratch), out, form, run->state, width);
}

void RichWriterC::WriteLinePart(const TextPosC* from, const TextPosC* to, StringC& out,
                                RichForm form, int width)
{
    // At most one of from and to may be null, because the missing end is worked out from the other
    // one's line.
    TextPosC a = from ? *from : TextPosC(to->line, 0, 0);
    TextLineC* line = a.line;
    TextPosC b = to ? *to : TextPosC(line, line->LastIndex(), line->LastRun()->End());
    // Plain text shows the style of the line's first written run as a prefix; the tagged forms
    // write the change from the run before it, which may lie on an earlier line.
    if (form == RichForm::Plain)
        LinePrefix(a.Run()->state, out);
    else
        WriteStateAt(a, out, form);
    if (a.run == b.run) {
        WriteRunPart(a.Run(), a.offset, b.offset, out, form, width);
        return;
    }
    WriteRunPart(a.Run(), a.offset, INT_MAX, out, form, width);
    for (int r = a.run + 1; r <= b.run; ++r) {
        TextRunC* run = line->Run(r);
        if (form != RichForm::Plain)
            WriteStateChange(&line->Run(r - 1)->state.Get(), &run->state.Get(), out, form);
        WriteRunPart(run, 0, r == b.run ? b.offset : INT_MAX, out, form, width);
    }
}

void RichWriterC::WriteLine(TextLineC* line, StringC& out, RichForm form, int width)
{
    TextPosC start(line, 0, 0);
    WriteLinePart(&start, nullptr, out, form, width);
}

void RichWriterC::WriteRange(TextPosC a, TextPosC b, StringC& out, RichForm form, bool close,
                             int width)
{
    if (b < a)
        std::swap(a, b);
    if (a.line == b.line) {
        WriteLinePart(&a, &b, out, form, width);
    } else {
        // Indexed by the value of RichForm, so the order must follow that enum. Text/enriched
        // needs two newlines because a single one reads as a space.
        static const char* const lineEnds[] = {"\n", "<nl>\n", "\n\n"};
        const char* end = lineEnds[static_cast<int>(form)];
        WriteLinePart(&a, nullptr, out, form, width);
        out += end;
        for (TextLineC* line = a.line->next; line && line != b.line; line = line->next) {
            unsigned before = out.length;
            WriteLine(line, out, form, width);
            // In text/enriched, a group of n newlines stands for n - 1 line breaks. After the
            // "\n\n" of the line before, a line that wrote nothing, not even a tag, therefore adds
            // just one: "a", an empty line and "b" become "a\n\n\nb".
            out += form == RichForm::Enriched && out.length == before ? "\n" : end;
        }
        WriteLinePart(nullptr, &b, out, form, width);
    }
    if (close && form != RichForm::Plain) {
        // Changing to the empty style closes whatever the last run had open and opens nothing.
        TextStateC empty;
        WriteStateChange(&b.Run()->state.Get(), &empty, out, form);
    }
}

void RichWriterC::GetSelection(StringC& out, RichForm form)
{
    TextPosC a = doc.selectionBegin;
    TextPosC b = doc.selectionEnd;
    if (a.IsNowhere() || b.IsNowhere() || a == b)
        return;
    // The ends must be in order before the run in front of the selection is looked up below.
    if (b < a)
        std::swap(a, b);
    unsigned start = out.length;
    // While this is off, Close writes no Excerpt tags and LinePrefix no excerpt prefix.
    doc.writeExcerpts = false;
    TextPosC prev;
    // WriteRange starts with the change from the run before the selection, which may close tags.
    // Opening that run's style first gives each of them a partner: plain text selected after a
    // bold run starts with "<Bold></Bold>".
    if (form != RichForm::Plain && a.PrevRun(prev)) {
        TextStateC empty;
        WriteStateChange(&empty, &prev.Run()->state.Get(), out, form);
    }
    WriteRange(a, b, out, form, true, 0);
    doc.writeExcerpts = true;
    if (Debug2())
        std::printf("Selection buffer is: [%s]\n", out.data ? out.data + start : "");
}
