// gtest first: the X headers define None.
#include <gtest/gtest.h>

#include "richtext/DocumentForms.h"
#include "richtext/RichWriterC.h"
#include "tests/richtext/DocText.h"
#include "tests/richtext/TestEnv.h"

#include <random>
#include <string>
#include <vector>

namespace {

// Builds documents run by run and checks the exact text written for them in the enriched, richtext
// and plain forms. Build sets the font codes and the tests then edit further styles in place.
// Write goes through WriteDocument, while selections and single style changes are asked of
// RichWriterC directly. The last test writes random documents from Generate, reads them back and
// compares them in the form Normal gives, so it fails for an error in the readers as well as in
// the writer.
struct RunSpec {
    const char* codes;
    const char* text;
};

// A document of one line per list of runs; styles beyond the codes are
// set by the caller afterwards.
void Build(MimeRichTextP& doc, std::initializer_list<std::initializer_list<RunSpec>> lines)
{
    doc.DestroyLines();
    for (const auto& runs : lines) {
        TextLineC* line = new TextLineC;
        // Whatever run a new line starts with is removed, so the line holds just the listed ones.
        line->runs.DeleteAll();
        for (const RunSpec& r : runs) {
            TextStateC style;
            style.fontCodes = r.codes;
            line->runs.Append(new TextRunC(style, CharSpanC(r.text)));
        }
        // Linking behind the current last line keeps the lines in the order of the list.
        doc.LinkLineAfter(line, doc.lastLine);
    }
}

std::string Write(MimeRichTextP& doc, RichForm form, int width = 0)
{
    StringC out;
    WriteDocument(doc, out, form, width);
    return Str(out);
}

TEST(RichWriters, StyleChangesWriteTheDifference)
{
    TestEnv env;
    MimeRichTextP doc(&env);
    // Only the difference is written. From bc to bf the shared bold stays open, italic closes and
    // bigger opens inside it. The codes q and h have no command here, so u and v follow as bare
    // text.
    Build(doc, {{{"bc", "x"}, {"bf", "y"}, {"q", "u"}, {"h", "v"}}});
    EXPECT_EQ(Write(doc, RichForm::Enriched),
              "<Bold><Italic>x</Italic><Bigger>y</Bigger></Bold>uv");

    Build(doc, {{{"", "a"}, {"", "b"}, {"", "c"}, {"", "d"}}});
    TextLineC* line = doc.firstLine;
    // The indent is a count, so 2 writes the command twice.
    line->Run(0)->state.Edit().leftIndent = 2;
    line->Run(1)->state.Edit().link.reset(new StringC("http://a/"));
    // A separate string with the same address: links are compared by their text, so b and c share
    // one X-Link.
    line->Run(2)->state.Edit().link.reset(new StringC("http://a/"));
    line->Run(3)->state.Edit().link.reset(new StringC("x<y"));
    // Colours are stored as numbers and written by name, 3 being dark green here.
    line->Run(3)->state.Edit().colors.Append(3);
    EXPECT_EQ(Write(doc, RichForm::Enriched),
              "<Indent><Indent>a</Indent></Indent><X-Link><Param>http://a/</Param>bc"
              "</X-Link><X-Link><Param>x<<y</Param><X-Color><Param>dark "
              "green</Param>d</X-Color></X-Link>");
    // text/richtext has no params: colours and links are left out.
    EXPECT_EQ(Write(doc, RichForm::Richtext), "<Indent><Indent>a</Indent></Indent>bcd");

    TextStateC none, quoted;
    quoted.excerptLevel = 2;
    StringC out;
    RichWriterC writer(doc);
    writer.WriteStateChange(&none, &quoted, out, RichForm::Enriched);
    EXPECT_EQ(Str(out), "<Excerpt><Excerpt>");
    doc.writeExcerpts = false;
    // The output is appended to, not replaced. The same text as before therefore means that this
    // call wrote nothing.
    writer.WriteStateChange(&none, &quoted, out, RichForm::Enriched);
    EXPECT_EQ(Str(out), "<Excerpt><Excerpt>");
}

TEST(RichWriters, EscapesAndLineEndsPerForm)
{
    MimeRichTextP doc;
    Build(doc, {{{"", "a<b"}}});
    EXPECT_EQ(Write(doc, RichForm::Enriched), "a<<b");
    EXPECT_EQ(Write(doc, RichForm::Richtext), "a<lt>b");
    EXPECT_EQ(Write(doc, RichForm::Plain), "a<b");

    // Two breaks become three newlines in the enriched form, since a single one would read as a
    // blank. In richtext the <nl> is the break and the raw newline behind it is layout that the
    // reader drops.
    Build(doc, {{{"", "x"}}, {{"", ""}}, {{"", "y"}}});
    EXPECT_EQ(Write(doc, RichForm::Enriched), "x\n\n\ny");
    EXPECT_EQ(Write(doc, RichForm::Richtext), "x<nl>\n<nl>\ny");
    EXPECT_EQ(Write(doc, RichForm::Plain), "x\n\ny");
}

TEST(RichWriters, WrapsAtWhiteSpace)
{
    std::string words;
    // Gives 40 times "word ", 200 characters, before the word that is too long for a line.
    while (words.size() < 200)
        words += "word ";
    words +=
        "averyveryveryveryveryveryveryveryveryveryveryveryveryveryveryveryveryveryverylongword end";
    MimeRichTextP doc;
    Build(doc, {{{"", words.c_str()}}});
    // Without a width the plain form is not wrapped at all, unlike the enriched form below.
    EXPECT_EQ(Write(doc, RichForm::Plain).find('\n'), std::string::npos);
    std::string wrapped = Write(doc, RichForm::Enriched);
    size_t start = 0;
    int lines = 0;
    // The condition also sets nl. The second half lets the loop run once more for a last line
    // without a newline, where nl is npos; start then moves to the end of the text and the loop
    // stops.
    for (size_t nl;
         (nl = wrapped.find('\n', start)) != std::string::npos || start < wrapped.size();) {
        std::string line = wrapped.substr(start,
                                          nl == std::string::npos ? std::string::npos : nl - start);
        // The long word cannot be split, so its line may pass 72 columns but must hold nothing
        // else.
        if (line.find("averyvery") == std::string::npos)
            EXPECT_LE(line.size(), 72u) << line;
        else
            EXPECT_EQ(line.find(' '), std::string::npos) << line;
        ++lines;
        start = nl == std::string::npos ? wrapped.size() : nl + 1;
    }
    // Fourteen short words take 69 columns, so 40 of them need three lines, and the long word adds
    // at least one.
    EXPECT_GE(lines, 4);
    std::string joined = wrapped;
    // A wrap replaces exactly one blank, so turning newlines into blanks must give the input back.
    for (char& c : joined)
        c = c == '\n' ? ' ' : c;
    EXPECT_EQ(joined, words);
}

TEST(RichWriters, NeverBreaksInsideAParam)
{
    TestEnv env;
    MimeRichTextP doc(&env);
    // The first run is 68 characters long, which puts the link's param across the wrap column. Its
    // blanks would be tempting places to break, and a newline there would change the link.
    Build(doc, {{{"", "0123456789 0123456789 0123456789 0123456789 0123456789 0123456789 01"},
                 {"", "x"}}});
    doc.firstLine->Run(1)->state.Edit().link.reset(new StringC("a b c d e f"));
    std::string out = Write(doc, RichForm::Enriched);
    EXPECT_NE(out.find("<Param>a b c d e f</Param>"), std::string::npos) << out;
}

TEST(RichWriters, PlainPrefixesExcerptsAndIndents)
{
    MimeRichTextP doc;
    std::string long_text;
    for (int i = 0; i < 30; ++i)
        long_text += "quoted ";
    Build(doc, {{{"", long_text.c_str()}}});
    doc.firstLine->Run(0)->state.Edit().excerptLevel = 2;
    std::string out = Write(doc, RichForm::Plain, 60);
    // Two excerpt levels give two marks, and the loop below expects them after each wrap as well.
    ASSERT_EQ(out.compare(0, 4, "> > "), 0) << out;
    for (size_t nl = out.find('\n'); nl != std::string::npos; nl = out.find('\n', nl + 1))
        EXPECT_EQ(out.compare(nl + 1, 4, "> > "), 0) << out;

    // A selection of part of a line is written without the prefix, although its run has excerpt
    // level 2.
    doc.selectionBegin.Set(doc.firstLine, 0, 0);
    doc.selectionEnd.Set(doc.firstLine, 0, 6);
    StringC selected;
    RichWriterC(doc).GetSelection(selected, RichForm::Plain);
    EXPECT_EQ(Str(selected), "quoted");
}

// A quoted reply may be narrower than the indents it quotes: the first
// line takes the width, and where the prefix leaves no column free each
// further line still takes one word.
TEST(RichWriters, PrefixWiderThanTheWidthKeepsAWordPerLine)
{
    // An indent takes three columns. Nine make a prefix of 27, past the width of 20, and seven
    // make 21, exactly the width given. In both, the first line still holds seven words, 20
    // characters, as if it had no prefix; the eighth would make 23.
    const struct {
        int indents;
        int width;
        std::vector<std::string> lines;  // each after the prefix
    } cases[] = {
        {1, 1, {"aa", "bb", "cc", "dd", "ee", "ff", "gg", "hh", "ii", "jj"}},
        {9, 20, {"aa bb cc dd ee ff gg", "hh", "ii", "jj"}},
        {7, 21, {"aa bb cc dd ee ff gg", "hh", "ii", "jj"}},
    };
    for (const auto& c : cases) {
        MimeRichTextP doc;
        Build(doc, {{{"", "aa bb cc dd ee ff gg hh ii jj"}}});
        doc.firstLine->Run(0)->state.Edit().leftIndent = static_cast<int8_t>(c.indents);
        std::string prefix(3 * c.indents, ' '), expected;
        // The newline goes before each line but the first, as the written text has none at its
        // end.
        for (const std::string& line : c.lines)
            expected += (expected.empty() ? "" : "\n") + prefix + line;
        EXPECT_EQ(Write(doc, RichForm::Plain, c.width), expected)
            << c.indents << " indents at width " << c.width;
    }
}

TEST(RichWriters, SelectionsCloseTheirTagsOnce)
{
    MimeRichTextP doc;
    AppendInForm(doc, RichTextType::Enriched, CharSpanC("x<bold>abc</bold>y"));
    TextLineC* line = doc.firstLine;
    // Run 0 is the x, run 1 the bold abc and run 2 the y, so this covers the bold run exactly.
    doc.selectionBegin.Set(line, 1, 0);
    doc.selectionEnd.Set(line, 1, 3);
    StringC out;
    RichWriterC(doc).GetSelection(out, RichForm::Enriched);
    EXPECT_EQ(Str(out), "<Bold>abc</Bold>");

    MimeRichTextP graphic;
    graphic.AddGraphic(new TestGraphic("[icon]"));
    AppendText(graphic, CharSpanC("text"));
    TextLineC* g = graphic.firstLine;
    // Run 0 is the empty text run in front of the graphic, run 1 the graphic and run 2 the text.
    graphic.selectionBegin.Set(g, 1, 0);
    graphic.selectionEnd.Set(g, 2, 2);
    StringC withGraphic;
    RichWriterC(graphic).GetSelection(withGraphic, RichForm::Plain);
    EXPECT_EQ(Str(withGraphic), "[icon]te");
    graphic.selectionBegin.Set(g, 0, 0);
    // Offset 0 of the graphic's run lies before the graphic, so it is not part of this selection.
    graphic.selectionEnd.Set(g, 1, 0);
    StringC before;
    RichWriterC(graphic).GetSelection(before, RichForm::Plain);
    EXPECT_EQ(Str(before), "");
}

// A never-shown widget writes through the range writer too: tags close at
// the end and line breaks survive.
TEST(RichWriters, GetStringOnANeverShownWidget)
{
    MimeRichTextP doc;
    // The bold is left open across the break, so the end tag in the output has to come from the
    // writer.
    AppendInForm(doc, RichTextType::Enriched, CharSpanC("<bold>a<<b\n\nc"));
    EXPECT_EQ(Write(doc, RichForm::Enriched), "<Bold>a<<b\n\nc</Bold>");
    EXPECT_EQ(Write(doc, RichForm::Richtext), "<Bold>a<lt>b<nl>\nc</Bold>");
    EXPECT_EQ(Write(doc, RichForm::Plain), "a<b\nc");
}

// Runs as (style, text) with equal neighbours merged and empty runs gone.
std::vector<std::vector<std::pair<std::string, std::string>>> Normal(const MimeRichTextP& doc)
{
    std::vector<std::vector<std::pair<std::string, std::string>>> lines;
    for (TextLineC* line = doc.firstLine; line; line = line->next) {
        lines.emplace_back();
        // Starts anew for each line, so runs do not merge across a line end, and a line without
        // text stays as an empty list. Empty runs are skipped without touching it, which lets
        // equal runs on both sides of one merge.
        const TextStateC* last = nullptr;
        for (int r = 0; r < line->runs.Count(); ++r) {
            TextRunC* run = line->Run(r);
            if (run->IsEmptyText())
                continue;
            const TextStateC& s = run->state;
            std::string text = Str(run->text.Chars());
            if (last && *last == s) {
                lines.back().back().second += text;
                continue;
            }
            // The parts are font codes, justification, the four counts, the last colour and the
            // link. A bold run with one left indent gives "b//0100//-". Of several colours only
            // the last one counts.
            std::string style = Str(s.fontCodes) + "/" + Str(s.justification) + "/" +
                                std::to_string(s.excerptLevel) + std::to_string(s.leftIndent) +
                                std::to_string(s.rightIndent) + std::to_string(s.underline) + "/" +
                                (s.colors.Size() ? std::to_string(*s.colors.Last()) : "") + "/" +
                                (s.link ? Str(*s.link) : "-");
            lines.back().emplace_back(style, text);
            last = &s;
        }
    }
    return lines;
}

// Lines with paragraph styles and runs of mixed styles; neighbours differ,
// as the readers make them.
void Generate(MimeRichTextP& doc, std::mt19937& rng, bool params)
{
    // Gives 0 to n - 1. The plain remainder keeps the sequence the same with each standard
    // library, which the standard's distributions do not promise.
    auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    doc.DestroyLines();
    for (int l = 1 + pick(5); l > 0; --l) {
        TextLineC* line = new TextLineC;
        line->runs.DeleteAll();
        // Paragraph styles are chosen once per line and copied into all its runs, as a line cannot
        // have two of them.
        TextStateC para;
        para.excerptLevel = static_cast<int8_t>(pick(3));
        para.leftIndent = static_cast<int8_t>(pick(2));
        para.rightIndent = static_cast<int8_t>(pick(2));
        if (pick(3) == 0)
            para.justification = StringC(std::string(1, "abcde"[pick(5)]).c_str());
        // Counts down to and including 0, so a line gets one to five runs.
        for (int r = pick(5); r >= 0; --r) {
            TextStateC style = para;
            // Up to two codes, and the same one may come twice, so nested equal commands are
            // covered too.
            for (int c = pick(3); c > 0; --c)
                style.fontCodes += "bcdef"[pick(5)];
            style.underline = static_cast<int8_t>(pick(4) == 0);
            if (params && pick(4) == 0)
                style.colors.Append(1 + pick(3));
            // The second link holds a < and a blank, which must survive escaping and wrapping
            // inside a param.
            if (params && pick(5) == 0)
                style.link.reset(new StringC(pick(2) ? "http://x/y" : "a<b c"));
            std::string text;
            for (int w = 1 + pick(12); w > 0; --w)
                text += std::string(pick(2) ? "word" : "a<b") + " ";
            // Last gives null on a line without runs. A run of the same style as its neighbour is
            // joined to it, as the reader would make one run of both.
            TextRunC* last = line->runs.Last();
            if (last && last->state == style)
                last->text.Append(CharSpanC(text.c_str()));
            else
                line->runs.Append(new TextRunC(style, Span(text)));
        }
        doc.LinkLineAfter(line, doc.lastLine);
    }
}

TEST(RichWriters, RoundTripsThroughTheReaders)
{
    // The fixed seed makes the same documents each time, so a failing round can be repeated.
    std::mt19937 rng(11);
    for (int round = 0; round < 300; ++round) {
        TestEnv env;
        MimeRichTextP doc(&env);
        Generate(doc, rng, true);
        std::string enriched = Write(doc, RichForm::Enriched);
        MimeRichTextP back(&env);
        AppendInForm(back, RichTextType::Enriched, Span(enriched));
        // Compared in merged form, since the reader may divide the text into other runs or leave
        // empty ones. The written text is printed on failure.
        ASSERT_EQ(Normal(back), Normal(doc)) << enriched;
        // Writing what was read must give the same text again, line breaks included.
        EXPECT_EQ(Write(back, RichForm::Enriched), enriched);

        // text/richtext carries no colours or links.
        Generate(doc, rng, false);
        std::string richtext = Write(doc, RichForm::Richtext);
        MimeRichTextP rich(&env);
        AppendInForm(rich, RichTextType::Richtext, Span(richtext));
        // This half compares written text alone, so a style that the richtext form leaves out does
        // not show up here.
        ASSERT_EQ(Write(rich, RichForm::Richtext), richtext);
    }
}

}  // namespace
