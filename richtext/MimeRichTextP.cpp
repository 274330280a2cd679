/*
 * Builds the document from what a reader delivers: characters gather in pending, and Flush moves
 * them into currentRun. A formatting command flushes first, so earlier text keeps its style, and
 * then changes the style of a run that is still empty. Opening a paragraph command in mid-line
 * breaks the line at once, while closing one only sets breakPending, which is honoured when more
 * text or a graphic arrives. Everything here relies on currentLine and currentRun belonging
 * together, which LineBreak and PrepareCurrentRun see to. Refreshes and change reports go through
 * env and wait while a Defer is open.
 */
#include "richtext/MimeRichTextP.h"

#include "foundation/ProcessSwitches.h"
#include "richtext/RichCommandC.h"
#include "richtext/RichGraphicC.h"
#include "richtext/UrlFinderC.h"

#include <cctype>
#include <cstdio>

namespace {

bool IsWhite(char c)
{
    // The cast matters because isspace is undefined for negative values, which plain char can hold
    // for bytes above 127.
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

void TraceText(const char* what, const CharSpanC& text)
{
    std::printf("%s^%.*s^\n", what, static_cast<int>(text.length), text.data ? text.data : "");
}

}  // namespace

MimeRichTextP::MimeRichTextP(RichTextEnvC* environment) : env(environment), excerptPrefix("> ")
{
    if (!env) {
        ownEnv.reset(new RichTextEnvC);
        env = ownEnv.get();
    }
    pending.AutoShrink(false);
    charsets.AllowDuplicates(true);
    // Entry 0 must exist from the start: SetOwnCharset overwrites it and CharsetName falls back to
    // it, both without a check.
    charsets.Append(StringC("us-ascii"));
    EmptyDocument();
}

MimeRichTextP::~MimeRichTextP()
{
    hasSelection = false;
    DestroyLines();
}

// Replaces the name in place, so the other entries keep their indexes and the font codes made from
// them stay valid.
void MimeRichTextP::SetOwnCharset(const StringC& name)
{
    *charsets[0] = name;
    charsetIndex = 0;
}

void MimeRichTextP::Defer(bool on)
{
    if (on) {
        ++deferCount;
        return;
    }
    // An end without a beginning is ignored; otherwise the unsigned counter would wrap to 255 and
    // hold back refreshes.
    if (deferCount == 0)
        return;
    if (--deferCount == 0 && changePending) {
        env->Refresh();
        env->TextChanged();
    }
}

void MimeRichTextP::Changed()
{
    changePending = true;
    if (deferCount == 0) {
        env->Refresh();
        env->TextChanged();
    }
}

void MimeRichTextP::Clear()
{
    EmptyDocument();
    Changed();
}

// The order matters. With currentLine and currentRun null, LineBreak flushes nothing and makes a
// first line even in single-line mode. The positions can be set only afterwards, when firstLine
// exists again.
void MimeRichTextP::EmptyDocument()
{
    if (hasSelection) {
        env->GiveUpSelection();
        hasSelection = false;
    }
    pending.Clear();
    readStyles.Clear();
    breakPending = false;
    currentLine = nullptr;
    currentRun = nullptr;
    DestroyLines();
    LineBreak();
    cursor = selectionBegin = selectionEnd = piecePosition = TextPosC(firstLine, 0, 0);
    morePieces = true;
}

void MimeRichTextP::LineBreak()
{
    // Text read after a closing paragraph command goes on a line of its
    // own first; without such text the pending break is this one.
    Flush();
    breakPending = false;
    // In single-line mode a break turns into one space, and into none after white space, so "a",
    // break, break, "b" reads "a b". As pending has usually just been flushed, pendingEndedInWhite
    // stands in for its last character.
    if (singleLine && currentLine) {
        bool white = pending.length ? IsWhite(pending.data[pending.length - 1])
                                    : pendingEndedInWhite;
        if (!white)
            pending += ' ';
        Flush();
        return;
    }
    TextLineC* fresh;
    if (currentLine) {
        fresh = BreakAfterRun(currentLine, currentLine->runs.IndexFromEnd(currentRun));
    } else {
        fresh = new TextLineC;
        LinkLineAfter(fresh, nullptr);
    }
    currentLine = fresh;
    currentRun = fresh->Run(0);
    pendingEndedInWhite = true;
}

bool MimeRichTextP::AtLineStart() const
{
    return !currentLine || (!pending.length && currentLine->Run(0)->IsEmptyText());
}

// Describes the input style for display: bold, two steps bigger and one excerpt level give
// "Bold-Bigger(2)-Excerpt(1)". A plain style gives an empty string.
StringC MimeRichTextP::TextStateString() const
{
    const TextStateC& s = inputStyle;
    StringC out;
    auto item = [&out](const StringC& text) {
        if (out.length)
            out += '-';
        out += text;
    };
    auto counted = [&item](const char* name, int n) { item(StringC(name) + "(" + n + ")"); };
    if (s.HasFont('d'))
        item("Fixed");
    if (s.HasFont('b'))
        item("Bold");
    if (s.HasFont('c'))
        item("Italic");
    if (s.HasFont('e'))
        counted("Smaller", static_cast<int>(s.CountFont('e')));
    if (s.HasFont('f'))
        counted("Bigger", static_cast<int>(s.CountFont('f')));
    if (s.underline > 0)
        item("Underline");
    if (s.excerptLevel > 0)
        counted("Excerpt", s.excerptLevel);
    if (s.leftIndent > 0)
        counted("IndentLeft", s.leftIndent);
    if (s.rightIndent > 0)
        counted("IndentRight", s.rightIndent);
    // Justifications nest, and only the innermost one, the last letter, is in force.
    char j = TextStateC::Last(s.justification);
    if (j == 'b')
        item("FlushRight");
    else if (j == 'c')
        item("FlushBoth");
    else if (j == 'd')
        item("Center");
    return out;
}

// Takes two passes, because the character set must be chosen before the style steps are applied to
// its font. The last letter from 'h' to 'p' wins: 'i' selects entry 2. The steps add up in order,
// so "ff" is two sizes bigger.
RichFontC* MimeRichTextP::FontFor(const TextStateC& state)
{
    RichFontC* base = forceFixed || state.HasFont('d') ? &fixedFont : &font;
    int index = charsetIndex;
    FontOrigin origin = FontOrigin::User;
    for (unsigned i = 0; i < state.fontCodes.length; ++i) {
        char c = state.fontCodes.data[i];
        if (c >= 'h' && c <= 'p') {
            index = c - 'h' + 1;
            origin = FontOrigin::Message;
        }
    }
    RichFontC* f = base->Charset(CharsetName(index), origin);
    for (unsigned i = 0; i < state.fontCodes.length; ++i) {
        switch (state.fontCodes.data[i]) {
        case 'b':
            f = f->Bold();
            break;
        case 'c':
            f = f->Italic();
            break;
        case 'e':
            f = f->Smaller();
            break;
        case 'f':
            f = f->Bigger();
            break;
        default:
            break;
        }
    }
    return f;
}

int MimeRichTextP::CharsetIndex(const StringC& name) const
{
    for (unsigned i = 1; i < charsets.Size(); ++i) {
        if (charsets[i]->Equals(CharSpanC(name), 0, false))
            return static_cast<int>(i);
    }
    return 0;
}

int MimeRichTextP::FindOrAddCharset(const CharSpanC& name)
{
    for (unsigned i = 0; i < charsets.Size(); ++i) {
        if (charsets[i]->Equals(name, 0, false))
            return static_cast<int>(i);
    }
    // The limit follows from the font codes: entries 1 to 9 map to the letters 'h' to 'p', and a
    // tenth would run past them.
    if (charsets.Size() >= 10)
        return 0;
    charsets.Append(StringC(name));
    return static_cast<int>(charsets.Size()) - 1;
}

const StringC& MimeRichTextP::CharsetName(int index) const
{
    if (index < 0 || index >= static_cast<int>(charsets.Size()))
        index = 0;
    return *charsets[static_cast<unsigned>(index)];
}

// Without a current run, reading goes on at the end of the document. After a graphic an empty text
// run in the same style is added, since text cannot go into a graphic's run.
void MimeRichTextP::PrepareCurrentRun()
{
    if (!firstLine)
        EmptyDocument();
    if (!currentRun) {
        currentLine = lastLine;
        currentRun = lastLine->LastRun();
    }
    if (!currentRun->IsText())
        InsertCurrentRun(new TextRunC(currentRun->state, CharSpanC()));
}

void MimeRichTextP::InsertCurrentRun(TextRunC* run)
{
    InsertRunAfter(currentLine, run, currentRun);
    currentRun = run;
}

// A run that is still empty is used again, so several commands in a row do not leave a trail of
// empty runs.
void MimeRichTextP::StartRunIfText()
{
    if (currentRun->IsText() && currentRun->text.Length())
        InsertCurrentRun(new TextRunC(currentRun->state, CharSpanC()));
}

void MimeRichTextP::AppendToCurrent(const CharSpanC& text)
{
    if (!text.length)
        return;
    RunTextC& runText = currentRun->text;
    int from = static_cast<int>(runText.Length());
    runText.Append(text, store);
    // Text added at the end of a run can touch tracked positions standing there. SettleTies gets
    // the line and the range added, 5 to 8 when three characters follow five, so one call is
    // enough however many positions are on the line.
    for (int i = 0; i < trackedCount; ++i) {
        if (Tracked(i).line == currentLine) {
            SettleTies(currentLine, currentLine->runs.IndexFromEnd(currentRun), from,
                       static_cast<int>(runText.Length()));
            break;
        }
    }
}

void MimeRichTextP::Flush()
{
    if (flushing || !currentRun || !pending.length)
        return;
    if (breakPending) {
        // The text is set aside because LineBreak itself calls Flush before it clears
        // breakPending. Left in pending, the text would send the two calling each other without
        // end.
        StringC text = pending;
        pending.Clear();
        LineBreak();
        pending = text;
    }
    flushing = true;
    if (!currentRun->IsText())
        InsertCurrentRun(new TextRunC(currentRun->state, CharSpanC()));
    if (!editable && MayHoldUrl(CharSpanC(pending))) {
        SplitUrls(CharSpanC(pending));
    } else {
        if (Debug2())
            TraceText("Adding text ", CharSpanC(pending));
        AppendToCurrent(CharSpanC(pending));
    }
    // The last character must be noted before pending is cleared; LineBreak asks for it in
    // single-line mode.
    pendingEndedInWhite = IsWhite(pending.data[pending.length - 1]);
    pending.Clear();
    flushing = false;
}

// Puts each URL in a run of its own, marked by the code 'q', and follows it with an empty run in
// the old style for the text after it. In 20 characters with a URL at 4 to 12, the first 4 go to
// the current run, 8 to the URL's run and the last 8 to the run behind it.
void MimeRichTextP::SplitUrls(const CharSpanC& text)
{
    UrlFinderC finder(text);
    UrlMatchC match;
    unsigned done = 0;
    if (!finder.NextUrl(0, match)) {
        if (Debug2())
            TraceText("Adding false URL ", text);
        AppendToCurrent(text);
        return;
    }
    do {
        CharSpanC before(text.data + done, match.start - done);
        if (before.length && Debug2())
            TraceText("Adding text ", before);
        AppendToCurrent(before);
        SharedStateC plain = currentRun->state;
        SharedStateC style = plain;
        style.Edit().fontCodes += 'q';
        CharSpanC url(text.data + match.start, match.end - match.start);
        if (Debug2())
            TraceText("Adding URL text ", url);
        TextRunC* urlRun = new TextRunC(style, CharSpanC());
        urlRun->text.Append(url, store);
        InsertCurrentRun(urlRun);
        InsertCurrentRun(new TextRunC(plain, CharSpanC()));
        done = match.end;
    } while (finder.NextUrl(done, match));
    AppendToCurrent(CharSpanC(text.data + done, text.length - done));
}

void MimeRichTextP::AddGraphic(RichGraphicC* graphic)
{
    if (!currentRun) {
        if (!firstLine)
            EmptyDocument();
        currentLine = lastLine;
        currentRun = lastLine->LastRun();
    }
    Flush();
    // Flush makes a pending break only when there is text to put after it. With no text waiting,
    // the break is made here, so the graphic starts the new line.
    if (breakPending)
        LineBreak();
    // The style is read after the flush and the break, as both can replace currentRun.
    TextRunC* run = new TextRunC(currentRun->state, graphic);
    graphic->owner = this;
    graphics.Append(graphic);
    InsertCurrentRun(run);
}

void MimeRichTextP::FormatLine(TextLineC* line)
{
    env->FormatLine(line);
}

bool MimeRichTextP::ProcessCommand(const CharSpanC& name, bool closing)
{
    RichCommandC command(name);
    if (Debug2())
        std::printf("Found command: %.*s%s\n", static_cast<int>(name.length),
                    name.data ? name.data : "", closing ? " off" : " on");
    if (command.kind == RichCommandC::Kind::Unknown)
        return false;
    if (command.charset) {
        int index = FindOrAddCharset(CharSpanC(command.charsetName));
        // Index 0 has no font code, as the letters begin with 'h' for index 1; index 3 becomes
        // 'j'.
        if (index == 0)
            return false;
        command.letter = static_cast<char>('h' + index - 1);
    }
    PrepareCurrentRun();
    // A known command that would change nothing counts as handled, and pending text is left to go
    // on gathering.
    if (!command.Applies(currentRun->state, closing))
        return true;
    Flush();
    // Text already read keeps its style, even where a repeated code would
    // look the same: a new run takes the change.
    if (command.paragraph && !AtLineStart() && !closing) {
        LineBreak();
    } else {
        // A paragraph command closed in mid-line does not break yet, so a second closing or the
        // end of the text adds no empty line.
        if (command.paragraph && !AtLineStart())
            breakPending = true;
        StartRunIfText();
    }
    // A text repeats few changes of style: one taken lately from this very
    // style is taken again without building the style.
    unsigned step = command.Step(closing);
    if (const SharedStateC* known = readStyles.Step(currentRun->state, step)) {
        currentRun->state = *known;
        return true;
    }
    // The old style is copied because the run's own is overwritten before KeepStep needs it as the
    // starting point of the step.
    SharedStateC from = currentRun->state;
    TextStateC changed = from;
    command.Change(changed, closing);
    currentRun->state = readStyles.Share(changed);
    readStyles.KeepStep(from, step, currentRun->state);
    return true;
}

void MimeRichTextP::ApplyParamCommand(const CharSpanC& name, const StringC& param)
{
    if (Debug2())
        std::printf("Found command: %.*s with param: %s\n", static_cast<int>(name.length),
                    name.data ? name.data : "", param.data ? param.data : "");
    bool color = name.Equals(CharSpanC("x-color"), 0, false);
    if (!color && !name.Equals(CharSpanC("x-link"), 0, false))
        return;
    unsigned long pixel = 0;
    // A colour that cannot be resolved is turned down before anything is flushed, so the document
    // stays as it was.
    if (color && !env->ColorNameToPixel(param.data ? param.data : "", &pixel))
        return;
    PrepareCurrentRun();
    Flush();
    // From here the current run holds no text, so the edit below affects only what is read next.
    StartRunIfText();
    if (color)
        currentRun->state.Edit().colors.Append(pixel);
    else
        currentRun->state.Edit().link.reset(new StringC(param));
}
