// The record base: value texts, rule text, the resource file's lines, and
// values that X's resource manager reads back as they were written.
#include <gtest/gtest.h>

#include "mailstore/PrefC.h"
#include "mailstore/ResourceFile.h"
#include "tests/support/CapturingReporter.h"
#include "tests/support/PrefFileTest.h"

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace {

// A record of one string, with the base's writers opened for the tests.
class ProbePrefC : public PrefC {
public:
    bool WriteDatabase() override
    {
        return PutToDatabase([this] { PutString("probe", value); });
    }
    bool WriteFile() override
    {
        return PutToFile([this] { PutString("probe", value); });
    }

    using PrefC::UpdateDict;
    using PrefC::UpdateFloat;
    using PrefC::UpdateList;
    using PrefC::UpdateString;

    StringC value;
};

StringListC Lines(const std::vector<std::string>& texts)
{
    StringListC lines;
    lines.AllowDuplicates(true);
    for (const std::string& text : texts)
        lines.Append(StringC(text.c_str()));
    return lines;
}

std::vector<std::string> Texts(const StringListC& lines)
{
    std::vector<std::string> texts;
    for (unsigned i = 0; i < lines.Size(); i++)
        texts.push_back(Str(*lines[i]));
    return texts;
}

}  // namespace

TEST(PrefValueTexts, EveryEncoding)
{
    StringListC list;
    EXPECT_EQ(Str(PrefC::ListText(list)), "");
    list.Append("From");
    list.Append("a\\b");
    EXPECT_EQ(Str(PrefC::ListText(list)), "From\ta\\b");

    EXPECT_EQ(Str(PrefC::DictText(RuleDictC())), "");
    EXPECT_EQ(Str(PrefC::DictText(RuleDict({{"^From: boss", "play"}, {"x", "+in"}}))),
              "^From: boss\t:: play;x\t:: +in;");
    // RuleTexts that would read back as other rules are left out.
    EXPECT_EQ(Str(PrefC::DictText(RuleDict({{"a", "one; two"},
                                            {"b", "two\nlines"},
                                            {"c", "x :: y"},
                                            {"d;e", "f"},
                                            {"kept", "v"}}))),
              "kept\t:: v;");

    const std::pair<int, const char*> gravities[] = {
        {1, "NorthWest"}, {2, "North"}, {3, "NorthEast"}, {4, "West"},  {5, "South"}, {6, "East"},
        {7, "SouthWest"}, {8, "South"}, {9, "SouthEast"}, {0, "South"}, {10, "South"}};
    for (const auto& [code, name] : gravities)
        EXPECT_STREQ(PrefC::GravityText(code), name) << code;

    // Empty values end their line in the colon and the tab.
    ProbePrefC probe;
    StringListC lines;
    lines.AllowDuplicates(true);
    probe.UpdateList(lines, "displayedHeaders", StringListC());
    probe.UpdateDict(lines, "alerts", RuleDictC());
    probe.UpdateString(lines, "Quorvel*saveFile", "");
    EXPECT_EQ(Texts(lines), (std::vector<std::string>{"Quorvel*displayedHeaders:\t",
                                                      "Quorvel*alerts:\t", "Quorvel*saveFile:\t"}));

    // Numbers with six decimals, a later value replacing the line.
    StringListC numbers;
    probe.UpdateFloat(numbers, "ratio", 0.5);
    probe.UpdateFloat(numbers, "scale", -2);
    probe.UpdateFloat(numbers, "ratio", 1.0 / 3);
    EXPECT_EQ(Texts(numbers),
              (std::vector<std::string>{"Quorvel*ratio:\t0.333333", "Quorvel*scale:\t-2.000000"}));
}

