// Editing a shown widget: random typing, Return, deletions and Undo checked
// against a flat model of the characters, with the document's invariants
// and the incremental layout checked after every step; then the cases a
// flat model cannot see (graphics kept and brought back, bells, keys).
// gtest first: the X headers define None.
#include <gtest/gtest.h>

#include "tests/richtext/DocText.h"
#include "tests/support/RichTextHost.h"

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <random>
#include <sstream>

namespace {

using Motion = MimeRichTextC::Motion;

// Adds up the ends of the line's runs. A graphic's run counts as one position, and the line break
// is not included, so callers add 1 for it.
int LineLength(const TextLineC* line)
{
    int n = 0;
    for (int r = 0; r < line->runs.Count(); ++r)
        n += line->Run(r)->End();
    return n;
}

// Characters before p in the document's flat text ("\n" between lines).
int Flat(const RichDocC& doc, const TextPosC& p)
{
    int n = 0;
    for (TextLineC* l = doc.firstLine; l != p.line; l = l->next)
        n += LineLength(l) + 1;
    for (int r = 0; r < p.run; ++r)
        n += p.line->Run(r)->End();
    return n + p.offset;
}

// The reverse of Flat. With lines "ab" and "cd", 2 is the end of the first line and 3 the start of
// the second; a value past the end stops at the end of the last line. Between two runs it picks
// the end of the earlier one, so Flat gives the same number back although the run may differ.
TextPosC FromFlat(const RichDocC& doc, int k)
{
    TextLineC* l = doc.firstLine;
    while (k > LineLength(l) && l->next) {
        k -= LineLength(l) + 1;
        l = l->next;
    }
    int r = 0;
    while (r < l->LastIndex() && k > l->Run(r)->End()) {
        k -= l->Run(r)->End();
        ++r;
    }
    return TextPosC(l, r, std::min(k, l->Run(r)->End()));
}

// Every line holds a run, numbers count up, positions are inside their runs.
std::string Invariants(RichScreenP* p)
{
    std::ostringstream bad;
    int number = 0;
    for (TextLineC* l = p->firstLine; l; l = l->next) {
        if (l->runs.Count() < 1)
            bad << "line " << number << " has no run; ";
        if (l->Number() != number++)
            bad << "line numbered " << l->Number() << "; ";
    }
    for (int i = 0; i < RichDocC::trackedCount; ++i) {
        const TextPosC& t = p->Tracked(i);
        // A tracked position that is nowhere has no line, so it must be skipped before its line
        // and run are read.
        if (t.IsNowhere())
            continue;
        if (t.line->Number() < 0 || t.run >= t.line->runs.Count() || t.offset > t.Run()->End())
            bad << "position " << i << " outside the document; ";
    }
    return bad.str();
}

// The soft lines as owner number, y and piece count.
std::string Layout(RichScreenP* p)
{
    std::ostringstream out;
    for (SoftLineC* s = p->softLines.First(); s; s = p->softLines.Next(s)) {
        int pieces = 0;
        for (SoftRunC* r = s->firstRun; r; r = r->next)
            ++pieces;
        out << s->owner->Number() << '@' << s->y << '/' << s->x2 << ':' << pieces << ' ';
    }
    return out.str();
}

// Every test starts with a shown, empty widget for enriched text, 24 rows by 40 columns. Several
// tests lean on that size, for wrapping or for scrolling.
class MimeRichTextEdit : public ::testing::Test {
protected:
    void SetUp() override
    {
        Arg a[2];
        XtSetArg(a[0], const_cast<char*>("rows"), 24);
        XtSetArg(a[1], const_cast<char*>("columns"), 40);
        host.reset(new RichTextHost("edit", a, 2));
        w = host->widget;
        p = w->priv;
        w->SetTextType(RichTextType::Enriched);
        host->Show();
    }
    // Settling the events here keeps work left over from the load out of what the test measures or
    // compares next.
    void Load(const char* text)
    {
        w->SetString(CharSpanC(text));
        SettleEvents(RichTextHost::App());
    }
    std::unique_ptr<RichTextHost> host;
    MimeRichTextC* w = nullptr;
    RichScreenP* p = nullptr;
};

TEST_F(MimeRichTextEdit, RandomEditsMatchAFlatModel)
{
    Load("<bold>Hello</bold> world and more words to wrap the first paragraph somewhere\n\n"
         "second <italic>line</italic> here\n\nthird one");
    std::string model = DocText(*p);
    // kept and undoAt model the one deletion that Undo can bring back: its text and the flat
    // position where it goes. -1 means there is nothing to undo.
    std::string kept;
    int undoAt = -1;
    // The fixed seed makes every run take the same steps, so the step number in a failure is
    // enough to find it again.
    std::mt19937 rng(35);
    for (int step = 0; step < 400; ++step) {
        int size = static_cast<int>(model.size());
        int k = Flat(*p, p->cursor);
        int op = static_cast<int>(rng() % 7);
        std::ostringstream what;
        if (op == 0 || op == 1) {
            std::string text = op == 0 ? "ab" : "x y";
            what << "type '" << text << "' at " << k;
            w->TypeText(Span(text));
            model.insert(static_cast<size_t>(k), text);
            // Strictly greater: text typed right at the undo position goes behind it, so the
            // deleted text later comes back in front of what was typed.
            if (undoAt > k)
                undoAt += static_cast<int>(text.size());
        } else if (op == 2) {
            what << "return at " << k;
            w->TypeText(CharSpanC("\r"));
            model.insert(static_cast<size_t>(k), "\n");
            // A line split takes every position at the split to the new line.
            if (undoAt >= k)
                ++undoAt;
        } else if (op == 3 || op == 4) {
            // a can be the very end of the text, and b is cut to the size. When both are equal
            // nothing is deleted, and the earlier deletion must stay available to Undo.
            int a = static_cast<int>(rng() % static_cast<unsigned>(size + 1));
            int b = std::min(size, a + static_cast<int>(rng() % 30));
            what << "delete " << a << ".." << b;
            w->DeleteRange(FromFlat(*p, a), FromFlat(*p, b));
            if (a != b) {
                kept = model.substr(static_cast<size_t>(a), static_cast<size_t>(b - a));
                model.erase(static_cast<size_t>(a), static_cast<size_t>(b - a));
                undoAt = a;
            }
        } else if (op == 5) {
            what << "delete-left-char at " << k;
            // At the start of the text there is nothing to the left, so neither the widget nor the
            // model is touched. Elsewhere the character may be a line break, and then two lines
            // are joined.
            if (k > 0) {
                w->DeleteMotion(Motion::LeftChar);
                kept = model.substr(static_cast<size_t>(k - 1), 1);
                model.erase(static_cast<size_t>(k - 1), 1);
                undoAt = k - 1;
            }
        } else {
            what << "undo";
            w->Undo();
            if (undoAt >= 0) {
                model.insert(static_cast<size_t>(undoAt), kept);
                // After Undo the cursor stands at the start of what came back, or at the start of
                // its last line if it held a break. "x\nyz" brought back at 5 has its break at
                // index 1, so the cursor is at 5 + 1 + 1 = 7.
                EXPECT_EQ(Flat(*p, p->cursor),
                          kept.find('\n') == std::string::npos
                              ? undoAt
                              : undoAt + static_cast<int>(kept.rfind('\n')) + 1)
                    << what.str();
                undoAt = -1;
            }
        }
        SettleEvents(RichTextHost::App());
        ASSERT_EQ(DocText(*p), model) << "step " << step << ": " << what.str();
        ASSERT_EQ(Invariants(p), "") << "step " << step << ": " << what.str();
        // Written down before FormatScreen and compared after it, so a step passes only if that
        // call leaves the soft lines just as the edit had placed them.
        std::string incremental = Layout(p);
        w->FormatScreen();
        ASSERT_EQ(incremental, Layout(p)) << "step " << step << ": " << what.str();
        // Now and then the cursor jumps, since it would otherwise stay near the last edit. This
        // comes after the checks, and the next step reads the new place into k.
        if (step % 37 == 0)
            p->cursor = FromFlat(*p, static_cast<int>(rng() % (model.size() + 1)));
    }
}

TEST_F(MimeRichTextEdit, PastingLinesNumbersTheLinesBehindThemOnce)
{
    // In enriched text a single newline does not break a line, so the 2000 lines have to be loaded
    // as plain text.
    w->SetTextType(RichTextType::Plain);
    std::string text;
    for (int i = 0; i < 2000; ++i)
        text += "line " + std::to_string(i) + "\n";
    Load(text.c_str());
    TextLineC* tenth = p->firstLine;
    for (int i = 0; i < 10; ++i)
        tenth = tenth->next;
    p->cursor = TextPosC(tenth, 0, 0);
    std::string pasted;
    for (int i = 0; i < 100; ++i)
        pasted += "pasted\n";
    // The counter belongs to the class and has already counted the load, so only the difference is
    // compared. 2000 lines, the empty last one and 100 pasted make 2101, and the limit allows
    // numbering each twice.
    uint64_t before = LineIndexC::linesNumbered.Total();
    w->InsertString(Span(pasted));
    EXPECT_LT(LineIndexC::linesNumbered.Total() - before, 2u * 2101)
        << "once per line would be about 200,000";
    EXPECT_EQ(Invariants(p), "");
    std::string now = DocText(*p);
    EXPECT_EQ(now.substr(now.find("line 9\n") + 7, 13), "pasted\npasted");
    // Numbers start at 0, so the last of 2101 lines is 2100.
    EXPECT_EQ(p->lastLine->Number(), 2100);
}

TEST_F(MimeRichTextEdit, ReturnLaysOutOnlyItsLinesEvenWhenTheViewScrolls)
{
    std::string text;
    for (int i = 0; i < 100; ++i)
        text += "paragraph " + std::to_string(i) + "\n\n";
    Load(text.c_str());
    // From the end of the text, 30 Returns in a window of 24 rows force the view to scroll while
    // lines are being added.
    w->MoveCursor(Motion::FileEnd);
    SettleEvents(RichTextHost::App());
    long layouts = p->formatCount;
    for (int i = 0; i < 30; ++i)
        w->TypeText(CharSpanC("\r"));
    w->ScrollBy(MimeRichTextC::ScrollStep::Top);
    SettleEvents(RichTextHost::App());
    EXPECT_EQ(p->formatCount, layouts) << "no whole new layout";
    std::string incremental = Layout(p);
    // The pending change makes FormatScreen do its work again, and the result has to match what
    // the single Returns had built up.
    p->changePending = true;
    w->FormatScreen();
    EXPECT_EQ(Layout(p), incremental);
}

TEST_F(MimeRichTextEdit, UndoAcrossParagraphsBringsBackStylesAndGraphic)
{
    Load("<bold>one</bold> first\n\nmiddle ");
    int destroyed = 0;
    TestGraphic* g = new TestGraphic("G", &destroyed);
    p->AddGraphic(g);
    w->AddString(CharSpanC(" rest\n\n<italic>three</italic> last"));
    SettleEvents(RichTextHost::App());
    std::string before = DocRuns(*p);
    StringC written;
    w->GetString(written);
    // From offset 2 of "one" to offset 3 of "three", across three paragraphs and the graphic:
    // "on", "ee" and " last" stay and join into one line.
    w->DeleteRange(TextPosC(p->firstLine, 0, 2), TextPosC(p->lastLine, 0, 3));
    EXPECT_EQ(DocText(*p), "onee last");
    EXPECT_FALSE(g->mapped);
    w->Undo();
    SettleEvents(RichTextHost::App());
    // Comparing runs covers the styles as well as the characters, and comparing the written text
    // afterwards shows that the markup also comes out the same.
    EXPECT_EQ(DocRuns(*p), before);
    StringC again;
    w->GetString(again);
    EXPECT_EQ(Str(again), Str(written));
    EXPECT_TRUE(g->mapped);
    EXPECT_FALSE(p->CanUndo());
    // Deleting the graphic again and then something else destroys it.
    w->DeleteRange(TextPosC(p->firstLine->next, 0, 0), TextPosC(p->firstLine->next->next, 0, 0));
    w->DeleteRange(TextPosC(p->firstLine, 0, 0), TextPosC(p->firstLine, 0, 1));
    EXPECT_EQ(destroyed, 1);
}

TEST_F(MimeRichTextEdit, UndoNextToGraphicsKeepsTheirOrder)
{
    Load("a");
    TestGraphic* g1 = new TestGraphic("1");
    TestGraphic* g2 = new TestGraphic("2");
    p->AddGraphic(g1);
    p->AddGraphic(g2);
    SettleEvents(RichTextHost::App());
    TextLineC* line = p->firstLine;
    ASSERT_EQ(line->runs.Count(), 3);
    // A graphic's run has offsets 0 and 1, so this range holds g1 alone. The undo position is then
    // between "a" and g2, where landing on the wrong side of g2 would swap the two.
    w->DeleteRange(TextPosC(line, 1, 0), TextPosC(line, 1, 1));
    w->Undo();
    ASSERT_EQ(line->runs.Count(), 3);
    EXPECT_EQ(line->Run(1)->graphic, g1);
    EXPECT_EQ(line->Run(2)->graphic, g2);
}

TEST_F(MimeRichTextEdit, TypingKeepsTheUndoPositionOnItsCharacter)
{
    Load("alpha beta gamma");
    TextLineC* line = p->firstLine;
    w->DeleteRange(TextPosC(line, 0, 6), TextPosC(line, 0, 11));  // "beta "
    // Typing two characters at the front moves the undo position from 6 to 8. The "z" is then
    // typed exactly there and must end up behind the "beta " that Undo brings back.
    p->cursor = TextPosC(line, 0, 0);
    w->TypeText(CharSpanC("XY"));
    p->cursor = TextPosC(line, 0, 8);  // between "alpha " and "gamma"
    w->TypeText(CharSpanC("z"));
    w->Undo();
    EXPECT_EQ(DocText(*p), "XYalpha beta zgamma");
}

TEST_F(MimeRichTextEdit, ControlBytesEscapeAndReadOnlyTypeNothing)
{
    Load("text");
    p->cursor = TextPosC(p->firstLine, 0, 4);
    for (const char* typed : {"\x1b", "\x03", "\x7f"})
        w->TypeText(CharSpanC(typed));
    // The length has to be given, because the zero byte would otherwise end the string after "a".
    // Only that byte is dropped; the letters on both sides are typed.
    w->TypeText(CharSpanC("a\0b", 3));
    EXPECT_EQ(DocText(*p), "textab");
    w->SetEditable(false);
    w->TypeText(CharSpanC("q"));
    w->DeleteMotion(Motion::LeftChar);
    w->Undo();
    EXPECT_EQ(DocText(*p), "textab");
}

TEST_F(MimeRichTextEdit, ReturnAfterAnExcerptGivesAPlainLine)
{
    Load("<excerpt>quoted</excerpt>\n");
    TextLineC* quoted = p->firstLine;
    ASSERT_EQ(quoted->Run(0)->state->excerptLevel, 1);
    p->cursor = TextPosC(quoted, 0, 6);
    w->TypeText(CharSpanC("\r"));
    w->TypeText(CharSpanC("new"));
    EXPECT_EQ(quoted->Run(0)->state->excerptLevel, 1);
    // The cursor has moved to the line made by Return, while the line it came from keeps its
    // excerpt level.
    EXPECT_EQ(p->cursor.line->Run(0)->state->excerptLevel, 0);
    EXPECT_EQ(DocText(*p).substr(0, 10), "quoted\nnew");
}

TEST_F(MimeRichTextEdit, MotionsStepByCharacterWordAndLine)
{
    Load("one two  three\n\nnext line");
    TextLineC* first = p->firstLine;
    p->cursor = TextPosC(first, 0, 0);
    // Each step starts where the one before ended, so their order matters. The first line fills 0
    // to 14 and the second 15 to 24. Word motions cross the double space (4 to 9) and the line
    // break (9 to 15). Going down from 14 stops at the shorter line's end, 24, yet going up
    // returns to 14. At the start of the text a step left stays at 0.
    struct StepT {
        Motion m;
        int flat;
    } steps[] = {{Motion::RightWord, 4}, {Motion::RightWord, 9}, {Motion::RightWord, 15},
                 {Motion::LeftWord, 9},  {Motion::LeftWord, 4},  {Motion::RightChar, 5},
                 {Motion::LineEnd, 14},  {Motion::DownLine, 24}, {Motion::UpLine, 14},
                 {Motion::FileEnd, 24},  {Motion::LineBeg, 15},  {Motion::LeftChar, 14},
                 {Motion::FileBeg, 0},   {Motion::LeftChar, 0}};
    for (const StepT& s : steps) {
        w->MoveCursor(s.m);
        EXPECT_EQ(Flat(*p, p->cursor), s.flat) << "motion " << static_cast<int>(s.m);
    }
}

}  // namespace

