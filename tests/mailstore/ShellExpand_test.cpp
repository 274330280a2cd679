#include <gtest/gtest.h>

#include "mailstore/FolderPrefC.h"
#include "tests/support/StoreHosts.h"
#include "mailstore/ShellExpand.h"
#include "tests/mailstore/StoreFiles.h"

#include <cstdlib>
#include <unistd.h>
#include <vector>

namespace {

class ExpandHost : public StoreHostsC {
public:
    StringC FolderDirectory() override { return folderDir.c_str(); }
    bool UsingImap() override { return imap; }

    std::string folderDir;
    bool imap = false;
};

class ShellExpandTest : public StoreFiles {
protected:
    void SetUp() override
    {
        StoreFiles::SetUp();
        host.folderDir = Path("Mail");
        setenv("HOME", dir.c_str(), 1);
    }

    static std::string Expand(const std::string& name, bool firstWordOnly = false)
    {
        StringC text(name.c_str());
        ShellExpand(text, firstWordOnly);
        return Str(text);
    }

    ExpandHost host;
};

} // namespace

TEST_F(ShellExpandTest, FolderDirectoryHomeVariablesAndWildcards)
{
    Write("a.mbox", "");
    Write("b.mbox", "");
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
    const std::string names[] = {
        "$(touch " + ran + ")",
        "`touch " + ran + "`",
        "~/$(touch " + ran + ")",
        "$HOME/`touch " + ran + "`/box",
        "${QRV_PLANTED=/tmp/evil}",
        "${QRV_PLANTED:=/tmp/evil}",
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
    host.imap = true;
    EXPECT_EQ(Expand("{server}+box"), "{server}box");
    EXPECT_EQ(Expand("INBOX*"), "INBOX*");
    EXPECT_EQ(Expand("{server}$HOME"), "{server}$HOME");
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
    list.AllowDuplicates(true);
    list.Append("+a");
    list.Append(Path("*.mbox").c_str());
    list.Append("plain");
    ShellExpandList(list);
    std::vector<std::string> words;
    for (unsigned i = 0; i < list.Size(); i++)
        words.push_back(Str(*list[i]));
    EXPECT_EQ(words, (std::vector<std::string>{Path("Mail/a"), Path("a.mbox"), Path("b.mbox"),
                                               "plain"}));
}
