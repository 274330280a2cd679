// Alias files: the mailrc, elm and pine readers, the rewrite of a mailrc
// file that touches only the alias lines that changed, and expansion, which
// ends on alias loops and fan-out.
#include <gtest/gtest.h>

#include "prefs/AliasPrefC.h"
#include "prefs/SendPrefC.h"
#include "tests/support/CapturingReporter.h"
#include "tests/support/PrefFileTest.h"

#include <algorithm>
#include <csignal>
#include <string>
#include <utility>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Aliases = std::vector<std::pair<std::string, std::string>>;

// Reads the entries by index, so a comparison of two results checks their order and any repeated
// name as well as the values.
Aliases AliasesOf(const StringDictC& dict)
{
    Aliases aliases;
    for (unsigned i = 0; i < dict.Size(); i++)
        aliases.push_back({Str(*dict.KeyAt(i)), Str(*dict.ValueAt(i))});
    return aliases;
}

// Builds the dictionary that the write tests hand to WriteMailrc, with its entries in the order
// listed. Duplicates are allowed before the first Add, so that a repeated name in the list does
// not depend on how a stricter dictionary would treat it.
StringDictC Dict(const Aliases& aliases)
{
    StringDictC dict;
    dict.AllowDuplicates(true);
    for (const auto& [name, value] : aliases)
        dict.Add(name.c_str(), value.c_str());
    return dict;
}

class AliasPrefTest : public PrefFileTest {
protected:
    void SetUp() override
    {
        PrefFileTest::SetUp();
        // With QRVLIB naming the test directory, a file called "mailrc" there becomes the group
        // alias file, unless the groupMailrcFile resource names another one.
        setenv("QRVLIB", dir.c_str(), 1);
    }
    void TearDown() override
    {
        // The environment belongs to the whole process, so a value left here would reach the tests
        // that run after this one.
        unsetenv("QRVLIB");
        PrefFileTest::TearDown();
    }
};

}  // namespace

