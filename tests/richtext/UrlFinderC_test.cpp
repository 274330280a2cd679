// gtest first: the X headers define None.
#include <gtest/gtest.h>

#include "foundation/RegexC.h"
#include "richtext/DocumentForms.h"
#include "richtext/UrlFinderC.h"
#include "tests/richtext/DocText.h"

#include <random>

namespace {

TEST(UrlFinder, AgreesWithThePatternOnRandomTexts)
{
    // Group 1 covers the scheme with its colon and slashes, so its end gives the expected
    // schemeLength. In "a:/b9" the match starts at 0, group 1 ends at 3 and the whole match at 5.
    RegexC pattern("\\([a-z]+:/*\\)[^ \t\n()<>\"]+[a-zA-Z0-9]");
    const char alphabet[] = "afhilmopt:/.:/xZ9 ()<>\"\t\n-";
    std::mt19937 rng(7);
    for (int round = 0; round < 4000; ++round) {
        std::string text;
        // Leaving out the array's last element keeps the terminating NUL out of the texts.
        for (int n = static_cast<int>(rng() % 40); n > 0; --n)
            text += alphabet[rng() % (sizeof alphabet - 1)];
        CharSpanC span = Span(text);
        UrlFinderC finder(span);
        // Includes the position just past the last character, so an empty text is searched once
        // too.
        for (unsigned from = 0; from <= text.size(); ++from) {
            UrlMatchC match;
            bool found = finder.Search(from, match);
            int at = pattern.Search(span, static_cast<int>(from));
            ASSERT_EQ(found, at >= 0) << "\"" << text << "\" from " << from;
            if (!found)
                continue;
            EXPECT_EQ(static_cast<int>(match.start), at) << text;
            EXPECT_EQ(static_cast<int>(match.end), pattern.registers.end[0]) << text;
            EXPECT_EQ(static_cast<int>(match.start + match.schemeLength), pattern.registers.end[1])
                << text;
        }
    }
}

struct UrlCase {
    const char* input;
    const char* runs;
};

TEST(UrlFinder, ReadersMarkUrlsInRunsOfTheirOwn)
{
    const UrlCase cases[] = {
        {"see http://a.b/c.", "see |q:http://a.b/c|."},
        {"(mailto:x@y.z)", "(|q:mailto:x@y.z|)"},
        {"HTTP://A.B/C", "HTTP://A.B/C"},
        {"xhttp://a.b/c", "xhttp://a.b/c"},
        {"file:///etc/motd", "file:///etc/motd"},
        {"file:/etc/motd", "|q:file:/etc/motd|"},
        {"a http://x.y b ftp://z.w", "a |q:http://x.y| b |q:ftp://z.w|"},
        {"http://a.b/c\nd", "|q:http://a.b/c|\nd"},
        {"http://x", "http://x"},
    };
    for (const UrlCase& c : cases) {
        MimeRichTextP doc;
        // Needed for any marks: the same kind of append to a document left at its default gives
        // plain text, as StyledAndEditableText checks.
        doc.editable = false;
        AppendInForm(doc, RichTextType::Plain, CharSpanC(c.input));
        EXPECT_EQ(DocRuns(doc), c.runs) << c.input;
    }
}

TEST(UrlFinder, StyledAndEditableText)
{
    MimeRichTextP doc;
    doc.editable = false;
    AppendInForm(doc, RichTextType::Enriched, CharSpanC("<bold>see http://x.y/z now</bold>"));
    // The URL splits the bold text into three runs, and the middle one keeps bold beside its URL
    // mark.
    EXPECT_EQ(DocRuns(doc), "b:see |bq:http://x.y/z|b: now|");

    MimeRichTextP editable;
    AppendInForm(editable, RichTextType::Plain, CharSpanC("see http://x.y/z now"));
    EXPECT_EQ(DocRuns(editable), "see http://x.y/z now");
}

}  // namespace
