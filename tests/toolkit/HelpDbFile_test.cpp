// Help database files: both readers, fetching texts, and writing back.
#include <gtest/gtest.h>

#include "tests/support/CapturingReporter.h"
#include "tests/support/TempDirTest.h"
#include "toolkit/HelpC.h"
#include "toolkit/HelpDbFileC.h"

#include <cstdio>
#include <sys/stat.h>
#include <string>
#include <vector>

namespace {

// Turns literal database bytes into a file in the test's own directory and loads it, then flattens
// cards and texts to std::string so that whole results compare at once. Loading reads the card
// list, while GetText goes back to the file on each call, so the file has to stay in place as long
// as texts are wanted. Tests of saving build on this class and use the same helpers to look at
// what was written.
class HelpDbTest : public TempDirTest {
protected:
    HelpDbTest() : TempDirTest("helpdb") {}

    // Success is not checked here: the caller tests `loaded` itself.
    std::unique_ptr<HelpDbFileC> Load(const std::string& name, const std::string& bytes)
    {
        Write(name, bytes);
        return std::make_unique<HelpDbFileC>(Path(name).c_str());
    }

    // The card must not be null. When GetText fails it leaves the reason in the string, which is
    // why the expectation prints it.
    static std::string Text(const HelpCardC* card)
    {
        StringC text;
        EXPECT_TRUE(card->GetText(text)) << text.data;
        return std::string(text.data, text.length);
    }