TEST_F(AliasPrefTest, ReadingAliasFiles)
{
    // The flag other is the last argument of ReadAliases. When false, only mailrc alias lines
    // count and an elm line yields nothing; when true, elm and pine lines are read as well as
    // mailrc ones.
    struct Case {
        const char* title;
        const char* text;
        bool other;
        Aliases aliases;
    };
    // A backslash and line feed are removed with nothing put in their place: "bob \" followed by
    // "sue" stays two words, while "bob\" followed by "sue" becomes "bobsue". Quotes around a word
    // are dropped unless it holds a comma, which would otherwise split it into two addresses. A
    // comment in parentheses stays with the word before it.
    const Case cases[] = {
        {"words become items", "alias team joe bob sue\n", false, {{"team", "joe, bob, sue"}}},
        {"continued after a blank",
         "alias team joe bob \\\nsue\n",
         false,
         {{"team", "joe, bob, sue"}}},
        {"continued without a blank",
         "alias team joe bob\\\nsue\n",
         false,
         {{"team", "joe, bobsue"}}},
        {"the first definition stays",
         "alias a x\nalias a y\nalias b z",
         false,
         {{"a", "x"}, {"b", "z"}}},
        {"indented, comments and other commands",
         "# mine\nset ask\n   alias in  one\ttwo  \nunalias foo\n",
         false,
         {{"in", "one, two"}}},
        {"quotes and comments",
         "alias q \"Joe Doe\" joe (Joe Doe) bob,sue\n",
         false,
         {{"q", "Joe Doe, joe (Joe Doe), bob,sue"}}},
        {"a quoted name with a comma keeps its quotes",
         "alias d '\"Doe, Joe\" <j@x.org>' \"Doe, Jane\" o'brien@x.org\n",
         false,
         {{"d", "\"Doe, Joe\" <j@x.org>, \"Doe, Jane\", o'brien@x.org"}}},
        {"elm lines only in other files", "team = Project team = a1, b1\n", false, {}},
        {"elm",
         "team = Project team = a1, b1\nsolo = = s@x.org\n",
         true,
         {{"team", "a1, b1 (Project team)"}, {"solo", "s@x.org"}}},
        {"pine", "nick\tFull Name\tjoe\n", true, {{"nick", "joe (Full Name)"}}},
        {"pine list over two lines",
         "crew\t\t(a@x.org,\nb@x.org)\n",
         true,
         {{"crew", "a@x.org,b@x.org"}}},
        {"pine with fcc and comment fields",
         "bob\tBob B\tbob@x.org\t+bob\tmet at work\nann\t\tann@x.org\t\tsome note\n",
         true,
         {{"bob", "bob@x.org (Bob B)"}, {"ann", "ann@x.org"}}},
        {"pine continuation lines",
         "list\tThe List\t(a@x.org, b@x.org,\n   c@x.org)\tfcc\n   comment\nnext\t\tn@x.org\n",
         true,
         {{"list", "a@x.org, b@x.org, c@x.org (The List)"}, {"next", "n@x.org"}}},
        {"mailrc lines in other files too", "alias m a b\n", true, {{"m", "a, b"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        std::string path = Write("aliases", c.text);
        // The comparison is with the dictionary's whole contents, so each case needs an empty one;
        // several cases define "team", and the first definition of a name is the one that stays.
        AliasPrefC prefs;
        StringDictC dict;
        ASSERT_TRUE(prefs.ReadAliases(path.c_str(), dict, c.other));
        EXPECT_EQ(AliasesOf(dict), c.aliases);
    }
}

TEST_F(AliasPrefTest, StartUpReadsTheThreeKindsOfFile)
{
    Write(".mailrc", "alias me me@home.org\nalias both personal\n");
    Write("mailrc", "alias both group\nalias staff a b\n");
    Write("elm.text", "team = Team = t1, t2\n");
    Write("pine.book", "nick\tNick\tn@x.org\n");
    // The list mixes a comma and a tab as separators. The missing file adds nothing and does not
    // stop the two after it, and "~" leads to the test directory, where pine.book was written.
    host.Put("otherAliasFiles", dir + "/missing, " + dir + "/elm.text\t~/pine.book");
    host.Put("hideAddresses", "staff, list");
    // The alias files and resources must all be in place before this line, because the checks
    // below find everything read with no further call.
    AliasPrefC prefs;
    EXPECT_EQ(Str(prefs.PersonalFileName()), dir + "/.mailrc");
    EXPECT_EQ(Str(prefs.GroupFileName()), dir + "/mailrc");
    EXPECT_EQ(AliasesOf(prefs.personalAliases),
              (Aliases{{"me", "me@home.org"}, {"both", "personal"}}));
    EXPECT_EQ(AliasesOf(prefs.groupAliases), (Aliases{{"both", "group"}, {"staff", "a, b"}}));
    EXPECT_EQ(AliasesOf(prefs.otherAliases),
              (Aliases{{"team", "t1, t2 (Team)"}, {"nick", "n@x.org (Nick)"}}));
    EXPECT_EQ(Join(prefs.hideAddresses), "staff,list");
    EXPECT_FALSE(prefs.sortAliases);
    EXPECT_FALSE(prefs.PersonalChanged() || prefs.GroupChanged());
    // "both" is defined in the personal and the group file; each dictionary keeps its own value,
    // and expansion takes the personal one.
    EXPECT_EQ(Str(prefs.Expand("both", 16, true)), "personal");
}

// What is written reads back as the same value.
TEST(AliasValues, MailrcFormReadsBackAsTheValue)
{
    // Each pair is a value and its mailrc form. An item with a blank is quoted so that it stays
    // one word, in single quotes if it already holds double ones. The item with both an apostrophe
    // and double quotes can use neither as an outer pair, so the blank before its address is
    // dropped instead, which also keeps it one word.
    const std::pair<const char*, const char*> cases[] = {
        {"joe, bob", "joe bob"},
        {"joe,bob", "joe bob"},
        {"Joe Doe, bob", "\"Joe Doe\" bob"},
        {"Joe Doe <j@x.org>", "\"Joe Doe <j@x.org>\""},
        {"\"Doe, Joe\" <j@x.org>, ann", "'\"Doe, Joe\" <j@x.org>' ann"},
        {"\"Doe, Jane\"", "\"Doe, Jane\""},
        {"o'brien@x.org, joe (Joe Doe)", "o'brien@x.org \"joe (Joe Doe)\""},
        {"\"O'Brien, Pat\" <p@x.org>", "\"O'Brien, Pat\"<p@x.org>"},
        // A quote that does not close holds the rest of the value.
        {"'joe, bob", "\"'joe, bob\""},
        {"a\"b, c", "'a\"b, c'"},
        {"C:\\x y", "'C:\\x y'"},
    };
    for (const auto& [value, form] : cases) {
        StringC written = AliasPrefC::MailrcForm(value);
        EXPECT_EQ(Str(written), form) << value;
        // CleanValue works in place: it turns the written form back into a value in the same
        // string.
        AliasPrefC::CleanValue(written);
        // Two values come back in a different spelling. "joe,bob" was written as two words, which
        // are joined again with a comma and a blank; the one with the apostrophe has lost the
        // blank before its address.
        std::string expected = std::string(value) == "joe,bob" ? "joe, bob" : value;
        if (expected == "\"O'Brien, Pat\" <p@x.org>")
            expected = "\"O'Brien, Pat\"<p@x.org>";
        EXPECT_EQ(Str(written), expected) << value;
    }
}

// Nothing of a value can become a line of its own or continue the line
// into the next one.
TEST(AliasValues, HostileValuesStayOnTheirLine)
{
    // The last value is built with its length, 3, because a plain literal would end at the NUL and
    // the test would see only "a". The set of forbidden characters below carries its length for
    // the same reason.
    const std::string cases[] = {"a\nset sendmail=/bin/evil", "a\r\nalias root me", "a\\",
                                 "a b \\ \\", std::string("a\0b", 3)};
    for (const std::string& value : cases) {
        StringC form = AliasPrefC::MailrcForm(StringC(CharSpanC(value.data(), value.size())));
        std::string text = Str(form);
        EXPECT_EQ(text.find_first_of(std::string("\n\r\0", 3)), std::string::npos) << value;
        EXPECT_FALSE(!text.empty() && text.back() == '\\') << text;
    }
}

namespace {

// A rewrite from the text before, given the wanted aliases, to the exact text after. A null before
// means that no file exists yet.
struct RewriteCase {
    const char* title;
    const char* before;
    Aliases aliases;
    const char* after;
};

}  // namespace

TEST_F(AliasPrefTest, RewritingAMailrcFile)
{
    // In the first case "keep" reads as "k1, k2", equal to the wanted value, so its line stays
    // with its odd spacing. "team" reads as "a, b" but "a, c" is wanted, so that line is written
    // anew in its place, with a tab after the name. "old" is no longer wanted and its line goes,
    // and "new" is added at the end. If the last line lacks a line feed, one is put in only when
    // something follows it.
    const RewriteCase cases[] = {
        {"a changed, a deleted and a new alias",
         "# my aliases\nset ask\nalias old o@x.org\nalias team a b\n\nalias keep   k1  k2\n",
         {{"team", "a, c"}, {"keep", "k1, k2"}, {"new", "Ann Bee <ab@x.org>"}},
         "# my aliases\nset ask\nalias team\ta c\n\nalias keep   k1  k2\n"
         "alias new\t\"Ann Bee <ab@x.org>\"\n"},
        {"continued and indented lines",
         "set folder=Mail \\\n  record=+sent\n  alias team a \\\n b\nalias gone x \\\n y\n",
         {{"team", "a, b"}},
         "set folder=Mail \\\n  record=+sent\n  alias team a \\\n b\n"},
        {"a last line without a line feed",
         "alias a x\n# end",
         {{"a", "x"}, {"b", "y"}},
         "alias a x\n# end\nalias b\ty\n"},
        {"untouched last line keeps its missing line feed",
         "set ask\nalias a x",
         {{"a", "x"}},
         "set ask\nalias a x"},
        {"a duplicate line goes with its alias",
         "alias d 1\nalias d 2\nalias e 3\n",
         {{"e", "3"}},
         "alias e 3\n"},
        {"no file yet", nullptr, {{"a", "x, y"}}, "alias a\tx y\n"},
        {"names that cannot stand in a line",
         "",
         {{"bad name", "x"}, {"evil\nset sendmail=/bin/sh", "x"}, {"cont\\", "x"}, {"ok", "y"}},
         "alias ok\ty\n"},
    };
    for (const RewriteCase& c : cases) {
        SCOPED_TRACE(c.title);
        // The cases share one file name, and the one with no file yet runs after others have
        // written it, so the path has to start out empty each time.
        std::string path = Fresh("rewrite");
        if (c.before)
            Write("rewrite", c.before);
        ASSERT_TRUE(AliasPrefC::WriteMailrc(path.c_str(), Dict(c.aliases)));
        EXPECT_EQ(Read(path), c.after);
        StringDictC reread;
        AliasPrefC prefs;
        prefs.ReadAliases(path.c_str(), reread, false);
        Aliases expected;
        // Names with a blank, a line feed or a backslash are left out of the written file, though
        // WriteMailrc still succeeds, so they are not expected back.
        for (const auto& alias : c.aliases)
            if (alias.first.find_first_of(" \n\\") == std::string::npos)
                expected.push_back(alias);
        Aliases got = AliasesOf(reread);
        // Lines already in the file keep their place and new ones go to the end, so the file's
        // order need not be the dictionary's; both sides are sorted to compare contents alone.
        std::sort(got.begin(), got.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(got, expected) << "the file reads back as the aliases";
    }
}

TEST_F(AliasPrefTest, RewriteKeepsModeAndLinks)
{
    std::string target = Write("real.mailrc", "alias a x\n");
    chmod(target.c_str(), 0640);
    // The rewrite is given the link's path, yet the text must land in the target. Renaming a new
    // file over the link would leave the target with its old text.
    ASSERT_EQ(symlink(target.c_str(), Path("link").c_str()), 0);
    ASSERT_TRUE(AliasPrefC::WriteMailrc(Path("link").c_str(), Dict({{"a", "y"}})));
    struct stat status;
    // lstat looks at the link itself, where stat would follow it and report a regular file either
    // way.
    ASSERT_EQ(lstat(Path("link").c_str(), &status), 0);
    EXPECT_TRUE(S_ISLNK(status.st_mode));
    EXPECT_EQ(Read(target), "alias a\ty\n");
    ASSERT_EQ(stat(target.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0640u);
}

// Only what changed is written: a group file nobody can write does not
// stop the personal file or the resource lines, and is reported once.
TEST_F(AliasPrefTest, UnwritableGroupFile)
{
    Write(".mailrc", "alias a x\n");
    host.Put("groupMailrcFile", dir + "/no such directory/mailrc");
    AliasPrefC prefs;
    {
        // This reporter goes out of scope before the next one is made, so the later count of
        // entries covers the failing write alone.
        CapturingReporter reporter;
        EXPECT_TRUE(prefs.WriteFile()) << "nothing changed, nothing to write";
        EXPECT_EQ(reporter.AllText(), "");
    }
    // The edits go straight into the dictionaries, and no call tells prefs about them; WriteFile
    // has to find by itself which parts differ from what was read.
    prefs.personalAliases.Modify("a", "y");
    prefs.groupAliases.Add("g", "z");
    prefs.sortAliases = true;
    CapturingReporter reporter;
    EXPECT_FALSE(prefs.WriteFile());
    ASSERT_EQ(reporter.Entries().size(), 1u);
    // A position of 0 means that the report begins with this line; what follows it is left open.
    EXPECT_EQ(reporter.Entries()[0].text.find("Could not write alias file: " + dir +
                                              "/no such directory/mailrc\n"),
              0u);
    EXPECT_EQ(Read(Path(".mailrc")), "alias a\ty\n");
    EXPECT_NE(Read(rc).find("Quorvel*sortAliases:\tTrue\n"), std::string::npos);
    // The state is kept for each file: the personal file was written and counts as unchanged,
    // although WriteFile as a whole returned false.
    EXPECT_FALSE(prefs.PersonalChanged());
    EXPECT_TRUE(prefs.GroupChanged()) << "tried again at the next Apply";
}

// A file that exists but cannot be read as a file is never replaced by the
// alias lines alone.
TEST_F(AliasPrefTest, UnreadableFileIsLeftAlone)
{
    // A directory stands where the file should be: the path exists, but there is no text to read
    // and keep.
    mkdir(Path("dir.mailrc").c_str(), 0755);
    EXPECT_FALSE(AliasPrefC::WriteMailrc(Path("dir.mailrc").c_str(), Dict({{"a", "x"}})));
    struct stat status;
    ASSERT_EQ(stat(Path("dir.mailrc").c_str(), &status), 0);
    EXPECT_TRUE(S_ISDIR(status.st_mode));
    // Permission bits do not hold root back, so these checks mean something only for an ordinary
    // user.
    if (geteuid() != 0) {
        std::string locked = Write("locked", "alias a x\n# keep\n");
        // Write-only: the file could be overwritten, but its comment line could not be read and
        // would be lost.
        chmod(locked.c_str(), 0200);
        EXPECT_FALSE(AliasPrefC::WriteMailrc(locked.c_str(), Dict({{"a", "y"}})));
        // Read-only: the text can be read, and the directory would allow a new file to be renamed
        // over it, so the refusal must come from the file's own mode. It also lets the test read
        // the file back below.
        chmod(locked.c_str(), 0444);
        EXPECT_FALSE(AliasPrefC::WriteMailrc(locked.c_str(), Dict({{"a", "y"}})));
        EXPECT_EQ(Read(locked), "alias a x\n# keep\n");
    }
}

// A writer killed at any moment leaves the old file or the new one.
TEST_F(AliasPrefTest, KilledRewriteLeavesAWholeFile)
{
    std::string path = Path("big.mailrc");
    std::string comments;
    // The 20000 lines come to about 770 kB, so that a single write lasts long enough for a kill to
    // fall inside it.
    for (int i = 0; i < 20000; i++)
        comments += "# comment line " + std::to_string(i) + " of the user's own\n";
    Write("big.mailrc", comments);
    StringDictC first = Dict({{"a", "first"}});
    StringDictC second = Dict({{"a", "second"}});
    // The two possible texts are taken from the writer's own output. "first" is written last, so
    // the child's opening write in the first round, "second" for i = 0, already changes the file.
    ASSERT_TRUE(AliasPrefC::WriteMailrc(path.c_str(), second));
    std::string secondText = Read(path);
    ASSERT_TRUE(AliasPrefC::WriteMailrc(path.c_str(), first));
    std::string firstText = Read(path);
    for (int round = 0; round < 12; round++) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The loop has no end: the child leaves only by the signal and never returns into the
            // test framework's code.
            for (int i = 0;; i++)
                AliasPrefC::WriteMailrc(path.c_str(), i % 2 ? first : second);
        }
        // The delay grows from 3 ms in round 0 to 21.7 ms in round 11, which spreads the kills
        // over different moments of a write.
        usleep(3000 + round * 1700);
        kill(child, SIGKILL);
        // Once the child has been waited for, nothing writes to the file any more, and the read
        // below sees its final state.
        waitpid(child, nullptr, 0);
        std::string now = Read(path);
        ASSERT_TRUE(now == firstText || now == secondText)
            << "round " << round << ": " << now.size() << " bytes";
    }
}

TEST_F(AliasPrefTest, Expansion)
{
    Write(".mailrc", "alias team joe sue\nalias sue sue2\nalias self self other\n"
                     "alias x x x\nalias ring1 ring2\nalias ring2 ring1 end\n"
                     "alias named \"Joe Doe <joe@x.org>\" bob\n");
    Write("mailrc", "alias team group-team\nalias g1 a1\n");
    host.Put("hideAddresses", "team");
    AliasPrefC prefs;
    struct Case {
        const char* text;
        int depth;
        bool ignoreHidden;
        const char* expanded;
    };
    // "team" takes the personal definition, not the group one, and "sue" inside it becomes "sue2"
    // only if the depth allows a second step. A hidden alias shows as "team:;" when it is the
    // whole text; next to "bob" it is expanded. A name met again inside its own expansion stays as
    // it is: ring1 gives ring2, which gives "ring1, end". Only a whole item is looked up, so "Bob
    // <team>" is left alone.
    const Case cases[] = {
        {"team, bob", 16, false, "joe, sue2, bob"},
        {"team", 16, false, "team:;"},
        {"team", 16, true, "joe, sue2"},
        {"team", 1, true, "joe, sue"},
        {"g1, nobody", 16, true, "a1, nobody"},
        {"self", 16, true, "self, other"},
        {"self", 1, true, "self, other"},
        {"x", 16, true, "x, x"},
        {"ring1", 16, true, "ring1, end"},
        {"Bob <team>, (c) sue", 16, true, "Bob <team>, (c) sue"},
        {"named", 16, true, "Joe Doe <joe@x.org>, bob"},
        {"", 16, true, ""},
        {"team", 0, true, "team"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Str(prefs.Expand(c.text, c.depth, c.ignoreHidden)), c.expanded) << c.text;

    // The same prefs object now gives bare addresses: the name before the angle brackets is
    // dropped, both in typed text and in an alias's value. The SendPrefC is made after the
    // resource is set so that it sees the new value.
    host.Put("composeSpaceEndsAddress", "True");
    SendPrefC send;
    EXPECT_EQ(Str(prefs.Expand("Joe Doe <joe>, bob", 16, true)), "joe, bob");
    EXPECT_EQ(Str(prefs.Expand("named", 1, true)), "joe@x.org, bob");
}

// Fan-out without a loop: each level triples.  Lookups stop after a fixed
// number of pieces, so the text stays within that many values and the
// expansion ends.
TEST_F(AliasPrefTest, FanOutIsBounded)
{
    std::string text;
    // The levels run from a1 to a20, and a21 has no definition. Without a bound, 16 steps from a1
    // would give 3 to the power of 16, over 43 million pieces.
    for (int level = 1; level <= 20; level++) {
        std::string next = "a" + std::to_string(level + 1);
        text += "alias a" + std::to_string(level) + " " + next + " " + next + " " + next + "\n";
    }
    Write(".mailrc", text);
    AliasPrefC prefs;
    StringC expanded = prefs.Expand("a1", 16, true);
    // Pieces are joined by a comma and a blank, so there is one more piece than there are
    // separators.
    unsigned pieces = CharSpanC(expanded).Count(CharSpanC(", ")) + 1;
    EXPECT_GE(pieces, AliasPrefC::maxExpandedPieces);
    EXPECT_LE(pieces, 3 * AliasPrefC::maxExpandedPieces);
    // Small fan-out expands in full.
    EXPECT_EQ(CharSpanC(prefs.Expand("a15", 16, true)).Count(CharSpanC("a21")), 729u);
}

// A real reader of mailrc alias lines finds the aliases in a file this
// writer wrote; its own quoting rules differ, so the values hold no blanks.
TEST_F(AliasPrefTest, MuttReadsTheWrittenAliases)
{
    if (access("/usr/bin/mutt", X_OK) != 0)
        GTEST_SKIP() << "mutt is not installed";
    Write(".mailrc", "# mine\nset quit=yes\nalias team old\n");
    const Aliases aliases = {
        {"team", "joe, bob, sue@x.org"}, {"solo", "ann@example.org"}, {"tight", "a,b"}};
    ASSERT_TRUE(AliasPrefC::WriteMailrc(Path(".mailrc").c_str(), Dict(aliases)));
    // The value "a,b" is written as two words, so mutt prints it with a comma and a blank.
    const std::pair<const char*, const char*> expected[] = {
        {"team", "joe, bob, sue@x.org"}, {"solo", "ann@example.org"}, {"tight", "a, b"}};
    for (const auto& [name, value] : expected) {
        // The -n option keeps the system-wide settings out, and -A prints the expanded alias and
        // ends. Errors go to the same stream, so a complaint from mutt shows up as a mismatch.
        std::string command = "HOME='" + dir + "' mutt -n -F '" + Path(".mailrc") + "' -A " + name +
                              " 2>&1";
        FILE* out = popen(command.c_str(), "r");
        ASSERT_NE(out, nullptr);
        char line[512] = "";
        ASSERT_NE(fgets(line, sizeof line, out), nullptr);
        pclose(out);
        // fgets keeps the line feed, so the expected text needs one too.
        EXPECT_EQ(std::string(line), std::string(value) + "\n") << name;
    }
}

// Started in a directory that holds a "mailrc" (an unpacked archive, a
// shared directory), the program takes no alias from it and never writes
// it, whether QRVLIB is unset or the configured name is relative.
TEST_F(AliasPrefTest, HostileMailrcInTheWorkingDirectoryIsIgnored)
{
    const std::string hostile = "alias boss evil@example.net\n";
    Write("mailrc", hostile);
    // The working directory belongs to the whole process; it is saved here and restored at the end
    // for the tests that follow.
    char here[4096];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    ASSERT_EQ(chdir(dir.c_str()), 0);
    for (bool configured : {false, true}) {
        SCOPED_TRACE(configured ? "groupMailrcFile: mailrc" : "no QRVLIB");
        // The fixture has set QRVLIB, which alone would give a group file, so it is removed before
        // prefs is made.
        unsetenv("QRVLIB");
        if (configured)
            host.Put("groupMailrcFile", "mailrc");
        AliasPrefC prefs;
        EXPECT_EQ(Str(prefs.GroupFileName()), "");
        EXPECT_EQ(prefs.groupAliases.Size(), 0u);
        EXPECT_EQ(Str(prefs.Expand("boss", 16, true)), "boss");
        // With no group file, an added group alias has nowhere to go: WriteFile has to fail and
        // say so, not fall back on the file in the working directory.
        prefs.groupAliases.Add("team", "a@example.org");
        CapturingReporter reporter;
        EXPECT_FALSE(prefs.WriteFile());
        EXPECT_NE(reporter.AllText().find("There is no group alias file"), std::string::npos);
        EXPECT_EQ(Read(Path("mailrc")), hostile);
    }
    // QRVLIB, or an absolute name, still gives the group file.
    setenv("QRVLIB", dir.c_str(), 1);
    // The relative name left by the loop is cleared so that QRVLIB decides. The same file is now
    // accepted, because its directory was named explicitly.
    host.Put("groupMailrcFile", "");
    AliasPrefC prefs;
    EXPECT_EQ(Str(prefs.Expand("boss", 16, true)), "evil@example.net");
    ASSERT_EQ(chdir(here), 0);
}
