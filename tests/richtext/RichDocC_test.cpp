// gtest first: the X headers define None.
#include <gtest/gtest.h>

#include "richtext/DocumentForms.h"
#include "richtext/MimeRichTextP.h"
#include "tests/richtext/DocText.h"

#include <algorithm>
#include <random>
#include <vector>

namespace {

// The flat model: each line a string of characters (a graphic is '@'),
// each tracked position a line index and a gap index within the line.
struct FlatPosC {
    int line;
    int gap;
    // ASSERT_EQ in Check needs this operator. The type has no stream operator, so Check writes
    // line and gap into its message itself.
    bool operator==(const FlatPosC& o) const { return line == o.line && gap == o.gap; }
};

// Tells where characters and positions must be after an edit, knowing nothing of runs or styles.
// An edit that only rearranges runs therefore has no method here and must leave the model as it
// is. The indexes of pos are those of RichDocC::Tracked.
struct FlatDocC {
    std::vector<std::string> lines;
    FlatPosC pos[RichDocC::trackedCount];

    // Removes n characters of line at gap; positions inside go to gap.
    void Erase(int line, int gap, int n)
    {
        lines[line].erase(gap, n);
        for (FlatPosC& p : pos) {
            // Erasing 3 characters at gap 2 takes a position at 4 to max(2, 1) = 2 and one at 7 to
            // 4. Positions at or before the gap stay.
            if (p.line == line && p.gap > gap)
                p.gap = std::max(gap, p.gap - n);
        }
    }
    // Inserts text at gap; positions at gap stay before it, the cursor
    // (position 0) goes after it.
    void Insert(int line, int gap, const std::string& text)
    {
        lines[line].insert(gap, text);
        for (int i = 0; i < RichDocC::trackedCount; ++i) {
            FlatPosC& p = pos[i];
            // With "xy" inserted at gap 5, a position at 6 goes to 8 and the cursor at 5 goes to
            // 7, while another position at 5 stays there.
            if (p.line == line && (p.gap > gap || (p.gap == gap && i == 0)))
                p.gap += static_cast<int>(text.size());
        }
    }
    // Splits line at gap; positions from gap on go to the new line, those
    // at gap too unless keepTies (then only the cursor goes).
    void Split(int line, int gap, bool keepTies)
    {
        // The tail is copied to the new line before the next statement cuts it off the old one.
        lines.insert(lines.begin() + line + 1, lines[line].substr(gap));
        lines[line].erase(gap);
        for (int i = 0; i < RichDocC::trackedCount; ++i) {
            FlatPosC& p = pos[i];
            // Lines below the split only get a higher index. On the split line itself a position
            // at gap 5 of a split at 3 becomes gap 2 of the new line.
            if (p.line > line)
                ++p.line;
            else if (p.line == line && (p.gap > gap || (p.gap == gap && (!keepTies || i == 0))))
                p = {line + 1, p.gap - gap};
        }
    }
    // Appends the next line to this one, so line + 1 must exist. With "abc" and "de", gap 1 of the
    // second line becomes gap 4 of the first. The shift is measured before the append, since
    // afterwards it would include the second line's length.
    void Join(int line)
    {
        int shift = static_cast<int>(lines[line].size());
        lines[line] += lines[line + 1];
        lines.erase(lines.begin() + line + 1);
        for (FlatPosC& p : pos) {
            if (p.line == line + 1)
                p = {line, p.gap + shift};
            else if (p.line > line + 1)
                --p.line;
        }
    }
    // Needs at least two lines: when the last one goes, its positions move to the end of the line
    // before it.
    void DeleteLine(int line)
    {
        lines.erase(lines.begin() + line);
        for (FlatPosC& p : pos) {
            if (p.line == line) {
                // The line is already erased here, so this asks whether another line has taken its
                // index. Its start then receives the positions.
                if (line < static_cast<int>(lines.size()))
                    p = {line, 0};
                else
                    p = {line - 1, static_cast<int>(lines[line - 1].size())};
            } else if (p.line > line) {
                --p.line;
            }
        }
    }
};

// Turns a run and offset into the model's gap by adding the lengths of the runs before it. With
// runs "ab" and "cd", offset 2 of the first and offset 0 of the second both give gap 2, so the
// model can't tell the two sides of a run boundary apart.
int GapOf(const TextPosC& p)
{
    int gap = p.offset;
    for (int r = 0; r < p.run; ++r)
        gap += p.line->Run(r)->End();
    return gap;
}

// The index must be below the line count, as the walk doesn't test for the end of the list.
TextLineC* LineAt(const RichDocC& doc, int index)
{
    TextLineC* line = doc.firstLine;
    while (index-- > 0)
        line = line->next;
    return line;
}

// Applies random edits to a real document and to the flat model side by side, and compares the two
// after each step. Most edits change the model first, because GapOf must read the runs as they
// were before the document changes them.
class ModelRun {
public:
    explicit ModelRun(unsigned seed) : rng(seed)
    {
        doc.editable = true;
        AppendInForm(doc, RichTextType::Plain, CharSpanC("alpha beta\ngamma\n\ndelta epsilon"));
        // The model needs its lines before the positions are chosen: RandomPos picks a line by the
        // model's line count.
        Mirror();
        for (int i = 0; i < RichDocC::trackedCount; ++i)
            RandomPosition(i);
    }

