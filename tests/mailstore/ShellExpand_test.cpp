/*
 * Checks how typed or received folder names are expanded, how full paths are shortened again for
 * display, and how a piece of an address is made into a file name. ShellExpand, ShellExpandList,
 * ExpandFolderName and AbbreviateFolderName change their argument in place, so the helpers here
 * copy text in and out. The folder directory and the IMAP settings come from the fixture's host
 * object, which a test alters before it calls. A recurring check is that a file which an embedded
 * command would create does not exist afterwards.
 */
#include <gtest/gtest.h>

#include "proc/SafeSystem.h"
#include "foundation/ShellQuote.h"
#include "mailstore/FolderPrefC.h"
#include "mailstore/ImapServerC.h"
#include "mailstore/LoginCache.h"
#include "mailstore/ShellExpand.h"
#include "tests/mailstore/ImapPeers.h"
#include "tests/mailstore/StoreFiles.h"
#include "tests/support/StoreHosts.h"

#include <climits>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// The tests set these fields to choose the folder directory and to turn IMAP on; the default
// server is called "server" throughout.
class ExpandHost : public StoreHostsC {
public:
    StringC FolderDirectory() override { return folderDir.c_str(); }
    bool UsingImap() override { return imap; }
    StringC ImapServer() override { return "server"; }

    std::string folderDir;
    bool imap = false;
};

class ShellExpandTest : public StoreFiles {
protected:
    void SetUp() override
    {
        StoreFiles::SetUp();
        host.folderDir = Path("Mail");
        // HOME is the test directory, so "~/box" and "$HOME/box" both have to give Path("box").
        setenv("HOME", dir.c_str(), 1);
    }

    // With firstWordOnly set, only the first resulting word is kept: " plain name" gives "plain",
    // and a pattern gives its first match.
    static std::string Expand(const std::string& name, bool firstWordOnly = false)
    {
        StringC text(name.c_str());
        ShellExpand(text, firstWordOnly);
        return Str(text);
    }

    // Runs the test body in directory, with PWD naming it as given.
    void InDirectory(const std::string& directory)
    {
        char previous[PATH_MAX];
        ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
        // Noted before the change of directory, so that TearDown can go back. It stays empty in
        // tests that never move.
        startDir = previous;
        ASSERT_EQ(chdir(directory.c_str()), 0);
        setenv("PWD", directory.c_str(), 1);
    }
    void TearDown() override
    {
        // The process leaves the test directory before the base class's tear-down runs, and later
        // tests start where this one did.
        if (!startDir.empty()) {
            EXPECT_EQ(chdir(startDir.c_str()), 0);
            setenv("PWD", startDir.c_str(), 1);
        }
        StoreFiles::TearDown();
    }

    ExpandHost host;
    std::string startDir;
};

}  // namespace

