/*
 * Checks how the header lines of a saved composition find their way back into the compose fields.
 * The table covers the route chosen from the name alone, while the fixture goes the whole way: it
 * writes a file, opens it as a message and loads its headers.
 */
#include "compose/SavedHeaderRoute.h"

#include "content/HeaderC.h"
#include "mailstore/FileMsgC.h"
#include "tests/support/SpanText.h"
#include "tests/support/TempDirTest.h"

#include <gtest/gtest.h>

namespace {

class SavedFile : public TempDirTest {
protected:
    // The header block of a saved composition, read as the loader reads it.
    LoadedFieldsC Load(const std::string& block)
    {
        // block ends in a newline of its own, so the one added here makes the empty line that
        // closes the headers.
        std::string file = Write("saved", block + "\nbody\n");
        FileMsgC message(file.c_str(), 0, -1, false);
        LoadedFieldsC fields;
        LoadSavedHeaders(message.Headers(), fields);
        return fields;
    }
};

TEST(SavedHeaderRoute, NamesInAnyCase)
{
    // Names match in full: Tox and Content go to Other although they begin like routed names.
    struct Case {
        const char* name;
        HeaderRoute route;
    } cases[] = {
        {"subject", HeaderRoute::Subject},
        {"TO", HeaderRoute::To},
        {"cc", HeaderRoute::Cc},
        {"Bcc", HeaderRoute::Bcc},
        {"fcc", HeaderRoute::Fcc},
        {"date", HeaderRoute::Ignored},
        {"X-Mailer", HeaderRoute::Ignored},
        {"mime-version", HeaderRoute::Ignored},
        {"Resent-To", HeaderRoute::Ignored},
        {"content-type", HeaderRoute::Ignored},
        {"X-Face", HeaderRoute::Other},
        {"Tox", HeaderRoute::Other},
        {"Content", HeaderRoute::Other},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RouteSavedHeader(c.name), c.route) << c.name;
}

TEST_F(SavedFile, TwoToLinesXFaceAndTwoFccLines)
{
    LoadedFieldsC two = Load("To: a\nto: b\nCc: c\nSubject: s\n");
    EXPECT_EQ(Text(two.to), "a, b");
    EXPECT_EQ(Text(two.cc), "c");
    EXPECT_TRUE(two.showCc);
    EXPECT_FALSE(two.showBcc);
    EXPECT_EQ(Text(two.subject), "s");

    LoadedFieldsC face = Load("X-Face: abc\n  def\nContent-Type: text/plain\nMIME-Version: 1.0\n");
    EXPECT_EQ(Text(face.other), "X-Face: abc\n  def");
    EXPECT_TRUE(face.showOther);

    // A second Fcc line replaces the first, unlike To, whose lines are joined with a comma.
    LoadedFieldsC fcc = Load("Fcc: +first\nFcc: +second\nX-A: 1\nX-B: 2\n");
    EXPECT_EQ(Text(fcc.fcc), "+second");
    EXPECT_TRUE(fcc.showFcc);
    EXPECT_EQ(Text(fcc.other), "X-A: 1\nX-B: 2");
}

}  // namespace