    // One step in four first moves a tracked position elsewhere, so that positions don't all
    // gather where earlier deletions pushed them. JoinLines, JoinRuns and DeleteLine may find
    // nothing to do, and the check then runs on an unchanged document.
    void Step()
    {
        if (Chance(4))
            RandomPosition(Pick(RichDocC::trackedCount));
        switch (Pick(13)) {
        case 0:
            SplitRun();
            break;
        case 1:
            InsertEmptyRun();
            break;
        case 2:
            DeleteChars(false);
            break;
        case 3:
            DeleteChars(true);
            break;
        case 4:
            DeleteRun(false);
            break;
        case 5:
            DeleteRun(true);
            break;
        case 6:
            SplitLine();
            break;
        case 7:
            JoinLines();
            break;
        case 8:
            JoinRuns();
            break;
        case 9:
            DeleteLine();
            break;
        case 10:
            LineBreak();
            break;
        case 11:
            AddGraphic();
            break;
        // Pick(13) yields 0 to 12, so 12 lands here and splitting a run is twice as likely as any
        // other edit. That keeps up the supply of runs that the joins and deletions use up.
        default:
            SplitRun();
            break;
        }
        Check();
    }

    // One letter for each edit made, printed with a failure. An edit that returns early adds none.
    std::string history;

private:
    MimeRichTextP doc;
    FlatDocC model;
    std::mt19937 rng;
    TextRunListC scratch;

    // Takes the remainder of the raw generator output, so n must be above 0.
    int Pick(int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); }
    bool Chance(int n) { return Pick(n) == 0; }
    int LineCount() const { return static_cast<int>(model.lines.size()); }

    // A random position; with textOnly the next text run from there (a
    // fresh empty run at the end of the document when there is none).
    TextPosC RandomPos(bool textOnly = false)
    {
        TextLineC* line = LineAt(doc, Pick(LineCount()));
        int run = Pick(line->runs.Count());
        // Without textOnly the loop body is skipped. With it the search goes forward from the
        // random run, across line ends too, and NextRun writes its result back into p.
        for (TextPosC p(line, run, 0); textOnly;) {
            if (p.Run()->IsText())
                return TextPosC(p.line, p.run, Pick(p.Run()->End() + 1));
            if (!p.NextRun(p)) {
                TextLineC* last = doc.lastLine;
                // The added run holds no characters, so the model stays valid without a change.
                return doc.InsertEmptyRun(RunKind::Text, true,
                                          TextPosC(last, last->LastIndex(), 0));
            }
        }
        return TextPosC(line, run, Pick(line->Run(run)->End() + 1));
    }