    // name=title pairs in list order.
    static std::vector<std::string> Cards(const HelpDbFileC& db)
    {
        // The equals sign is there even for empty parts: "a=" is a card without a title, and "="
        // one with neither name nor title.
        std::vector<std::string> out;
        for (unsigned i = 0; i < db.CardCount(); ++i)
            out.push_back(std::string(db.Card(i)->name.data) + "=" + db.Card(i)->title.data);
        return out;
    }
};

// The file order zeta, alpha, mid differs from the title order, so a reader that merely kept the
// file order would fail. Two lines look like tags but are text: one has [CARD] in its middle, the
// other has a colon straight after [TITLE].
const char* const newFormat = "[CARD] zeta\n[TITLE] Zeta card\nLast by title.\n"
                              "[CARD] alpha\n[TITLE] Alpha card\n[LOCATOR] main/file\nFirst line.\n"
                              "A line holding [CARD] in its middle stays text.\n"
                              "[CARD] mid\n[TITLE] Middle\n[TITLE]: not a record here\n";

TEST_F(HelpDbTest, NewFormatReadsCardsInTitleOrderAndFetchesTheirTexts)
{
    auto db = Load("new.hlp", newFormat);
    ASSERT_TRUE(db->loaded);
    EXPECT_EQ(db->format, HelpDbFormat::New);
    EXPECT_EQ(Cards(*db),
              (std::vector<std::string>{"alpha=Alpha card", "mid=Middle", "zeta=Zeta card"}));
    HelpCardC* alpha = db->FindCard("alpha");
    ASSERT_NE(alpha, nullptr);
    EXPECT_STREQ(alpha->locator.data, "main/file");
    EXPECT_EQ(Text(alpha), "First line.\nA line holding [CARD] in its middle stays text.\n");
    EXPECT_EQ(Text(db->FindCard("zeta")), "Last by title.\n");
    // The locator line is optional; a card without one gets an empty locator.
    EXPECT_EQ(db->FindCard("zeta")->locator.length, 0u);
    // Only old-format databases hold text records.
    EXPECT_EQ(Text(db->FindCard("mid")), "[TITLE]: not a record here\n");
    EXPECT_EQ(db->FindCard("nothing"), nullptr);
    // A name must match in full; the beginning of one finds nothing.
    EXPECT_EQ(db->FindCard("alph"), nullptr);
}

// A card flows as a word-wrapping pane shows it: a paragraph's lines are
// one line, and empty lines, indented lines and list items stay lines.
TEST_F(HelpDbTest, FlowedTextJoinsTheLinesOfEachParagraph)
{
    auto db = Load("flow.hlp",
                   "[CARD] flow\n[TITLE] Flow\nOne paragraph\nover three\nlines.\n\n"
                   "Items:\n- first\nitem\n- second\n  indented\nend\n[CARD] last\n"
                   "[TITLE] Last\nno final\nline feed");
    // In the first card "item" joins "- first" and "end" joins the indented line, because a plain
    // line continues whatever stands before it. "- first" starts a line of its own although
    // "Items:" comes just above. The second card shows that no line feed is added at the end.
    struct {
        const char* card;
        const char* flowed;
    } cases[] = {
        {"flow", "One paragraph over three lines.\n\nItems:\n- first item\n- second\n"
                 "  indented end\n"},
        {"last", "no final line feed"},
    };
    for (const auto& c : cases) {
        StringC text;
        ASSERT_TRUE(db->FindCard(c.card)->GetFlowedText(text)) << c.card;
        EXPECT_EQ(std::string(text.data, text.length), c.flowed) << c.card;
    }
}

TEST_F(HelpDbTest, EmptyAndMissingFiles)
{
    // An empty file is a loaded database with no cards, so a card count of zero does not mean that
    // loading failed; `loaded` tells the two apart.
    auto empty = Load("empty.hlp", "");
    EXPECT_TRUE(empty->loaded);
    EXPECT_EQ(empty->CardCount(), 0u);
    HelpDbFileC missing(Path("no-such.hlp").c_str());
    EXPECT_FALSE(missing.loaded);
}

TEST_F(HelpDbTest, NewFormatFaultsAreReportedAndKeepTheCardsRead)
{
    // Offsets count bytes from the start of the file and point at where the missing part should
    // begin: "[CARD] " is 7 bytes, so an absent name is reported at 7, and "[CARD] a\n" is 9,
    // where the title line was due. A name or title that the file ends without a line feed counts
    // as missing, as the last two cases show. The card being read stays in the list with what it
    // had so far.
    struct Case {
        const char* file;
        const char* report;
        std::vector<std::string> cards;
    } cases[] = {
        {"[CARD] \n[TITLE] t\nx\n", "Missing helpcard name at offset 7 in file", {"="}},
        {"[CARD] a\nno title\n", "Missing helpcard title at offset 9 in file", {"a="}},
        {"[CARD] a\n[TITLE] t\n[LOCATOR] \nx\n", "Missing locator at offset 29 in file", {"a=t"}},
        {"[CARD] a", "Missing helpcard name at offset 7 in file", {"="}},
        {"[CARD] a\n[TITLE] t", "Missing helpcard title at offset 17 in file", {"a="}},
    };
    for (const Case& c : cases) {
        // The faults go to stderr during loading, so the capture has to start before Load and is
        // ended before the first assertion can leave the test.
        testing::internal::CaptureStderr();
        auto db = Load("bad.hlp", c.file);
        std::string err = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(db->loaded) << c.file;
        EXPECT_NE(err.find(c.report), std::string::npos) << c.file << "\n" << err;
        EXPECT_EQ(Cards(*db), c.cards) << c.file;
        for (unsigned i = 0; i < db->CardCount(); ++i) {
            StringC text;
            db->Card(i)->GetText(text);  // stays inside the file whatever it gives
        }
    }
}

// An old-format file as the format describes it: text records, a table
// located by the last [TABLE-OFFSET] tag, and an index of titles.
std::string OldFormat(const std::string& extraTableLine = "")
{
    // The text of a record starts after its [TITLE] line and one more line, and ends at
    // [END-TEXT].
    std::string records = "[TITLE]:Second\nskipped line\nSecond text.\nmore\n[END-TEXT]\n"
                          "[TITLE]:First\nskipped\nFirst text.\n[END-TEXT]\n";
    // Worked out from the records, so that the table stays right if their texts change.
    std::string first = std::to_string(records.find("[TITLE]:First"));
    // A table line is name, offset, locator and length. The [TABLE-OFFSET] of 0 at the top is a
    // decoy: a reader that took the first tag instead of the last would look for the table at the
    // start of the file.
    std::string table = "[TABLE-OFFSET]: 0\n[NUM-HELPCARDS]: 4\n[BEGIN-TABLE]\n"
                        "two:0:loc2:40\n"
                        "first:" +
                        first +
                        ":one:100\n"
                        "a:b:c:" +
                        first +
                        "::100\n"
                        "orphan:0::5\n" +
                        extraTableLine +
                        "[END-TABLE]\n[BEGIN-INDEX]\nThe first:first\nThe: second:two\n"
                        "Nobody:missing\n[END-INDEX]\n";
    // The table follows the records directly, so their size is its offset.
    size_t tableAt = records.size();
    return records + table + "[TABLE-OFFSET]:\t" + std::to_string(tableAt) + "\n";
}

TEST_F(HelpDbTest, OldFormatTableIndexAndRecords)
{
    // The index line "The: second:two" splits at its last colon and gives the card two the title
    // "The: second". "Nobody:missing" names no card and adds none.
    auto db = Load("old.hlp", OldFormat());
    ASSERT_TRUE(db->loaded);
    EXPECT_EQ(db->format, HelpDbFormat::Old);
    // Cards missing from the index keep an empty title and sort first; a
    // name takes the colons before the last three.
    EXPECT_EQ(Cards(*db), (std::vector<std::string>{"a:b:c=", "orphan=", "first=The first",
                                                    "two=The: second"}));
    // This card and the next share one record, and their length of 100 reaches past it; [END-TEXT]
    // stops the text first.
    EXPECT_EQ(Text(db->FindCard("first")), "First text.\n");
    EXPECT_EQ(Text(db->FindCard("a:b:c")), "First text.\n");
    EXPECT_STREQ(db->FindCard("first")->locator.data, "one");
    EXPECT_EQ(db->FindCard("a:b:c")->locator.length, 0u);
    // The length bounds the text: tested before each line.
    StringC text;
    HelpCardC* two = db->FindCard("two");
    // The first text line is 13 bytes, yet it is taken whole because some length was left when it
    // began; "more" is then left out.
    two->length = 5;
    EXPECT_TRUE(two->GetText(text));
    EXPECT_STREQ(text.data, "Second text.\n");
}

TEST_F(HelpDbTest, OldFormatOffsetsAndFaultsStayInsideTheFile)
{
    // These lines follow the four cards of the table, so counting from 0 they are numbers 4, 5 and
    // 6. [NUM-HELPCARDS] still says 4, which does not stop the reader before [END-TABLE].
    std::string file = OldFormat("far:99999999:x:99999999\nneg:-5:x:-7\nbroken line\n");
    testing::internal::CaptureStderr();
    auto db = Load("old.hlp", file);
    std::string err = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(db->loaded);
    EXPECT_NE(err.find("Unexpected line while trying to read helpcard number 6:\nbroken line"),
              std::string::npos)
        << err;
    // Offsets and lengths beyond the file or below zero are brought within it on loading; the
    // cards themselves are kept.
    for (const char* name : {"far", "neg"}) {
        HelpCardC* card = db->FindCard(name);
        ASSERT_NE(card, nullptr) << name;
        EXPECT_GE(card->offset, 0);
        EXPECT_LE(card->offset + card->length, static_cast<int>(file.size())) << name;
    }
    StringC text;
    // With nothing left to read after that, the text is empty, and this counts as success.
    EXPECT_TRUE(db->FindCard("far")->GetText(text));
    EXPECT_EQ(text.length, 0u);
    // A card whose text the file no longer holds shows why.
    HelpCardC* two = db->FindCard("two");
    // Set after loading, these values escape the limits applied there and reach 8 bytes past the
    // end, so GetText itself has to notice.
    two->offset = static_cast<int>(file.size()) - 2;
    two->length = 10;
    EXPECT_FALSE(two->GetText(text));
    EXPECT_EQ(std::string(text.data).find("Could not read help file: "), 0u) << text.data;
    // With the file gone the same call fails with a different message, which shows that the text
    // is not held in memory.
    ASSERT_EQ(unlink(Path("old.hlp").c_str()), 0);
    EXPECT_FALSE(two->GetText(text));
    EXPECT_EQ(std::string(text.data).find("No database for help file: "), 0u) << text.data;

    // Each file breaks off or goes wrong at a later stage of the old-format reader: offset tag,
    // card count, table, index. The count may be absent, as the table is reached without it. None
    // of these faults clears `loaded`.
    struct Case {
        const char* file;
        const char* report;
    } truncated[] = {
        {"x", "Could not find [TABLE-OFFSET] tag"},
        {"[TABLE-OFFSET]: -3\n", "Invalid [TABLE-OFFSET] tag \"-3\""},
        {"[TABLE-OFFSET]: 0\n[NUM-HELPCARDS]: -1\n", "Invalid [NUM-HELPCARDS] tag \"-1\""},
        {"[TABLE-OFFSET]: 0\n[NUM-HELPCARDS]: 1\n", "Could not find [BEGIN-TABLE] tag."},
        {"[TABLE-OFFSET]: 0\n[BEGIN-TABLE]\na:0:x:1\n",
         "Unexpected EOF while trying to read helpcard number 1"},
        {"[TABLE-OFFSET]: 0\n[BEGIN-TABLE]\n[END-TABLE]\n", "Could not find [BEGIN-INDEX] tag."},
        {"[TABLE-OFFSET]: 0\n[BEGIN-TABLE]\n[END-TABLE]\n[BEGIN-INDEX]\nno colon\n",
         "Unexpected line while trying to read index entry 0:\nno colon"},
        {"[TABLE-OFFSET]: 0\n[BEGIN-TABLE]\n[END-TABLE]\n[BEGIN-INDEX]\nt:a",
         "Unexpected EOF while trying to read index entry 0"},
    };
    for (const Case& c : truncated) {
        testing::internal::CaptureStderr();
        auto small = Load("small.hlp", c.file);
        std::string report = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(small->loaded) << c.file;
        EXPECT_NE(report.find(c.report), std::string::npos) << c.file << "\n" << report;
    }
}

// Takes edits through a whole save: databases are loaded into a manager, edits are filed against a
// card, or against null for a new one, and SaveDbFiles writes the files. The tests then compare
// the bytes on disk, the edits still pending and the reports collected, since a save that fails
// must leave the edits in place to be tried again.
class HelpSaveTest : public HelpDbTest {
protected:
    // Takes file names separated by spaces. A name without a file adds no database, so callers
    // check DbFileCount where it matters.
    std::unique_ptr<HelpC> Manager(const std::string& names)
    {
        auto help = std::make_unique<HelpC>(true);
        help->LoadDbFiles(CharSpanC(names.c_str()));
        return help;
    }