TEST(PrefReadDict, SegmentsAndRules)
{
    struct Case {
        const char* text;
        RuleTexts rules;
    } cases[] = {
        {"^From: a\t:: one;^To: b\t:: two;", {{"^From: a", "one"}, {"^To: b", "two"}}},
        {";;a::x;;b::y;", {{"a", "x"}, {"b", "y"}}},
        {"a::x;b::y", {{"a", "x"}}},
        {"a::b::c;", {{"a::b", "c"}}},
        {"a::b::;", {{"a", "b::"}}},
        {"a::x;a::y;", {{"a", "x"}}},
        {"A::x;a::y;", {{"A", "x"}, {"a", "y"}}},
        {"\n  pat \t::\t val \n;", {{"pat", "val"}}},
        // A blank pattern would match every message; a blank value is no
        // command, folder or icon.
        {"   \t:: all;x::   ;keep::it;", {{"keep", "it"}}},
        {"no rule;::x;a::;", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        RuleDictC dict;
        dict.AllowDuplicates(true);
        PrefC::ReadDict(CharSpanC(c.text), dict);
        EXPECT_EQ(RulesOf(dict), c.rules) << c.text;
    }
    // What the writer writes reads back as the same rules, in order; a rule
    // it leaves out never reaches the dictionary read back.
    RuleTexts written = {{"^Subject:.*urgent", "xterm -e beep"}, {"b", "c;d"}, {"z", "+folder"}};
    RuleDictC back;
    PrefC::ReadDict(PrefC::DictText(RuleDict(written)), back);
    EXPECT_EQ(RulesOf(back), (RuleTexts{{"^Subject:.*urgent", "xterm -e beep"}, {"z", "+folder"}}));
}

// Every line that would set the resource for this program counts: the
// first is replaced, later ones go, other lines stay as they were.
TEST(PrefUpdate, ReplacesStaleFormsAndDropsLaterLines)
{
    struct Case {
        std::vector<std::string> before;
        std::vector<std::string> after;
    } cases[] = {
        {{"! c", "Quorvel.probe: old", "x"}, {"! c", "Quorvel*probe:\tnew", "x"}},
        {{"quorvel*probe:old"}, {"Quorvel*probe:\tnew"}},
        {{"quorvel.probe:old"}, {"Quorvel*probe:\tnew"}},
        {{"Quorvel*probe  \t:\told"}, {"Quorvel*probe:\tnew"}},
        {{"Quorvel*probe:\ta", "other", "Quorvel*probe:\tb", "Quorvel.probe: c", "end"},
         {"Quorvel*probe:\tnew", "other", "end"}},
        {{"*probe: kept", "Quorvel*probes:\tkept", "Quorvel*probe2:\tkept", "Xterm*probe: kept"},
         {"*probe: kept", "Quorvel*probes:\tkept", "Quorvel*probe2:\tkept", "Xterm*probe: kept",
          "Quorvel*probe:\tnew"}},
        {{}, {"Quorvel*probe:\tnew"}},
    };
    for (const Case& c : cases) {
        ProbePrefC probe;
        StringListC lines = Lines(c.before);
        probe.UpdateString(lines, "probe", "new");
        EXPECT_EQ(Texts(lines), c.after) << (c.before.empty() ? "" : c.before[0]);
    }
}

// The database holds the value itself; only the file's line is escaped,
// and the resource manager reads that line back as the value.
TEST_F(PrefFileTest, DatabaseGetsTheValueAndTheFileItsEscapedForm)
{
    const char* const values[] = {" ",     " > ",       "\tindent", "a\\b",     "two\nlines",
                                  "end\\", "trailing ", "",         "x:y;z\t::"};
    ResourceDatabaseHost host;
    host.Empty();
    for (const char* value : values) {
        ProbePrefC probe;
        probe.value = value;
        ASSERT_TRUE(probe.WriteDatabase());
        EXPECT_EQ(host.Value("probe"), value);
        unlink(rc.c_str());
        ASSERT_TRUE(probe.WriteFile());
        std::string text = Read(rc) + "Quorvel*next:\tkept\n";
        host.Reset(XrmGetStringDatabase(text.c_str()));
        EXPECT_EQ(host.Value("probe"), value) << text;
        EXPECT_EQ(host.Value("next"), "kept") << text;
    }
    // Lists and rule lists, the latter broken one rule to a line.
    ProbePrefC probe;
    StringListC lines;
    StringListC list;
    list.Append(" lead");
    list.Append("b\\c");
    probe.UpdateList(lines, "displayedHeaders", list);
    probe.UpdateDict(lines, "alerts", RuleDict({{"^From: a\\.b", "play"}, {"^To:", "x"}}));
    ASSERT_TRUE(WriteResFile(lines));
    EXPECT_EQ(Read(rc), "Quorvel*displayedHeaders:\t\\ lead\tb\\\\c\n"
                        "Quorvel*alerts:\t\\\n^From: a\\\\.b\t:: play;\\\n^To:\t:: x;\n");
    host.Reset(XrmGetFileDatabase(rc.c_str()));
    EXPECT_EQ(host.Value("displayedHeaders"), " lead\tb\\c");
    EXPECT_EQ(host.Value("alerts"), "^From: a\\.b\t:: play;^To:\t:: x;");
}

// Lines the record does not write keep their text and order, comments and
// blank lines included.
TEST_F(PrefFileTest, OtherLinesStayByteForByte)
{
    std::string before = "! my settings\n"
                         "\n"
                         "Quorvel*mainShell.x:\t10\n"
                         "Quorvel*probe:\told\n"
                         "Xterm*font: fixed\n"
                         "Quorvel*signature:\tline\\nsecond\n"
                         "#include \"other\"\n";
    Write("rc", before);
    ProbePrefC probe;
    probe.value = "new";
    ASSERT_TRUE(probe.WriteFile());
    std::string expected = before;
    expected.replace(expected.find("old"), 3, "new");
    EXPECT_EQ(Read(rc), expected);

    // A file that exists but cannot be read is left alone.
    std::string directory = Path("rcdir");
    mkdir(directory.c_str(), 0700);
    Write("rcdir/inside", "kept");
    setenv("QUORVELRC", directory.c_str(), 1);
    CapturingReporter reporter;
    EXPECT_FALSE(probe.WriteFile());
    EXPECT_EQ(Read(Path("rcdir/inside")), "kept");
    EXPECT_NE(reporter.AllText().find("Could not read file"), std::string::npos);
}
