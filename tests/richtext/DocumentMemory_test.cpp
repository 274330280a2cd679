// What reading a text into a document allocates, per byte of text, counted
// by the replaced global allocation functions.  A document that copied each
// line and each run into buffers and styles of its own asked for about
// eleven times a plain text in eleven requests per line, and twice that
// for enriched text.
#include <gtest/gtest.h>

#include "richtext/DocumentForms.h"
#include "richtext/MimeRichTextP.h"

#include "tests/support/ReplacedAllocation.h"

#include <cstdio>
#include <string>

namespace {

std::string PlainLines(size_t bytes)
{
    std::string text;
    for (int i = 0; text.size() < bytes; ++i)
        text += "line " + std::to_string(i) + " of a long plain message, short enough to fit\n";
    return text;
}

std::string EnrichedParagraph(size_t bytes)
{
    std::string text;
    while (text.size() < bytes)
        text += "words <bold>in bold</bold> and <italic>italic</italic> running on\n";
    return text;
}

TEST(DocumentMemory, ReadingAllocatesAFewBytesPerByteOfText)
{
    struct CaseC {
        const char* name;
        RichTextType type;
        bool editable;
        std::string text;
        double bytesPerByte;     // at most
        double requestsPerKilo;  // at most, per 1000 bytes of text
    } cases[] = {
        {"plain, reading window", RichTextType::Plain, false, PlainLines(1 << 20), 5, 60},
        {"plain, composition", RichTextType::Plain, true, PlainLines(1 << 20), 5, 60},
        // Four runs to a line of 66 bytes.
        {"enriched paragraph", RichTextType::Enriched, false, EnrichedParagraph(1 << 20), 10, 200},
    };
    for (CaseC& c : cases) {
        MimeRichTextP doc;
        doc.editable = c.editable;
        uint64_t bytesBefore = replaced_allocation::bytesRequested;
        uint64_t requestsBefore = replaced_allocation::requests;
        AppendInForm(doc, c.type, CharSpanC(c.text.data(), static_cast<unsigned>(c.text.size())));
        double size = static_cast<double>(c.text.size());
        double bytes = static_cast<double>(replaced_allocation::bytesRequested - bytesBefore) /
                       size;
        double perKilo = static_cast<double>(replaced_allocation::requests - requestsBefore) *
                         1000 / size;
        std::printf("%-24s %6.2f bytes per byte, %6.1f requests per 1000 bytes\n", c.name, bytes,
                    perKilo);
        EXPECT_LE(bytes, c.bytesPerByte) << c.name;
        EXPECT_LE(perKilo, c.requestsPerKilo) << c.name;
    }
}

// A text that repeats a few commands finds each change of style it made
// before: a command then costs the request for its new run and little
// more, where building each style afresh asked for its letters and its
// colour stack again.
TEST(DocumentMemory, RepeatedCommandsTakeTheirStylesAgain)
{
    std::string text;
    for (int i = 0; i < 4000; ++i)
        text += "a <bold>b <italic>c</italic></bold> <underline>d</underline> ";
    const double commands = 4000 * 6;
    MimeRichTextP doc;
    doc.editable = true;
    uint64_t requestsBefore = replaced_allocation::requests;
    AppendInForm(doc, RichTextType::Enriched,
                 CharSpanC(text.data(), static_cast<unsigned>(text.size())));
    double perCommand = static_cast<double>(replaced_allocation::requests - requestsBefore) /
                        commands;
    std::printf("%.2f requests per command\n", perCommand);
    EXPECT_LE(perCommand, 1.2);
}

}  // namespace