namespace {

// Sets the fields directly, without the drawing and checks of SetSelection. a must not come after
// b, and the cursor goes to the end.
void Select(RichScreenP* p, TextPosC a, TextPosC b)
{
    p->selectionBegin = a;
    p->selectionEnd = b;
    p->cursor = b;
    p->hasSelection = true;
}

TEST_F(MimeRichTextEdit, StylesOverASelectionTrimAtTheirEdges)
{
    // runs is the form DocRuns writes: style letters, a colon, the text, and bars between runs.
    // Bold that touches an end of the selection is not doubled, so "ab" and bold "cd" become
    // "b:abcd"; bold in the middle keeps its own level inside the new one, "bb:cd". Code 'a' takes
    // all styles off.
    struct CaseT {
        const char* text;
        int from, to;
        char code;
        const char* runs;
    } cases[] = {
        {"<bold>abcd</bold>", 0, 4, 'b', "b:abcd"},
        {"ab<bold>cd</bold>", 0, 4, 'b', "b:abcd"},
        {"ab<bold>cd</bold>ef", 0, 6, 'b', "b:ab|bb:cd|b:ef"},
        {"<bold><italic>ab</italic></bold>", 0, 2, 'a', "ab"},
        {"abcde", 1, 3, 'e', "a|e:bc|de"},
    };
    for (const CaseT& c : cases) {
        Load(c.text);
        Select(p, FromFlat(*p, c.from), FromFlat(*p, c.to));
        w->ChangeStyle(c.code);
        // The expected strings join neighbours of equal style, so the line is normalised before it
        // is compared.
        w->NormalizeLine(p->firstLine);
        EXPECT_EQ(DocRuns(*p), c.runs) << c.text << " with " << c.code;
    }
}

TEST_F(MimeRichTextEdit, SizesCancelAndStyleAtTheCursorGoesIntoTyping)
{
    Load("abcde");
    Select(p, FromFlat(*p, 1), FromFlat(*p, 3));
    w->ChangeStyle('f');
    // 'e' undoes the step 'f' just made, so no size style may remain, whereas 'e' alone on the
    // same range leaves "e:bc" in the cases above.
    w->ChangeStyle('e');
    w->NormalizeLine(p->firstLine);
    EXPECT_EQ(DocRuns(*p), "abcde");
    p->hasSelection = false;
    p->cursor = FromFlat(*p, 2);
    // With no selection the style changes no existing text; it waits at the cursor for the next
    // typed character.
    w->ChangeStyle('b');
    w->TypeText(CharSpanC("X"));
    EXPECT_EQ(DocRuns(*p), "ab|b:X|cde");
    // "NONE" must not be put on the stack as a colour: if it were, the size after adding red would
    // be 2. Both spellings are accepted, and on an empty stack it does nothing.
    w->ChangeColor("NONE");
    w->ChangeColor("red");
    EXPECT_EQ(p->cursor.Run()->state->colors.Size(), 1u);
    w->ChangeColor("none");
    EXPECT_EQ(p->cursor.Run()->state->colors.Size(), 0u);
}

TEST_F(MimeRichTextEdit, CenterWithoutSelectionTakesTheWholeParagraph)
{
    Load("first paragraph\n\none two three four five six seven eight nine ten eleven twelve "
         "thirteen fourteen "
         "fifteen sixteen seventeen\n\nlast");
    TextLineC* middle = p->firstLine->next;
    // If the paragraph fitted on one soft line, the test could not tell a change to the whole
    // paragraph from a change to the cursor's soft line.
    ASSERT_NE(p->softLines.Of(middle).first, p->softLines.Of(middle).last) << "the paragraph wraps";
    // "first paragraph" and its break take 16 characters, so this is 50 into the middle one,
    // beyond its first soft line of 40 columns.
    p->cursor = FromFlat(*p, 16 + 50);
    w->ChangeJustify('d');
    // The next break after the paragraph's start is still at its full length, so centring has not
    // cut it up at the places where it wraps.
    EXPECT_EQ(DocText(*p).find('\n', 16), 16u + static_cast<unsigned>(LineLength(middle)));
    EXPECT_EQ(p->firstLine->next, middle);
    EXPECT_EQ(TextStateC::Last(middle->Run(0)->state->justification), 'd');
    EXPECT_EQ(TextStateC::Last(p->firstLine->Run(0)->state->justification), 0);
    w->ChangeJustify('g');  // excerpt less at level 0: nothing
    EXPECT_EQ(middle->Run(0)->state->excerptLevel, 0);
    w->ChangeJustify('f');
    EXPECT_EQ(middle->Run(0)->state->excerptLevel, 1);
}

}  // namespace