    // Sets the position in the document and in the model together; setting one alone would make
    // the next check fail.
    void RandomPosition(int i)
    {
        TextPosC p = RandomPos();
        doc.Tracked(i) = p;
        model.pos[i] = {p.line->Number(), GapOf(p)};
    }

    // Gives 0 to 3 letters, so the edits that flush pending text also meet the case with none.
    std::string RandomText()
    {
        std::string s;
        for (int n = Pick(4); n > 0; --n)
            s += static_cast<char>('a' + Pick(26));
        return s;
    }

    void Mirror()
    {
        model.lines.clear();
        std::string text = DocText(doc);
        size_t start = 0;
        for (size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1)
            model.lines.push_back(text.substr(start, nl - start));
        // What follows the last newline is a line even when it is empty, so the model has at least
        // one line.
        model.lines.push_back(text.substr(start));
    }

    // The model is left alone: a split inside a line moves no character, and each tracked position
    // must keep its gap even if it changes run.
    void SplitRun()
    {
        history += "S";
        doc.SplitRun(RandomPos());
    }

    void InsertEmptyRun()
    {
        history += "E";
        doc.InsertEmptyRun(RunKind::Text, Chance(2), RandomPos());
    }

    // Deletes up to 3 characters within one text run, or cuts them into scratch, which is emptied
    // again. Both ways must have the same effect on the document.
    void DeleteChars(bool cut)
    {
        history += cut ? "X" : "D";
        TextPosC p = RandomPos(true);
        int count = Pick(4);
        // The deletion ends with the run: with 5 characters, offset 3 and count 3, only 2 go. The
        // document gets the full count and has to stop there by itself.
        int n = std::min(count, p.Run()->End() - p.offset);
        model.Erase(p.line->Number(), GapOf(p), count < 1 ? 0 : n);
        if (cut) {
            doc.CutChars(p, count, scratch, -1);
            scratch.DeleteAll();
        } else {
            doc.DeleteChars(p, count);
        }
    }

    void DeleteRun(bool move)
    {
        history += move ? "M" : "R";
        TextPosC p = RandomPos();
        // The whole run goes, so its start is the gap at which the model erases.
        p.offset = 0;
        model.Erase(p.line->Number(), GapOf(p), p.Run()->End());
        if (move) {
            doc.MoveRun(p, scratch, 0);
            scratch.DeleteAll();
        } else {
            doc.DeleteRun(p);
        }
    }

    // Positions exactly at the split go to the new line here, unlike in LineBreak, where only the
    // cursor does.
    void SplitLine()
    {
        history += "L";
        TextPosC p = RandomPos();
        model.Split(p.line->Number(), GapOf(p), false);
        TextPosC start = doc.SplitLine(p);
        EXPECT_EQ(start.line->Number(), p.line->Number() + 1);
    }

    // Two document calls make up one model join. The positions of b have to reach a in the first
    // call, because deleting b would send any left behind to another line.
    void JoinLines()
    {
        if (LineCount() < 2)
            return;
        history += "J";
        // Leaves out the last line, so that a->next exists.
        int line = Pick(LineCount() - 1);
        TextLineC* a = LineAt(doc, line);
        model.Join(line);
        TextLineC* b = a->next;
        doc.JoinRunLists(a, b);
        doc.DeleteLine(b);
    }

    // Joins a text run with the text run after it on the same line. No character moves, so the
    // model doesn't change. The characters have to be in the first run before the second is
    // deleted, or they would be lost.
    void JoinRuns()
    {
        TextPosC p = RandomPos(true);
        if (p.run + 1 >= p.line->runs.Count() || !p.line->Run(p.run + 1)->IsText())
            return;
        history += "T";
        TextPosC b(p.line, p.run + 1, 0);
        doc.JoinTextRuns(p, b);
        doc.DeleteRun(b);
    }

