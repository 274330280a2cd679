// gtest first: the X headers define None.
#include <gtest/gtest.h>

#include "richtext/DocumentForms.h"
#include "richtext/DocumentQueries.h"
#include "tests/richtext/DocText.h"
#include "tests/richtext/TestEnv.h"

#include <functional>

namespace {

// Puts six yes-or-no questions to small documents and compares the replies with a table. Each row
// of TruthTable holds a callback that fills a fresh document with text, graphics or both; Answers
// then packs the six replies into one string of digits. A further question therefore needs a place
// in Answers and a digit in each row.
struct QueryCase {
    const char* name;
    std::function<void(MimeRichTextP&)> build;
    // IsEmpty, HasMarkup, IsPlainText, Has8BitText, HasGraphics, IsOnlyGraphic
    const char* expected;
};

std::string Answers(const RichDocC& doc)
{
    std::string out;
    // The order here gives each digit its meaning and must match the expected strings: "101001"
    // for the empty document means empty, plain text and only a graphic.
    for (bool b : {IsEmpty(doc), HasMarkup(doc), IsPlainText(doc), Has8BitText(doc),
                   HasGraphics(doc), IsOnlyGraphic(doc)})
        out += b ? '1' : '0';
    return out;
}

void Enriched(MimeRichTextP& doc, const char* text)
{
    AppendInForm(doc, RichTextType::Enriched, CharSpanC(text));
}

TEST(DocumentQueries, TruthTable)
{
    // The two charset rows differ in one byte: with "x" the document still counts as plain text,
    // with "\xe9" it no longer does.
    const QueryCase cases[] = {
        {"empty", [](MimeRichTextP&) {}, "101001"},
        {"plain", [](MimeRichTextP& d) { Enriched(d, "text"); }, "001000"},
        {"coloured", [](MimeRichTextP& d) { Enriched(d, "<x-color><param>red</param>x"); },
         "000000"},
        {"url",
         [](MimeRichTextP& d) {
             // Cleared before the text goes in, so the text is read with the flag already false.
             d.editable = false;
             Enriched(d, "http://a.b/c");
         },
         "001000"},
        {"excerpt", [](MimeRichTextP& d) { Enriched(d, "<excerpt>quoted"); }, "011000"},
        {"bold", [](MimeRichTextP& d) { Enriched(d, "<bold>x"); }, "010000"},
        {"bold with charset", [](MimeRichTextP& d) { Enriched(d, "<iso-8859-2><bold>x"); },
         "010000"},
        {"charset 7-bit", [](MimeRichTextP& d) { Enriched(d, "<iso-8859-2>x"); }, "011000"},
        {"charset 8-bit", [](MimeRichTextP& d) { Enriched(d, "<iso-8859-2>\xe9"); }, "010100"},
        {"8-bit", [](MimeRichTextP& d) { Enriched(d, "caf\xe9"); }, "001100"},
        {"center", [](MimeRichTextP& d) { Enriched(d, "<center>x"); }, "010000"},
        {"nofill", [](MimeRichTextP& d) { Enriched(d, "<nofill>x"); }, "011000"},
        {"underline", [](MimeRichTextP& d) { Enriched(d, "<underline>x"); }, "010000"},
        {"link", [](MimeRichTextP& d) { Enriched(d, "<x-link><param>u</param>x"); }, "001000"},
        {"graphic", [](MimeRichTextP& d) { d.AddGraphic(new TestGraphic("g")); }, "001011"},
        {"two graphics",
         [](MimeRichTextP& d) {
             d.AddGraphic(new TestGraphic("g"));
             d.AddGraphic(new TestGraphic("h"));
         },
         "001010"},
        {"graphic and text",
         [](MimeRichTextP& d) {
             d.AddGraphic(new TestGraphic("g"));
             AppendText(d, CharSpanC("x"));
         },
         "001010"},
    };
    for (const QueryCase& c : cases) {
        // Declared before the document that is given its address, so it is destroyed after it.
        TestEnv env;
        MimeRichTextP doc(&env);
        c.build(doc);
        EXPECT_EQ(Answers(doc), c.expected) << c.name;
    }
}

}  // namespace
