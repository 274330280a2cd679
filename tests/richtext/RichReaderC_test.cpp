// gtest first: the X headers define None.
#include <gtest/gtest.h>

#include "richtext/DocumentForms.h"
#include "richtext/MimeRichTextP.h"
#include "tests/richtext/DocText.h"
#include "tests/richtext/TestEnv.h"

namespace {

// Feeds strings in the plain, text/richtext and text/enriched forms to the document readers and
// checks the runs, lines and styles that come out. Most tests walk a table with a new document per
// input, so an unclosed command or a pending break cannot reach the next case. DocRuns shows
// styles together with text, while DocText shows the text alone. The charset, refresh and graphics
// tests append to one document more than once instead, because what is kept between the calls is
// their subject.
enum class Form { Plain, Richtext, Enriched };

// In runs a bar parts the runs, a newline parts the lines, and the style codes stand before a
// colon. So "b:x|bc:yz|b:w" is a bold x, a bold italic yz and a bold w.
struct ReadCase {
    Form form;
    const char* input;
    const char* runs;  // DocRuns of the result
};

// A form that is neither Plain nor Richtext is read as Enriched, so a new enumerator needs its own
// branch here.
void Read(MimeRichTextP& doc, Form form, const std::string& text)
{
    if (form == Form::Plain)
        AppendInForm(doc, RichTextType::Plain, Span(text));
    else if (form == Form::Richtext)
        AppendInForm(doc, RichTextType::Richtext, Span(text));
    else
        AppendInForm(doc, RichTextType::Enriched, Span(text));
}

TEST(RichReaders, ReadTheFormsIntoRuns)
{
    // In the enriched form one newline is a blank and n newlines give n - 1 breaks. A closing
    // command that does not match the innermost open one is ignored: in
    // "<bold>x<italic>y</bold>z</italic>w" the z stays bold italic, and the italic end then leaves
    // w bold. An unknown command reads as a blank, unless a blank is already there.
    const ReadCase cases[] = {
        {Form::Enriched, "a\nb", "a b"},
        {Form::Enriched, "a\n\nb", "a\nb"},
        {Form::Enriched, "a\n\n\nb", "a\n\nb"},
        {Form::Enriched, "a\n", "a"},
        {Form::Enriched, "<<bold>", "<bold>"},
        {Form::Enriched, "<bold>x<italic>y</bold>z</italic>w", "b:x|bc:yz|b:w"},
        {Form::Enriched, "y<color><param>red</param>x", "y x"},
        {Form::Enriched, "a<foo>b", "a b"},
        {Form::Enriched, "a <foo>b", "a b"},
        {Form::Enriched, "ab<center>cd", "ab\ncd"},
        {Form::Enriched, "<center>cd", "cd"},
        {Form::Enriched, "a<bold", "a bold"},
        {Form::Enriched, "<param>a<bold>b</param>c", "c"},
        {Form::Enriched, "</param>a", "a"},
        // The same command from another style, and again from the same one.
        {Form::Enriched, "<italic><bold>a</bold></italic><bold>b</bold>c", "cb:a|b:b|c"},
        {Form::Enriched, "<bold><italic>a</italic></bold><italic>b</italic>c", "bc:a|c:b|c"},
        {Form::Enriched, "<bold>a</bold>b<bold>c</bold>d<italic>e</italic>", "b:a|b|b:c|d|c:e|"},
        {Form::Richtext, "<comment>x<comment>y</comment>z</comment>w", "w"},
        {Form::Richtext, "a\n\n\nb", "a b"},
        {Form::Richtext, "a<nl>b", "a\nb"},
        {Form::Richtext, "a<paragraph>b</paragraph>c", "a\n\nb\n\nc"},
        {Form::Richtext, "a<np>b", "a\n\nb"},
        {Form::Richtext, "a<lt>b", "a<b"},
        {Form::Richtext, "</comment>a", "a"},
        {Form::Richtext, "<bold>a</bold>b", "b:a|b"},
        // A raw newline after a break command is layout, not a space.
        {Form::Richtext, "a<nl>\nb<np>\nc", "a\nb\n\nc"},
        {Form::Plain, "ab\ncd\n", "ab\ncd\n"},
        {Form::Plain, "<bold>", "<bold>"},
    };
    for (const ReadCase& c : cases) {
        MimeRichTextP doc;
        Read(doc, c.form, c.input);
        EXPECT_EQ(DocRuns(doc), c.runs) << c.input;
    }
}

// Single newlines are spaces, a pair is one break, three give an empty line.
TEST(RichReaders, EnrichedSampleGivesFourLinesTheThirdEmpty)
{
    MimeRichTextP doc;
    // The double blanks in the expected text are right: the newline after "men" becomes one blank
    // and the blank before <smaller> is kept as another. The same happens around <ignoreme>, which
    // adds none of its own after a blank.
    AppendInForm(doc, RichTextType::Enriched,
                 CharSpanC("<bold>Now</bold> is the time for <italic>all</italic> good men\n"
                           " <smaller>(and <<women>)</smaller> to\n"
                           "<ignoreme></ignoreme> come\n\n"
                           "to the aid of their\n\n\n"
                           "beloved <x-color><param>red</param>country</x-color>."));
    EXPECT_EQ(DocText(doc), "Now is the time for all good men  (and <women>) to  come\n"
                            "to the aid of their\n"
                            "\n"
                            "beloved country.");
    // Line numbers start at 0, so the fourth line is number 3.
    EXPECT_EQ(doc.lastLine->Number(), 3);
}

TEST(RichReaders, ParamCommandsTakeTheirParamOnlyRightAway)
{
    // A param belongs to a command when it follows at once. Text, another command or even a
    // newline between them breaks the tie, and the param's content is then dropped without
    // becoming text. An unknown colour such as mauve leaves the text uncoloured.
    struct Case {
        const char* input;
        const char* text;
        unsigned colouredRuns;
        const char* link;
    } cases[] = {
        {"<x-color><param>red</param>r</x-color>s", "rs", 1, ""},
        {"<x-color><param>mauve</param>r</x-color>s", "rs", 0, ""},
        {"<x-link><param>http://a/</param>go</x-link>", "go", 0, "http://a/"},
        {"<x-color>abc<param>red</param>d", "abcd", 0, ""},
        {"<x-color><bold><param>red</param>d", "d", 0, ""},
        {"<x-link>\n<param>x</param>d", " d", 0, ""},
    };
    for (const Case& c : cases) {
        TestEnv env;
        MimeRichTextP doc(&env);
        AppendInForm(doc, RichTextType::Enriched, CharSpanC(c.input));
        EXPECT_EQ(DocText(doc), c.text) << c.input;
        unsigned coloured = 0;
        std::string link;
        // Looking at the first line is enough, as no input here makes a second one. Runs without
        // text are passed over below, so a style that reached no character does not count.
        for (int r = 0; r < doc.firstLine->runs.Count(); ++r) {
            TextRunC* run = doc.firstLine->Run(r);
            if (run->state->colors.Size() && run->text.Length())
                ++coloured;
            if (run->state->link && run->text.Length())
                link = Str(*run->state->link);
        }
        EXPECT_EQ(coloured, c.colouredRuns) << c.input;
        EXPECT_EQ(link, c.link) << c.input;
    }
}

TEST(RichReaders, UnquoteFromAtLineStarts)
{
    // One mark is taken from ">From " and none from ">>From ". Line starts are those of the input,
    // not of the document: in the last case the newline after the comment is just a blank, yet the
    // From behind it still loses its mark.
    struct Case {
        Form form;
        const char* input;
        const char* text;
    } cases[] = {
        {Form::Plain, ">From me\n>From you", "From me\nFrom you"},
        {Form::Plain, ">>From me", ">>From me"},
        {Form::Enriched, ">From a\n\n>From b", "From a\nFrom b"},
        {Form::Richtext, "<comment>\n>From x</comment>\n>From y", " From y"},
    };
    for (const Case& c : cases) {
        MimeRichTextP doc;
        // Must be set before the text is read, since the mark is dropped while reading.
        doc.unquoteFrom = true;
        Read(doc, c.form, c.input);
        EXPECT_EQ(DocText(doc), c.text) << c.input;
    }
}

// A paragraph that closes inside the text breaks the line once text
// follows; a single-line widget makes each break a blank.
TEST(RichReaders, BreaksAfterClosedParagraphsAndInASingleLine)
{
    // In a single line a break adds no second blank after an existing one, so "ab \ncd" gives "ab
    // cd". A closed paragraph at the very end leaves nothing behind, because its break waits for
    // text.
    const struct {
        Form form;
        const char* input;
        const char* lines;
        const char* single;
    } cases[] = {
        {Form::Plain, "ab\ncd", "ab\ncd", "ab cd"},
        {Form::Plain, "ab \ncd", "ab \ncd", "ab cd"},
        {Form::Enriched, "b<center>l</center>x", "b\nl\nx", "b l x"},
        {Form::Richtext, "b<center>l</center>x", "b\nl\nx", "b l x"},
        {Form::Enriched, "<center>b</center>c\n\nd", "b\nc\nd", "b c d"},
        {Form::Enriched, "<indent>a</indent><center>b</center>c", "a\nb\nc", "a b c"},
        {Form::Enriched, "<center>b</center>", "b", "b"},
    };
    for (const auto& c : cases) {
        for (bool single : {false, true}) {
            MimeRichTextP doc;
            doc.singleLine = single;
            Read(doc, c.form, c.input);
            EXPECT_EQ(DocText(doc), single ? c.single : c.lines) << c.input;
        }
    }
}

TEST(RichReaders, CharsetCommandsUseTheCharsetList)
{
    MimeRichTextP doc;
    // The widget's own charset takes index 0 and has no font code, so text in it shows no prefix.
    // The first other charset gets index 1 and code h. Names match without regard to case, and
    // iso-8859-2 is stored as iso8859-2.
    doc.SetOwnCharset("iso8859-1");
    AppendInForm(doc, RichTextType::Enriched, CharSpanC("<iso-8859-2>a</iso-8859-2><ISO8859-1>b"));
    EXPECT_EQ(DocRuns(doc), "h:a|b");
    ASSERT_EQ(doc.charsets.Size(), 2u);
    EXPECT_EQ(Str(*doc.charsets[1]), "iso8859-2");
    EXPECT_EQ(doc.CharsetIndex("ISO8859-2"), 1);
    EXPECT_EQ(doc.CharsetIndex("iso8859-1"), 0);
    // An unlisted name yields 0, the same index as the own charset, and the lookup does not add it
    // to the list.
    EXPECT_EQ(doc.CharsetIndex("iso8859-7"), 0);
    EXPECT_EQ(doc.charsets.Size(), 2u);

    std::string text;
    for (int i = 3; i <= 12; ++i)
        text += "<iso8859-" + std::to_string(i) + ">x";
    // Clear keeps the charset list, so iso8859-2 still holds index 1 and code h. Names 3 to 10
    // then take the codes i to p and fill the list to ten entries, and 11 and 12 find no room.
    // None of the commands is closed, so the last run carries all eight codes.
    doc.Clear();
    AppendInForm(doc, RichTextType::Enriched, Span(text));
    EXPECT_EQ(doc.charsets.Size(), 10u);
    // The tenth distinct name no longer fits: the command is unknown.
    EXPECT_EQ(Str(doc.lastLine->LastRun()->state->fontCodes), "ijklmnop");
}

TEST(RichReaders, ReadersDeferOneRefreshPerString)
{
    TestEnv env;
    MimeRichTextP doc(&env);
    doc.textType = RichTextType::Enriched;
    // Zeroed after the set-up, so that the counts below come from the one AppendText call alone.
    env.refreshes = env.changes = 0;
    AppendText(doc, CharSpanC("a<bold>b</bold>\n\nc"));
    EXPECT_EQ(env.refreshes, 1);
    EXPECT_EQ(env.changes, 1);
    EXPECT_EQ(doc.textType, RichTextType::Enriched);
    EXPECT_EQ(DocRuns(doc), "a|b:b|\nc");
    // The busy count is not zeroed above, so the 2 expected here covers everything since env was
    // made.
    std::string big(20000, 'x');
    AppendText(doc, Span(big));
    EXPECT_EQ(env.busy, 2);
}

TEST(RichReaders, GraphicsSitBetweenTextRuns)
{
    // Declared before the documents so that it outlives the graphics they own, which hold a
    // pointer to it.
    int destroyed = 0;
    MimeRichTextP doc;
    // The bold is left open on purpose: the graphic and the text appended later must both take it
    // over.
    AppendInForm(doc, RichTextType::Enriched, CharSpanC("<bold>ab"));
    doc.AddGraphic(new TestGraphic("[g]", &destroyed));
    AppendText(doc, CharSpanC("cd"));
    EXPECT_EQ(DocRuns(doc), "b:ab|b:@|b:cd");
    EXPECT_EQ(doc.graphics.Size(), 1u);

    MimeRichTextP only;
    only.AddGraphic(new TestGraphic("[h]", &destroyed));
    // The empty text run a new document starts with stays in front of the graphic.
    EXPECT_EQ(DocRuns(only), "|@");
    only.Clear();
    // One and not two, as the graphic in doc is still alive.
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(only.graphics.Size(), 0u);
}

}  // namespace