    void DeleteLine()
    {
        if (LineCount() < 2)
            return;
        history += "K";
        int line = Pick(LineCount());
        model.DeleteLine(line);
        doc.DeleteLine(LineAt(doc, line));
    }

    // The readers' line break in the middle of the document, with pending
    // text to flush first.
    void LineBreak()
    {
        history += "B";
        TextPosC p = RandomPos(true);
        p.offset = p.Run()->End();
        std::string text = RandomText();
        int gap = GapOf(p);
        model.Insert(p.line->Number(), gap, text);
        // With the run ending at gap 5 and "xy" pending, the split is at 7. The cursor, moved from
        // 5 to 7 by the insertion, starts the new line, while other positions at 5 stay on the old
        // one.
        model.Split(p.line->Number(), gap + static_cast<int>(text.size()), true);
        // The flush put the cursor after the text: the split takes it along.
        doc.currentLine = p.line;
        doc.currentRun = p.Run();
        doc.pending = text.c_str();
        doc.LineBreak();
    }

    void AddGraphic()
    {
        history += "G";
        TextPosC p = RandomPos();
        p.offset = p.Run()->End();
        // Only a text run gets pending text; after a graphic there is nothing to flush.
        std::string text = p.Run()->IsText() ? RandomText() : "";
        int gap = GapOf(p);
        // Text and graphic go in as one insertion, so a cursor at the gap ends up behind the
        // graphic and other positions there stay before the text.
        model.Insert(p.line->Number(), gap, text + "@");
        doc.currentLine = p.line;
        doc.currentRun = p.Run();
        doc.pending = text.c_str();
        doc.AddGraphic(new TestGraphic("g"));
    }

    // The ASSERT macros only return from this method, not from the test, so the test asks for
    // fatal failures after each step. The text comes first, as positions mean little once the
    // lines differ.
    void Check()
    {
        ASSERT_EQ(DocText(doc), [this] {
            std::string all;
            for (size_t i = 0; i < model.lines.size(); ++i)
                all += (i ? "\n" : "") + model.lines[i];
            return all;
        }()) << history;
        // Walks the list forward and checks the back links and stored numbers on the way; prev
        // ends as the last line reached.
        int number = 0;
        TextLineC* prev = nullptr;
        for (TextLineC* line = doc.firstLine; line; prev = line, line = line->next) {
            ASSERT_EQ(line->Number(), number++) << history;
            ASSERT_EQ(line->prev, prev) << history;
            ASSERT_GE(line->runs.Count(), 1) << history;
        }
        ASSERT_EQ(doc.lastLine, prev) << history;
        // The kept line index, asked for after one change and after several.
        if (history.size() % 3 == 0) {
            int at = 0;
            for (TextLineC* line = doc.firstLine; line; line = line->next)
                ASSERT_EQ(doc.Lines().At(at++), line) << history;
            ASSERT_EQ(doc.Lines().Count(), at) << history;
        }
        // The order matters: line and run must be known to be valid before the offset is compared
        // with that run's length.
        for (int i = 0; i < RichDocC::trackedCount; ++i) {
            const TextPosC& p = doc.Tracked(i);
            ASSERT_FALSE(p.IsNowhere()) << history;
            ASSERT_GE(p.line->Number(), 0) << history;
            ASSERT_LT(p.run, p.line->runs.Count()) << history << " position " << i;
            ASSERT_LE(p.offset, p.Run()->End()) << history << " position " << i;
            ASSERT_GE(p.offset, 0) << history;
            // Only line and gap are compared, so a position at a run boundary may be in either
            // run.
            FlatPosC got{p.line->Number(), GapOf(p)};
            ASSERT_EQ(got, model.pos[i])
                << history << " position " << i << ": line " << got.line << " gap " << got.gap
                << ", model line " << model.pos[i].line << " gap " << model.pos[i].gap;
        }
    }
};