namespace {

TEST_F(MimeRichTextEdit, GraphicsGoInAtTheCursorAndComeBackAfterRemoval)
{
    Load("abcde");
    p->cursor = FromFlat(*p, 2);
    TestGraphic* g = new TestGraphic("G");
    w->InsertGraphic(g);
    EXPECT_EQ(DocRuns(*p), "ab|@|cde");
    // The graphic takes one position, so the cursor moves from 2 to 3, just behind it.
    EXPECT_EQ(Flat(*p, p->cursor), 3);
    p->cursor = FromFlat(*p, 0);
    TestGraphic* front = new TestGraphic("F");
    w->InsertGraphic(front);
    EXPECT_EQ(DocRuns(*p), "@|ab|@|cde");
    w->RemoveGraphic(g);
    // Taking the graphic out also joins "ab" and "cde" again, so Undo has to split the run before
    // it can put the graphic back.
    EXPECT_EQ(DocRuns(*p), "@|abcde");
    EXPECT_FALSE(g->mapped);
    w->Undo();
    SettleEvents(RichTextHost::App());
    EXPECT_EQ(DocRuns(*p), "@|ab|@|cde");
    EXPECT_TRUE(g->mapped);
    w->RedrawGraphic(g, true);
    w->SetEditable(false);
    // A local object can be passed here only because a read-only widget does not take it; one that
    // had been inserted would be gone before the widget is.
    TestGraphic refused("R");
    w->InsertGraphic(&refused);
    EXPECT_EQ(DocRuns(*p), "@|ab|@|cde");
}

}  // namespace

