#include <gtest/gtest.h>

#include "mailstore/ResourceFile.h"
#include "tests/mailstore/StoreFiles.h"
#include "tests/support/CapturingReporter.h"

#include <cstdlib>
#include <vector>

static std::vector<std::string> Lines(const std::string& text, bool removeDuplicates = false)
{
    StringListC lines;
    ParseResLines(CharSpanC(text.data(), static_cast<unsigned>(text.size())), lines,
                  removeDuplicates);
    std::vector<std::string> out;
    for (unsigned i = 0; i < lines.Size(); i++)
        out.push_back(Str(*lines[i]));
    return out;
}

// Only an unescaped backslash at a line's end continues the line; a value
// that ends in an escaped backslash does not swallow the next line.
TEST(ParseResLines, JoinsOnlyContinuedLines)
{
    struct Case {
        const char* text;
        std::vector<std::string> lines;
    } cases[] = {
        {"a\\\nb\n", {"ab"}},
        {"Quorvel*x:\tv\\\\\nQuorvel*y:\tw\n", {"Quorvel*x:\tv\\\\", "Quorvel*y:\tw"}},
        {"a\\\\\\\nb\n", {"a\\\\b"}},
        {"Quorvel*t:\tone\\n\\\ntwo\n", {"Quorvel*t:\tone\\ntwo"}},
        {"first\nlast", {"first", "last"}},
        {"\n\n", {"", ""}},
        {"end\\", {"end"}},
        {"first\nlast\\\n", {"first", "last"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Lines(c.text), c.lines) << c.text;
}

TEST(ParseResLines, LaterDuplicateReplacesTheFirstInPlace)
{
    std::string text = "Quorvel*checkInterval:\t60\n! note\nQuorvel*checkInterval:\t30\n"
                       "*other:\t1\n*other:\t2\n";
    EXPECT_EQ(Lines(text, true), (std::vector<std::string>{"Quorvel*checkInterval:\t30",
                                                           "! note", "*other:\t2"}));
    EXPECT_EQ(Lines(text).size(), 5u);
}

class ResourceFileTest : public StoreFiles {
protected:
    void SetUp() override
    {
        StoreFiles::SetUp();
        file = Path("rc");
        setenv("QUORVELRC", file.c_str(), 1);
    }
    void TearDown() override
    {
        unsetenv("QUORVELRC");
        StoreFiles::TearDown();
    }
    std::string file;
};

// Rule values go one rule a physical line and read back as written.
TEST_F(ResourceFileTest, RuleLinesAreBrokenAndReadBackWhole)
{
    StringListC lines;
    lines.AllowDuplicates(true);
    lines.Append("! comment");
    lines.Append("Quorvel*alerts:\tFrom: a\t:: beep; To: b\t:: x;");
    lines.Append("Quorvel*checkInterval:\t60");
    ASSERT_TRUE(WriteResFile(lines));
    std::string text = Read(file);
    EXPECT_EQ(text, "! comment\nQuorvel*alerts:\t\\\nFrom: a\t:: beep; \\\nTo: b\t:: x;\n"
                    "Quorvel*checkInterval:\t60\n");
    EXPECT_EQ(Lines(text), (std::vector<std::string>{
                               "! comment", "Quorvel*alerts:\tFrom: a\t:: beep; To: b\t:: x;",
                               "Quorvel*checkInterval:\t60"}));
}

// A file that ends in a continued line, with or without its line feed:
// the lines a record adds after it stay lines of their own.
TEST_F(ResourceFileTest, ContinuedLastLineKeepsTheLinesAddedAfterIt)
{
    for (const char* ending : {"Quorvel*a:\tx\\", "Quorvel*a:\tx\\\n"}) {
        StringListC lines;
        ParseResLines(CharSpanC(ending), lines, false);
        lines.Append("Quorvel*b:\t1");
        ASSERT_TRUE(WriteResFile(lines));
        EXPECT_EQ(Lines(Read(file)),
                  (std::vector<std::string>{"Quorvel*a:\tx", "Quorvel*b:\t1"}))
            << ending;
    }
}

TEST_F(ResourceFileTest, NameAndFailure)
{
    EXPECT_EQ(Str(ResourceFileName()), file);
    setenv("QUORVELRC", "", 1);
    setenv("HOME", dir.c_str(), 1);
    EXPECT_EQ(Str(ResourceFileName()), Path(".quorvelrc"));

    setenv("QUORVELRC", Path("missing/rc").c_str(), 1);
    CapturingReporter reporter;
    StringListC lines;
    lines.Append("Quorvel*a:\t1");
    EXPECT_FALSE(WriteResFile(lines));
    ASSERT_EQ(reporter.Entries().size(), 1u);
    EXPECT_NE(reporter.AllText().find("resource file: " + Path("missing/rc") + "\n"),
              std::string::npos)
        << reporter.AllText();
}