TEST(RichDocModel, EveryPrimitiveKeepsTrackedPositionsOnTheirCharacters)
{
    // Each seed gives its own series of 120 edits. The seed is added to a failure here because
    // Check doesn't know it.
    for (unsigned seed = 1; seed <= 150; ++seed) {
        ModelRun run(seed);
        for (int step = 0; step < 120; ++step) {
            run.Step();
            if (::testing::Test::HasFatalFailure()) {
                ADD_FAILURE() << "seed " << seed;
                return;
            }
        }
    }
}

TEST(RichDocModel, ClearLeavesOneEmptyLineWithPositionsAtItsStart)
{
    MimeRichTextP doc;
    AppendInForm(doc, RichTextType::Plain, CharSpanC("one\ntwo"));
    // Puts the cursor on a line that Clear removes, so it can't pass by simply staying where it
    // was.
    doc.cursor.Set(doc.lastLine, 0, 2);
    doc.Clear();
    ASSERT_EQ(doc.firstLine, doc.lastLine);
    EXPECT_EQ(DocRuns(doc), "");
    TextPosC start(doc.firstLine, 0, 0);
    EXPECT_EQ(doc.cursor, start);
    EXPECT_EQ(doc.selectionBegin, start);
    EXPECT_EQ(doc.selectionEnd, start);
    EXPECT_EQ(doc.piecePosition, start);
    EXPECT_TRUE(doc.morePieces);
}

TEST(RichDocModel, SplitsAndDeletesAtTheEdges)
{
    MimeRichTextP doc;
    AppendInForm(doc, RichTextType::Enriched, CharSpanC("ab<bold>cd</bold>"));
    TextLineC* first = doc.firstLine;
    // DocRuns ends each run with a bar and puts "b:" before bold text.
    ASSERT_EQ(DocRuns(doc), "ab|b:cd|");
    // At offset 0 of the first run every run moves; the old line keeps one
    // empty run with the new line's first style.
    TextPosC start = doc.SplitLine(TextPosC(first, 0, 0));
    // A line whose only run is empty prints as nothing, while an empty run among others, as in the
    // next split, still shows its bar.
    EXPECT_EQ(DocRuns(doc), "\nab|b:cd|");
    EXPECT_EQ(start, TextPosC(first->next, 0, 0));
    // A run split at its end makes an empty run; a position at the end
    // moves to it.
    TextLineC* line = doc.lastLine;
    doc.cursor.Set(line, 0, 2);
    TextPosC fresh = doc.SplitRun(TextPosC(line, 0, 2));
    EXPECT_EQ(DocRuns(doc), "\nab||b:cd|");
    EXPECT_EQ(doc.cursor, fresh);
    // Deleting the only text run of a line empties it.
    doc.DeleteRun(TextPosC(first, 0, 0));
    // The line must keep one empty run, since a position needs a run to be in.
    EXPECT_EQ(first->runs.Count(), 1);
    EXPECT_TRUE(first->Run(0)->IsEmptyText());
}

TEST(RichDocModel, PositionOrderAndRunSteps)
{
    MimeRichTextP doc;
    AppendInForm(doc, RichTextType::Plain, CharSpanC("ab\ncd"));
    TextLineC* a = doc.firstLine;
    TextLineC* b = doc.lastLine;
    EXPECT_TRUE(TextPosC(a, 0, 2) < TextPosC(b, 0, 0));
    EXPECT_TRUE(TextPosC(b, 0, 0) < TextPosC(b, 0, 1));
    EXPECT_FALSE(TextPosC(b, 0, 1) < TextPosC(b, 0, 1));
    TextPosC next, prev;
    ASSERT_TRUE(TextPosC(a, 0, 1).NextRun(next));
    EXPECT_EQ(next, TextPosC(b, 0, 0));
    EXPECT_FALSE(TextPosC(b, 0, 0).NextRun(next));
    ASSERT_TRUE(TextPosC(b, 0, 0).PrevRun(prev));
    // Stepping back lands at the end of the earlier run, offset 2 of "ab", while stepping forward
    // lands at offset 0. Both cross line ends.
    EXPECT_EQ(prev, TextPosC(a, 0, 2));
    EXPECT_FALSE(TextPosC(a, 0, 0).PrevRun(prev));
}

