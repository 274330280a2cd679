// Completing the chooser's names: against the shown or the default
// directory, the folder abbreviations, the chosen IMAP server, expansion of
// typed names only (a name with blanks stays one, no command ever runs),
// and picked names passed byte for byte.
#include "tests/support/TempDirTest.h"

#include "tests/support/StoreHosts.h"
#include "toolkit/FileNameCompleterC.h"

#include <sys/stat.h>

#include <string>
#include <vector>

namespace {

class TestSettings : public StoreHostsC {
public:
    bool imap = false;
    StringC folders = "/home/u/Mail";
    bool UsingImap() override { return imap; }
    StringC FolderDirectory() override { return folders; }
    StringC ImapServer() override { return "mail.example.org"; }
};

std::vector<std::string> Texts(const StringListC& list)
{
    std::vector<std::string> texts;
    for (unsigned i = 0; i < list.Size(); i++)
        texts.emplace_back(list[i]->data, list[i]->length);
    return texts;
}

StringListC List(const std::vector<std::string>& texts)
{
    StringListC list;
    for (const std::string& text : texts)
        list.Append(text.c_str());
    return list;
}

class FileNameCompleter : public TempDirTest {
protected:
    FileNameCompleter() : TempDirTest("completer") {}
    void SetUp() override
    {
        TempDirTest::SetUp();
        context.ReadPreferences();
    }

    std::vector<std::string> Complete(const std::vector<std::string>& names,
                                      const std::vector<std::string>& picked = {})
    {
        StringListC list = List(names);
        StringListC pickedList = List(picked);
        EXPECT_TRUE(FileNameCompleterC(context).Complete(list, pickedList));
        return Texts(list);
    }

    TestSettings settings;
    FileNameContextC context;
};

TEST_F(FileNameCompleter, TypedNamesGoUnderTheShownOrTheDefaultDirectory)
{
    EXPECT_EQ(context.folderDirectory.data, std::string("/home/u/Mail"));
    context.currentDir = "/shown";
    context.defaultDir = "/default";
    const struct {
        bool browserShown;
        const char* name;
        const char* completed;
    } cases[] = {
        {true, "notes", "/shown/notes"},
        {false, "notes", "/default/notes"},
        {true, "+inbox", "/home/u/Mail/inbox"},
        {false, "=sent", "/home/u/Mail/sent"},
        {true, "/abs/x", "/abs/x"},
        {true, "./here", "./here"},
        {true, "../up", "../up"},
        {true, ".", "."},
        {true, "..", ".."},
        {true, "{imap}box", "/shown/{imap}box"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        context.browserShown = c.browserShown;
        EXPECT_EQ(Complete({c.name}), std::vector<std::string>{c.completed});
    }
    // Without a directory: the root when shown, as typed when hidden.
    context.currentDir = "";
    context.defaultDir = "";
    context.browserShown = true;
    EXPECT_EQ(Complete({"x"}), std::vector<std::string>{"/x"});
    context.browserShown = false;
    EXPECT_EQ(Complete({"x"}), std::vector<std::string>{"x"});
}

TEST_F(FileNameCompleter, TheChosenServerPrefixesPlainNames)
{
    settings.imap = true;
    context.ReadPreferences();
    context.imapFieldShown = true;
    context.imapChosen = true;
    context.browserShown = false;
    context.usingLocal = false;

    context.imapServerText = "other.example.org";
    EXPECT_EQ(Complete({"box", "{mail.example.org}kept"}),
              (std::vector<std::string>{"{mail.example.org}kept", "{other.example.org}box"}));
    context.imapServerText = "mail.example.org";
    EXPECT_EQ(Complete({"box"}), std::vector<std::string>{"box"});
    // With local folders in use the default server is named too, and "+"
    // is only dropped.
    context.usingLocal = true;
    EXPECT_EQ(Complete({"+box"}), std::vector<std::string>{"{mail.example.org}box"});

    context.imapServerText = "";
    StringListC names = List({"box"});
    EXPECT_FALSE(FileNameCompleterC(context).Complete(names, StringListC()));
    EXPECT_EQ(Texts(names), std::vector<std::string>{"box"});
}

TEST_F(FileNameCompleter, OnlyTypedNamesAreExpandedAndNoCommandRuns)
{
    ASSERT_EQ(mkdir(Path("My File").c_str(), 0700), 0);
    Write("a.c", "");
    Write("b.c", "");
    context.browserShown = true;
    context.currentDir = dir.c_str();
    setenv("HOME", dir.c_str(), 1);

    // A pattern becomes the names it matches; a name with blanks stays one.
    EXPECT_EQ(Complete({"*.c", "~/My File"}),
              (std::vector<std::string>{Path("My File"), Path("a.c"), Path("b.c")}));

    // Typed command substitution is refused, and stays a name.
    std::string touched = Path("P");
    std::string typed = "$(touch " + touched + ")";
    EXPECT_EQ(Complete({typed}), std::vector<std::string>{typed});
    std::string quoted = "`touch " + touched + "`";
    EXPECT_EQ(Complete({quoted}), std::vector<std::string>{Path(quoted)});

    // Picked names are names: under the directory, byte for byte.
    std::vector<std::string> picked = {"$(touch " + touched + ")~", "~tilde",    "a;b", "*.c",
                                       "`touch " + touched + "`",   "with blank"};
    std::vector<std::string> expected;
    for (const std::string& name : picked)
        expected.push_back(Path(name));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Complete(picked, picked), expected);
    EXPECT_NE(access(touched.c_str(), F_OK), 0);
}

}  // namespace