namespace {

// A graphic its owner deletes after taking it out (the Undo chain still
// held its run) is destroyed once, and Undo brings back only the text:
// whether the chain is then undone, replaced by a later deletion, or
// dropped with the whole text.
TEST_F(MimeRichTextEdit, GraphicDeletedAfterRemovalIsDestroyedOnce)
{
    enum class Then { Undo, DeleteMore, Clear };
    // Load gives each round a new text, so the three endings do not influence each other.
    for (Then then : {Then::Undo, Then::DeleteMore, Then::Clear}) {
        Load("abcde");
        p->cursor = FromFlat(*p, 2);
        int destroyed = 0;
        TestGraphic* g = new TestGraphic("G", &destroyed);
        w->InsertGraphic(g);
        w->RemoveGraphic(g);
        // The Undo chain still holds the graphic's run at this moment, so the deletion has to take
        // the graphic out of it. If a pointer stayed behind, the branches below would reach a dead
        // object.
        delete g;
        EXPECT_EQ(destroyed, 1);
        EXPECT_EQ(w->Graphics().Size(), 0u);
        if (then == Then::Undo) {
            w->Undo();
            EXPECT_EQ(DocRuns(*p), "abcde");
            EXPECT_EQ(Invariants(p), "");
        } else if (then == Then::DeleteMore) {
            w->DeleteRange(FromFlat(*p, 0), FromFlat(*p, 1));
        } else {
            w->Clear();
        }
        // Checked after the chain has been used or dropped: a second destruction would have raised
        // the count to 2.
        EXPECT_EQ(destroyed, 1);
    }
}

}  // namespace