    static std::unique_ptr<HelpCardEditC> Edit(const char* name, const char* title,
                                               const char* text)
    {
        // Locator and dbPath are left unset; a test that files a new card sets dbPath to say which
        // file it belongs to.
        auto edit = std::make_unique<HelpCardEditC>();
        edit->name = name;
        edit->title = title;
        edit->text = text;
        return edit;
    }

    // Made anew with the fixture for each test, so counts of entries start from zero.
    CapturingReporter reporter;
};

TEST_F(HelpSaveTest, SavingWritesTheNewFormatInTitleOrderAndReadsItAgain)
{
    Write("old.hlp", OldFormat());
    Write("new.hlp", newFormat);
    auto help = Manager(Path("old.hlp") + " " + Path("new.hlp") + " " + Path("none.hlp"));
    ASSERT_EQ(help->DbFileCount(), 2u);
    HelpCardC* zeta = help->FindCard("zeta");
    help->FileEdit(zeta, Edit("zeta", "Zeta card", "first edit\n"));
    // A second edit of the same card replaces the first, so only this text may reach the file. It
    // lacks a final line feed, which saving adds.
    help->FileEdit(zeta, Edit("zeta", "Zeta card", "second edit"));
    EXPECT_STREQ(help->PendingEdit(zeta)->text.data, "second edit");
    help->FileEdit(help->FindCard("two"), Edit("two", "The: second", ""));
    // Set by hand so that the check after the save shows that saving clears it.
    help->SetModified(true);
    help->SaveDbFiles();
    EXPECT_TRUE(reporter.Entries().empty()) << reporter.AllText();
    EXPECT_FALSE(help->HasPendingEdits());
    EXPECT_FALSE(help->Modified());
    EXPECT_EQ(Read(Path("new.hlp")),
              std::string("[CARD] alpha\n[TITLE] Alpha card\n[LOCATOR] main/file\n"
                          "First line.\nA line holding [CARD] in its middle "
                          "stays text.\n[CARD] mid\n[TITLE] Middle\n[TITLE]: not "
                          "a record here\n[CARD] zeta\n[TITLE] Zeta card\n"
                          "second edit\n"));
    // Saving turns an old-format database into the new format. Cards that shared a record each get
    // their own copy of its text, and an empty title is still written as a tag. An edit replaces
    // the whole card: this one carried no locator, so the card two loses its "loc2", and its empty
    // text becomes one empty line.
    EXPECT_EQ(Read(Path("old.hlp")), "[CARD] a:b:c\n[TITLE] \nFirst text.\n"
                                     "[CARD] orphan\n[TITLE] \nSecond text.\n"
                                     "[CARD] first\n[TITLE] The first\n[LOCATOR] one\n"
                                     "First text.\n"
                                     "[CARD] two\n[TITLE] The: second\n\n");
    // The databases were read again; a save of the saved files changes no byte.
    EXPECT_EQ(help->DbFile(0)->format, HelpDbFormat::New);
    std::string before = Read(Path("new.hlp"));
    // Writes over the very file the texts are fetched from, so they have to be read before it is
    // replaced.
    ASSERT_TRUE(help->WriteDbFile(help->DbFile(1), Path("new.hlp").c_str()));
    EXPECT_EQ(Read(Path("new.hlp")), before);
}

TEST_F(HelpSaveTest, AFailedSaveKeepsEveryEditAndSaysWhere)
{
    ASSERT_EQ(mkdir(Path("sub").c_str(), 0755), 0);
    Write("sub/new.hlp", newFormat);
    auto help = Manager(Path("sub/new.hlp"));
    help->FileEdit(help->FindCard("alpha"), Edit("alpha", "Alpha card", "edited\n"));
    // Moving the directory away makes the path impossible to write without relying on permissions.
    ASSERT_EQ(rename(Path("sub").c_str(), Path("away").c_str()), 0);
    help->SaveDbFiles();
    ASSERT_EQ(reporter.Entries().size(), 1u);
    EXPECT_EQ(reporter.Entries()[0].text.find("Could not write file: " + Path("sub/new.hlp")), 0u)
        << reporter.AllText();
    EXPECT_TRUE(help->HasPendingEdits());
    // Once the directory is back, the same manager saves the edit it kept, without it being filed
    // again.
    ASSERT_EQ(rename(Path("away").c_str(), Path("sub").c_str()), 0);
    help->SaveDbFiles();
    EXPECT_FALSE(help->HasPendingEdits());
    EXPECT_EQ(
        Read(Path("sub/new.hlp")).find("[CARD] alpha\n[TITLE] Alpha card\nedited\n[CARD] mid"), 0u);
}

TEST_F(HelpSaveTest, RenamedEditsNewCardsAndMarkedTexts)
{
    Write("new.hlp", newFormat);
    auto help = Manager(Path("new.hlp"));
    // A renamed card becomes a new card of its database; the old one stays.
    help->FileEdit(help->FindCard("mid"), Edit("middle2", "Middle two", "renamed\n"));
    auto typed = Edit("elsewhere", "Other file", "text");
    typed->dbPath = Path("other.hlp").c_str();
    help->FileEdit(nullptr, std::move(typed));
    // Its second line starts with [CARD] and would be read back as the start of another card, so
    // the save refuses this edit. The same tag in the middle of a line is allowed, as in
    // newFormat.
    auto marked = Edit("bad", "Bad", "ok\n[CARD] split\n");
    marked->dbPath = Path("other.hlp").c_str();
    help->FileEdit(nullptr, std::move(marked));
    help->SaveDbFiles();
    ASSERT_EQ(reporter.Entries().size(), 1u);
    // The report names the card that was refused.
    EXPECT_NE(reporter.AllText().find("bad"), std::string::npos);
    EXPECT_EQ(Read(Path("new.hlp")), newFormat);  // nothing written while one is refused
    EXPECT_TRUE(help->HasPendingEdits());
}

TEST_F(HelpSaveTest, NewCardsOfNoDatabaseGoToTheFileTheyNameAndConversionWritesBeside)
{
    Write("new.hlp", newFormat);
    auto help = Manager(Path("new.hlp"));
    help->FileEdit(help->FindCard("mid"), Edit("middle2", "Middle two", "renamed\n"));
    auto typed = Edit("elsewhere", "Other file", "text");
    typed->dbPath = Path("other.hlp").c_str();
    help->FileEdit(nullptr, std::move(typed));
    help->SaveDbFiles();
    EXPECT_TRUE(reporter.Entries().empty()) << reporter.AllText();
    // The file did not exist before; the save creates it for the card that names it.
    EXPECT_EQ(Read(Path("other.hlp")), "[CARD] elsewhere\n[TITLE] Other file\ntext\n");
    // Found only because saving reads the databases again; the card it was renamed from is still
    // there beside it.
    EXPECT_NE(help->FindCard("middle2"), nullptr);
    EXPECT_NE(help->FindCard("mid"), nullptr);

    // Keeps the progress output of the conversion out of the test's own; what matters is the file
    // it leaves, new.hlp2, loaded next.
    testing::internal::CaptureStdout();
    help->ConvertDbFiles();
    std::string out = testing::internal::GetCapturedStdout();
    auto converted = Manager(Path("new.hlp2"));
    testing::internal::CaptureStdout();
    // Converting a converted file again only says so, and the checks below find its cards and
    // texts unchanged.
    converted->ConvertDbFiles();
    out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("   file already converted."), std::string::npos) << out;
    ASSERT_EQ(converted->DbFileCount(), 1u);
    EXPECT_EQ(Cards(*converted->DbFile(0)), Cards(*help->DbFile(0)));
    EXPECT_EQ(Text(converted->FindCard("middle2")), "renamed\n");
}

}  // namespace