TEST_F(ShellExpandTest, FolderDirectoryHomeVariablesAndWildcards)
{
    Write("a.mbox", "");
    Write("b.mbox", "");
    // What cannot be expanded comes back as given: a pattern without a match, an unset variable,
    // or a name with a "|", whose "~/" is then left alone too. Several matches are joined by a
    // blank.
    struct Case {
        std::string name;
        bool firstWordOnly;
        std::string expanded;
    } cases[] = {
        {"+work", false, Path("Mail/work")},
        {"=work", false, Path("Mail/work")},
        {"plain name", false, "plain name"},
        {" plain name", true, "plain"},
        {"~/box", false, Path("box")},
        {"$HOME/box", false, Path("box")},
        {"${HOME}/box", false, Path("box")},
        {Path("*.mbox"), false, Path("a.mbox") + " " + Path("b.mbox")},
        {Path("*.mbox"), true, Path("a.mbox")},
        {Path("*.none"), false, Path("*.none")},
        {"$QRV_UNSET_VARIABLE", false, "$QRV_UNSET_VARIABLE"},
        {"~/a|b", false, "~/a|b"},
        {"{server}~/box", false, "{server}~/box"},
        {"", false, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Expand(c.name, c.firstWordOnly), c.expanded) << c.name;
}

// Folder names may come from mail and from servers: nothing they hold is
// run, and nothing changes the program's environment.
TEST_F(ShellExpandTest, NamesRunNothing)
{
    std::string ran = Path("ran");
    // Each name is refused as a whole, so even a harmless "~/" or "$HOME" in front of a command
    // stays unexpanded. The "=" and ":=" forms would set QRV_PLANTED if a shell evaluated them.
    const std::string names[] = {
        "$(touch " + ran + ")",          "`touch " + ran + "`",      "~/$(touch " + ran + ")",
        "$HOME/`touch " + ran + "`/box", "${QRV_PLANTED=/tmp/evil}", "${QRV_PLANTED:=/tmp/evil}",
        "$((1+1))$(touch " + ran + ")",
    };
    for (const std::string& name : names) {
        EXPECT_EQ(Expand(name), name);
        EXPECT_NE(access(ran.c_str(), F_OK), 0) << name;
    }
    EXPECT_EQ(std::getenv("QRV_PLANTED"), nullptr);
}

TEST_F(ShellExpandTest, ImapMailboxesKeepTheirNames)
{
    // With IMAP on, a "*" or "$HOME" is part of the mailbox name and stays. The "+" after the
    // server part is just removed here, while further down, with the local folder kinds off, "="
    // brings in the folder directory.
    host.imap = true;
    EXPECT_EQ(Expand("{server}+box"), "{server}box");
    EXPECT_EQ(Expand("INBOX*"), "INBOX*");
    EXPECT_EQ(Expand("{server}$HOME"), "{server}$HOME");
    // prefs is handed to no call below; the expectations rest on the expansion finding these
    // settings by itself.
    FolderPrefC prefs;
    prefs.usingMh = prefs.usingUnix = prefs.usingMmdf = false;
    // With IMAP alone the folder directory is on the server.
    EXPECT_EQ(Expand("{server}=box"), "{server}" + Path("Mail/box"));
    EXPECT_EQ(Expand("~/box"), "~/box");
}

TEST_F(ShellExpandTest, ListEntriesBecomeTheirWords)
{
    Write("a.mbox", "");
    Write("b.mbox", "");
    StringListC list;
    // Three entries go in and four come out: the matches take the place of their pattern, and the
    // order of the others is kept.
    list.AllowDuplicates(true);
    list.Append("+a");
    list.Append(Path("*.mbox").c_str());
    list.Append("plain");
    ShellExpandList(list);
    std::vector<std::string> words;
    for (unsigned i = 0; i < list.Size(); i++)
        words.push_back(Str(*list[i]));
    EXPECT_EQ(words,
              (std::vector<std::string>{Path("Mail/a"), Path("a.mbox"), Path("b.mbox"), "plain"}));
}

// Names from mail and servers, under every kind of user shell: none of them
// runs anything, and each keeps its name (after the folder directory's
// "+").  An unbalanced quote is refused at once.
TEST_F(ShellExpandTest, InjectionsRunNothingUnderAnyShell)
{
    // The commands use the relative name P, so one that ran would leave its file at Path("P").
    InDirectory(dir);
    const std::string names[] = {"$(touch P)", "`touch P`",    "~/x;touch P", "$HOME|touch P",
                                 "+x>~/P",     "~/a\ntouch P", "~/Bob's"};
    for (const char* shell : {"/bin/sh", "/bin/bash", "/bin/tcsh"}) {
        setenv("SHELL", shell, 1);
        for (const std::string& name : names) {
            // Only the leading "+" is replaced: "+x>~/P" becomes the folder directory followed by
            // "x>~/P", and the "~" in the middle stays.
            std::string kept = name[0] == '+' ? Path("Mail/") + name.substr(1) : name;
            EXPECT_EQ(Expand(name), kept) << shell << ": " << name;
            StringC folder(name.c_str());
            ExpandFolderName(folder);
            // ExpandFolderName keeps the text up to the first blank and puts a relative result
            // under the folder directory. So "$(touch P)" ends as "$(touch" inside Mail. A name
            // without a blank is kept whole, because find then returns npos.
            std::string firstWord = kept.substr(0, kept.find(' '));
            EXPECT_EQ(Str(folder), kept[0] == '/' ? firstWord : Path("Mail/") + firstWord) << name;
            StringListC list;
            list.Append(name.c_str());
            ShellExpandList(list);
            // A refused entry stays a single entry, even when it contains blanks or a line feed.
            ASSERT_EQ(list.Size(), 1u);
            EXPECT_EQ(Str(*list[0]), kept) << name;
            EXPECT_NE(access(Path("P").c_str(), F_OK), 0) << shell << ": " << name;
        }
    }
}

// Safe names expand as the shell itself expands them.
TEST_F(ShellExpandTest, SafeNamesMatchTheShell)
{
    setenv("SHELL", "/bin/sh", 1);
    ASSERT_EQ(mkdir(Path("Mail").c_str(), 0700), 0);
    Write("Mail/a", "");
    Write("Mail/b c", "");
    for (const char* name : {"~/Mail/*", "$HOME/x", "~root", "~/Mail/none*"}) {
        StringC printed;
        // printf repeats its format for each argument, so the shell prints one expanded word per
        // line. The name is left unquoted on purpose, as the shell is meant to expand it.
        std::string command = "printf '%s\\n' " + std::string(name);
        ASSERT_EQ(SafeSystem(command.c_str(), &printed), 0);
        std::string words = Str(printed);
        // The last line feed goes and the others become blanks, which is how ShellExpand joins its
        // words. "b c" holds a blank of its own, so this compares the joined text, not the word
        // boundaries.
        while (!words.empty() && words.back() == '\n')
            words.pop_back();
        for (char& c : words)
            if (c == '\n')
                c = ' ';
        EXPECT_EQ(Expand(name), words) << name;
    }
    EXPECT_EQ(Expand("~/Mail/*", true), Path("Mail/a"));
}

static std::string Abbreviated(const std::string& path)
{
    StringC text(path.c_str());
    AbbreviateFolderName(text);
    return Str(text);
}

// The folder directory is reached through a link; only a leading directory
// is shortened, once.
TEST_F(ShellExpandTest, AbbreviationsOfLocalPaths)
{
    ASSERT_EQ(mkdir(Path("real").c_str(), 0700), 0);
    ASSERT_EQ(mkdir(Path("start").c_str(), 0700), 0);
    ASSERT_EQ(symlink(Path("real").c_str(), Path("link").c_str()), 0);
    // Paths through the link and paths through the real directory must both shorten to "+".
    host.folderDir = Path("link");
    InDirectory(Path("start"));
    // Path gives absolute names, so Path("link/x") + Path("link/y") is one path that holds the
    // folder directory twice, and only the first is cut. "linked" merely begins with the same
    // letters: the match has to end at a "/" or at the end of the path. The current directory is
    // shown as ".".
    struct Case {
        std::string path;
        std::string shown;
    } cases[] = {
        {Path("link"), "+"},
        {Path("link/"), "+"},
        {Path("link/a/b"), "+a/b"},
        {Path("real"), "+"},
        {Path("real/"), "+"},
        {Path("real/a"), "+a"},
        {Path("link/x") + Path("link/y"), "+x" + Path("link/y")},
        {Path("real/x") + Path("real/y"), "+x" + Path("real/y")},
        {Path("linked"), Path("linked")},
        {Path("start"), "."},
        {Path("start/f"), "./f"},
        {Path("start/f") + Path("start/g"), "./f" + Path("start/g")},
        {"/elsewhere/box", "/elsewhere/box"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Abbreviated(c.path), c.shown) << c.path;
}

TEST_F(ShellExpandTest, AbbreviationsFromTheRootDirectory)
{
    // Every absolute path lies under "/", so shortening by the current directory would turn
    // "/etc/passwd" into a "./" name. From the root such paths stay whole, while the folder
    // directory is still shortened.
    InDirectory("/");
    for (const char* path : {"/", "/etc/passwd", "//x", "relative"})
        EXPECT_EQ(Abbreviated(path), path);
    EXPECT_EQ(Abbreviated(Path("Mail/box")), "+box");
}

// With every folder on the server, an IMAP name on the default server is
// shown as its mailbox.
TEST_F(ShellExpandTest, AbbreviationsOfImapNames)
{
    host.imap = true;
    // A relative name here, since it is matched against the mailbox part after the braces.
    host.folderDir = "Mail";
    FolderPrefC prefs;
    prefs.usingMh = prefs.usingUnix = prefs.usingMmdf = false;
    // The default server's braces are left out, another server's stay. "{serverx}" only begins
    // like the default, and "Archive/Mail" does not start with the folder directory, so neither is
    // shortened by it.
    struct Case {
        const char* path;
        const char* shown;
    } cases[] = {
        {"{server}INBOX", "INBOX"},
        {"{server}Mail/box", "+box"},
        {"{server}Mail", "+"},
        {"{other}Mail/box", "{other}+box"},
        {"{other}Archive/Mail/box", "{other}Archive/Mail/box"},
        {"{serverx}INBOX", "{serverx}INBOX"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Abbreviated(c.path), c.shown) << c.path;
}

// Patterns in an IMAP name are the server's to match; what it lists comes
// back with the name's server part, and nothing in a name runs here.
TEST_F(ShellExpandTest, ImapPatternsListTheServersMailboxes)
{
    DovecotPeer dovecot;
    ASSERT_TRUE(dovecot.Start({{"testuser", "secret"}}, "")) << dovecot.Log();
    TestAsker asker;
    asker.logins = {{"testuser", "secret"}, {"testuser", "secret"}};
    host.imap = true;
    std::string server = "{" + dovecot.address + "}";
    {
        ImapServerC* connection = FindImapServer(dovecot.address.c_str());
        ASSERT_TRUE(connection->IsRegistered()) << dovecot.Log();
        StringListC replies;
        // "other" lies outside "lists/", so a listing that ignored the pattern would show it.
        for (const char* name : {"lists/a", "lists/b", "other"})
            ASSERT_TRUE(connection->Create(name, replies)) << name;
    }
    // A command run from one of the names below would create P in this directory, where the last
    // check looks.
    InDirectory(dir);
    EXPECT_EQ(Expand(server + "lists/*"), server + "lists/a " + server + "lists/b");
    EXPECT_EQ(Expand(server + "lists/*", true), server + "lists/a");
    // A pattern the server has no match for comes back as given, server part included.
    for (std::string name : {"none*", "lists/$(touch P)", "`touch P`*"})
        EXPECT_EQ(Expand(server + name), server + name);
    EXPECT_NE(access(Path("P").c_str(), F_OK), 0);
    // The connection and the login were made for this peer, so both are dropped before it goes
    // away.
    CloseImapServers();
    ForgetLogin(dovecot.address.c_str());
}

// A piece made from an address names one file of its directory and is
// left alone by the expansion; ordinary addresses keep their names.
TEST(SafeFolderNamePart, OneFileNameOfItsDirectory)
{
    // Characters such as "/", "*", "$", blanks and control characters each become "_", and a
    // leading dot gets a "_" in front. So "../../.bashrc" turns into "_.._.._.bashrc": one added
    // at the start, two in place of the slashes. Dots, "@" and "+" inside a name are kept.
    struct {
        const char* text;
        const char* part;
    } cases[] = {
        {"ann@example.org", "ann@example.org"},
        {"first.last+tag", "first.last+tag"},
        {"../../.bashrc", "_.._.._.bashrc"},
        {".hidden", "_.hidden"},
        {"..", "_.."},
        {"a/b", "a_b"},
        {"*", "_"},
        {"$(touch P)", "__touch_P_"},
        {"`id`~x", "_id__x"},
        {"tab\there\nnl", "tab_here_nl"},
    };
    for (const auto& entry : cases)
        EXPECT_STREQ(SafeFolderNamePart(CharSpanC(entry.text)).data, entry.part) << entry.text;
    // A NUL inside the text becomes "_" too.
    EXPECT_STREQ(SafeFolderNamePart(CharSpanC("a\0b", 3)).data, "a_b");
}