// Repeated size codes are counted, so the two e's give Smaller(2), and codes that have no name in
// the string, as in "hq", add nothing.
TEST(RichDocModel, TextStateStringNamesTheInputStyle)
{
    struct Case {
        const char* codes;
        int excerpt;
        const char* justify;
        const char* expected;
    } cases[] = {
        {"bee", 2, "", "Bold-Smaller(2)-Excerpt(2)"},
        {"dcf", 0, "ad", "Fixed-Italic-Bigger(1)-Center"},
        {"hq", 0, "b", "FlushRight"},
        {"", 0, "", ""},
    };
    for (const Case& c : cases) {
        MimeRichTextP doc;
        doc.inputStyle.fontCodes = c.codes;
        doc.inputStyle.excerptLevel = static_cast<int8_t>(c.excerpt);
        doc.inputStyle.justification = c.justify;
        EXPECT_EQ(Str(doc.TextStateString()), c.expected) << c.codes;
    }
}

TEST(RichDocModel, CountersSaturateInsteadOfWrapping)
{
    MimeRichTextP doc;
    std::string text;
    for (int i = 0; i < 200; ++i)
        text += "<excerpt>";
    // The excerpts need some text after them, so that a run carries the final state.
    text += "x";
    AppendInForm(doc, RichTextType::Enriched, Span(text));
    // The level is a signed 8-bit number: 200 would wrap to -56, so it must stop at 127.
    EXPECT_EQ(doc.lastLine->LastRun()->state->excerptLevel, 127);
}

// The widest line stays known through lines linked (one by one and in a
// batch), unlinked, destroyed and given new widths, among them widths
// past the ones counted in place.
TEST(RichDocModel, TheWidestLineFollowsEveryChange)
{
    MimeRichTextP doc;
    std::mt19937 random(11);
    // With eight widths for many lines, several lines often share the greatest one, and removing
    // one of them must not lower the result.
    const int widths[] = {0, 3, 70, 71, 140, 8191, 8192, 100000};
    // The plain answer to compare with, found by looking at each line; 0 without lines.
    auto widest = [&doc] {
        int w = 0;
        for (TextLineC* l = doc.firstLine; l; l = l->next)
            w = std::max(w, l->width);
        return w;
    };
    std::vector<TextLineC*> lines;
    for (int round = 0; round < 3000; ++round) {
        int width = widths[random() % 8];
        int what = static_cast<int>(random() % 4);
        TextLineC* at = lines.empty() ? nullptr : lines[random() % lines.size()];
        if (what == 0 || !at) {
            TextLineC* line = new TextLineC;
            // Set directly, as the line isn't linked yet; the document has to take the width into
            // account when it links the line.
            line->width = width;
            bool batch = random() % 2 == 0;
            if (batch)
                doc.OpenLineBatch();
            doc.LinkLineAfter(line, at);
            if (batch)
                doc.CloseLineBatch();
        } else if (what == 1) {
            doc.SetLineWidth(at, width);
        } else if (what == 2) {
            // Unlinks one line or two neighbours. The first gets a new width while outside the
            // list and is linked again at the end; the second is deleted here, because an unlinked
            // line is no longer the document's to destroy.
            TextLineC* last = at->next ? at->next : at;
            doc.UnlinkLines(at, last);
            doc.SetLineWidth(at, width);
            doc.LinkLineAfter(at, doc.lastLine);
            if (last != at)
                delete last;
        } else {
            doc.DeleteLine(at);
        }
        // Collected afresh each round, since lines deleted above would leave dangling pointers.
        lines.clear();
        for (TextLineC* l = doc.firstLine; l; l = l->next)
            lines.push_back(l);
        ASSERT_EQ(doc.WidestLine(), widest()) << "round " << round;
    }
    doc.DestroyLines();
    EXPECT_EQ(doc.WidestLine(), 0);
}

}  // namespace
