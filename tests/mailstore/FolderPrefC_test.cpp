/*
 * Checks how FolderPrefC finds the type of a folder, turns names into folder objects, keeps the
 * text of remembered folders and stores its settings. The fixture makes a directory tree, points a
 * NameHost at it and then builds the record, which asks the host for its paths and the IMAP
 * switch. Tests change host fields or record flags between calls to steer the next answer. A
 * folder made by GetFolder stands in the known list until FolderOpened moves it to the open one.
 * TearDown deletes what is left in either list, so a test deletes just what FolderClosed took out.
 */
#include <gtest/gtest.h>

#include "ImapPeers.h"
#include "foundation/FromLinePattern.h"
#include "foundation/FileUtils.h"
#include "mailstore/FolderPrefC.h"
#include "mailstore/ImapFolderC.h"
#include "mailstore/ImapNames.h"
#include "mailstore/ImapServerC.h"
#include "mailstore/LoginCache.h"
#include "tests/support/StoreHosts.h"
#include "mailstore/MhFolderC.h"
#include "mailstore/ResourceFile.h"
#include "mailstore/UnixFolderC.h"
#include "tests/mailstore/MailStoreFixture.h"
#include "tests/mailstore/StoreFiles.h"
#include "tests/support/CapturingReporter.h"

#include <X11/Xresource.h>

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// The application's side of the folder names: the folder directory, the
// spool and its in-box, the IMAP settings and the folder box.
class NameHost : public StoreHostsC {
public:
    StringC FolderDirectory() override { return folderDir.c_str(); }
    StringC HomeDirectory() override { return home.c_str(); }
    StringC MailSpoolPath() override { return spool.c_str(); }
    StringC IndexDirectory() override { return indexDir.c_str(); }
    FolderC* InBox() override { return inBox; }
    bool UsingImap() override { return imap; }
    StringC ImapServer() override { return imapServer.c_str(); }
    bool ConfirmFolderType() override { return confirm; }
    // With folderDir "/t/Mail" (7 characters) the first 8 characters of "/t/Mail/work" give way to
    // a plus sign, which leaves "+work". The slash in the test keeps "/t/Mailbox" from matching.
    void AbbreviateFolderName(StringC& name) override
    {
        if (name.StartsWith(CharSpanC((folderDir + "/").c_str())))
            name(0, static_cast<unsigned>(folderDir.size()) + 1) = "+";
    }
    VItemC* CreateFolderIcon(FolderC*, const StringC&) override
    {
        // The address serves as a non-null handle. It points at an int, so nothing may use it as a
        // widget object.
        return reinterpret_cast<VItemC*>(&iconToken);
    }
    // Stand-ins for the folder view's sixteen pictures: only their identity
    // counts.
    const XpmDataT* FolderPictures(bool small) override
    {
        // The sixteen entries are null pointers, but their addresses differ and last for the whole
        // run. Entry i goes to row i / 8, column i % 8, so i = 11 becomes tables[1][3], the fourth
        // small picture.
        static const char* const lines[16] = {};
        static XpmDataT tables[2][8];
        for (unsigned i = 0; i < 16; i++)
            tables[i / 8][i % 8] = &lines[i];
        return tables[small ? 1 : 0];
    }
    void SetFolderIconPixmaps(VItemC*, XpmDataT large, XpmDataT small) override
    {
        pictures.push_back({large, small});
    }
    void SetFolderBoxView(int view) override { views.push_back(view); }
    // Nets the calls, so 0 at the end means that deferrals and releases were paired.
    void DeferFolderBoxRefresh(bool on) override { deferred += on ? 1 : -1; }

    std::string folderDir, home, spool = "/nonexistent/spool", indexDir;
    FolderC* inBox = nullptr;
    bool imap = false;
    std::string imapServer = "imap.example.org";
    bool confirm = true;
    std::vector<std::pair<XpmDataT, XpmDataT>> pictures;
    std::vector<int> views;
    int deferred = 0;

private:
    int iconToken = 0;
};

// The host is declared before the record, so it is constructed first and destroyed last and
// outlives the record that asks it.
class FolderPrefTest : public StoreFiles {
protected:
    void SetUp() override
    {
        StoreFiles::SetUp();
        host.folderDir = Path("Mail");
        host.home = dir;
        host.indexDir = Path("idx");
        mkdir(host.folderDir.c_str(), 0700);
        mkdir(host.indexDir.c_str(), 0700);
        setenv("HOME", dir.c_str(), 1);
        prefs = std::make_unique<FolderPrefC>();
    }
    void TearDown() override
    {
        DeleteFolders();
        prefs.reset();
        StoreFiles::TearDown();
    }

    // Copies both lists and empties them before the first delete, so neither still holds a folder
    // that is being destroyed. A test that deletes a folder itself must have it out of both lists
    // by then, or it would be deleted twice. A second call finds nothing to do.
    void DeleteFolders()
    {
        FolderListC all(prefs->OpenFolders());
        all += prefs->KnownFolders();
        prefs->OpenFolders().RemoveAll();
        prefs->KnownFolders().RemoveAll();
        for (unsigned i = 0; i < all.Size(); i++)
            delete all[i];
    }

    int Type(const std::string& name, bool ask = false)
    {
        return prefs->FolderType(StringC(name.c_str()), ask);
    }

    // Runs a command line with HOME and MH set to the test's own.
    int Run(const std::string& command) const
    {
        // The cd lets commands use bare file names such as in.mbox, and MH names the profile that
        // the nmh tools read. The result is the raw status from std::system, where 0 means
        // success.
        std::string line = "cd '" + dir + "' && HOME='" + dir + "' MH='" + Path("profile") + "' " +
                           command + " 2>/dev/null";
        return std::system(line.c_str());
    }

    NameHost host;
    std::unique_ptr<FolderPrefC> prefs;
};

// Two messages with a blank line between them but none after the last. That is why formail's copy
// is compared with this text plus one newline.
const char* const mboxText = "From alice@example.org Mon Dec 14 10:00:00 2026\n"
                             "From: alice@example.org\nSubject: one\n\nbody one\n\n"
                             "From bob@example.org Mon Dec 14 11:00:00 2026\n"
                             "From: bob@example.org\nSubject: two\n\nbody two\n";

}  // namespace

TEST_F(FolderPrefTest, DefaultSettings)
{
    EXPECT_TRUE(prefs->SortFolders());
    EXPECT_FALSE(prefs->rememberFolders);
    EXPECT_FALSE(prefs->showFolderStatus);
    EXPECT_TRUE(prefs->usingMh && prefs->usingUnix && prefs->usingMmdf);
    EXPECT_EQ(prefs->defaultFolderType, FOLDER_UNIX);
    EXPECT_EQ(prefs->ViewType(), FOLDER_VIEW_LARGE);
    EXPECT_EQ(prefs->folderFileMode, 0600u);
    EXPECT_EQ(Str(prefs->InitialFolders()), "");
    EXPECT_NE(prefs->SmallPicture(0), nullptr);
    EXPECT_NE(prefs->LargePicture(0), prefs->LargePicture(7));
    EXPECT_EQ(&FolderPrefs(), prefs.get());
    host.imap = true;
    // A new record is built because defaultFolderType is a plain member filled in during
    // construction; turning IMAP on later does not change one that exists.
    EXPECT_EQ(FolderPrefC().defaultFolderType, FOLDER_IMAP);
}

TEST_F(FolderPrefTest, TypeOfFilesAndDirectories)
{
    mkdir(Path("dir").c_str(), 0700);
    // Nothing writes to this FIFO, so a plain blocking open for reading would hang the test; the
    // type must come out without one.
    mkfifo(Path("fifo").c_str(), 0600);
    // The MMDF separator has to be four control-A characters alone on the first line; an added "x"
    // makes the file unknown. An mbox file needs "From " with its capital at the very start, so a
    // blank line or a header before it is refused. An empty file takes the default type, Unix
    // here.
    struct Case {
        const char* name;
        const char* content;  // null: no file written
        int type;
    } cases[] = {
        {"empty", "", FOLDER_UNIX},
        {"mbox", mboxText, FOLDER_UNIX},
        {"mmdf", "\1\1\1\1\nFrom: a@b\n\nbody\n\1\1\1\1\n", FOLDER_MMDF},
        {"mmdf-like", "\1\1\1\1x\n", FOLDER_UNKNOWN},
        {"mail", "Subject: no separator\n\nbody\n", FOLDER_UNKNOWN},
        {"blank-first", "\nFrom a@b Mon Dec 14 10:00:00 2026\n", FOLDER_UNKNOWN},
        {"lower-from", "from a@b Mon Dec 14 10:00:00 2026\n", FOLDER_UNKNOWN},
        {"dir", nullptr, FOLDER_MH},
        {"fifo", nullptr, FOLDER_UNKNOWN},
        {"missing", nullptr, FOLDER_UNKNOWN},
    };
    for (const Case& c : cases) {
        if (c.content)
            Write(c.name, c.content);
        EXPECT_EQ(Type(Path(c.name)), c.type) << c.name;
    }
    // Cleared first so that ENOENT must come from this call, not from the table's last row.
    errno = 0;
    EXPECT_EQ(Type(Path("missing")), FOLDER_UNKNOWN);
    EXPECT_EQ(errno, ENOENT);
    prefs->usingMh = false;
    EXPECT_EQ(Type(Path("dir")), FOLDER_UNKNOWN);
    // Asked for a missing name, without the confirmation: the default type.
    host.confirm = false;
    // The missing name takes the default because ask is set and the confirmation is off. The empty
    // file takes it even without ask: FOLDER_UNIX in the table above, FOLDER_MMDF now.
    prefs->defaultFolderType = FOLDER_MMDF;
    EXPECT_EQ(Type(Path("missing"), true), FOLDER_MMDF);
    EXPECT_EQ(Type(Path("empty")), FOLDER_MMDF);
}

// Folders as other mail programs write them.
TEST_F(FolderPrefTest, TypeOfFoldersWrittenByOtherPrograms)
{
    if (access("/usr/bin/formail", X_OK) != 0 || access("/usr/bin/mh/inc", X_OK) != 0)
        GTEST_SKIP() << "formail or nmh missing";
    Write("in.mbox", mboxText);
    // The profile's Path is the host's folder directory, so "+inbox" means the same directory to
    // nmh and to the record.
    Write("profile", "Path: " + Path("Mail") + "\n");
    ASSERT_EQ(Run("formail -ds < in.mbox > formail.mbox"), 0);
    Run("/usr/bin/mh/inc +inbox -file in.mbox -notruncate -nochangecur >/dev/null");
    ASSERT_EQ(Run("/usr/bin/mh/packf +inbox -mmdf -file packed.mmdf all"), 0);
    ASSERT_EQ(Run("/usr/bin/mh/packf +inbox -mbox -file packed.mbox all"), 0);
    ASSERT_EQ(Read(Path("formail.mbox")), mboxText + std::string("\n"));
    EXPECT_EQ(Type(Path("formail.mbox")), FOLDER_UNIX);
    EXPECT_EQ(Type(Path("Mail/inbox")), FOLDER_MH);
    EXPECT_EQ(Type(Path("packed.mmdf")), FOLDER_MMDF);
    EXPECT_EQ(Type(Path("packed.mbox")), FOLDER_UNIX);

    // The first name goes through the "+" expansion, the others are absolute paths. Scan must find
    // both messages of mboxText, so a right type with misplaced message borders still fails.
    struct Opened {
        std::string name;
        int type;
    } opened[] = {{"+inbox", FOLDER_MH},
                  {Path("formail.mbox"), FOLDER_UNIX},
                  {Path("packed.mmdf"), FOLDER_MMDF},
                  {Path("packed.mbox"), FOLDER_UNIX}};
    for (const Opened& o : opened) {
        FolderC* folder = prefs->GetFolder(o.name.c_str(), false);
        ASSERT_NE(folder, nullptr) << o.name;
        EXPECT_EQ(folder->type, o.type) << o.name;
        ASSERT_TRUE(folder->Scan()) << o.name;
        EXPECT_EQ(folder->MsgCount(), 2u) << o.name;
    }
}

// Before any Unix folder exists every "From " line counts as a separator;
// afterwards only what the separator pattern accepts.
TEST_F(FolderPrefTest, FromLineTestOnceAUnixFolderExists)
{
    Write("Mail/notes", "From here on, notes\n\ntext\n");
    // FromLinePattern is global to the process. An earlier test may have filled it, and then the
    // lenient answer can no longer be seen, so this check runs just while it is null.
    if (!FromLinePattern) {
        EXPECT_EQ(Type(Path("Mail/notes")), FOLDER_UNIX);
    }
    Write("valid", mboxText);
    // Opening a folder on a valid mbox is enough to set the pattern, and it stays after the folder
    // is deleted. "From here on, notes" carries no date, so the same file is now unknown.
    delete new UnixFolderC(Path("valid").c_str(), false);
    ASSERT_NE(FromLinePattern, nullptr);
    EXPECT_EQ(Type(Path("Mail/notes")), FOLDER_UNKNOWN);
    EXPECT_EQ(prefs->GetFolder("+notes", true), nullptr);
    EXPECT_EQ(Type(Path("valid")), FOLDER_UNIX);
}

TEST_F(FolderPrefTest, ImapNamesUnderEachSetting)
{
    // The columns are IMAP off, IMAP on beside local formats, and IMAP on alone. Beside local
    // formats a name needs a non-empty server in leading braces or a capital INBOX, alone or
    // before a dot; "{}box", "x{srv}box" and "inbox" fall short. With no local format left, even
    // an absolute path counts as IMAP.
    struct Case {
        const char* name;
        bool imapOff, imapWithLocal, imapOnly;
    } cases[] = {
        {"{imap.example.org}box", false, true, true},
        {"{srv}", false, true, true},
        {"INBOX", false, true, true},
        {"INBOX.lists", false, true, true},
        {"inbox", false, false, true},
        {"box", false, false, true},
        {"{}box", false, false, true},
        {"x{srv}box", false, false, true},
        {"/var/mail/ann", false, false, true},
    };
    for (const Case& c : cases) {
        host.imap = false;
        EXPECT_EQ(IsImapName(c.name), c.imapOff) << c.name;
        host.imap = true;
        EXPECT_EQ(IsImapName(c.name), c.imapWithLocal) << c.name;
        prefs->usingMh = prefs->usingUnix = prefs->usingMmdf = false;
        EXPECT_EQ(IsImapName(c.name), c.imapOnly) << c.name;
        // One local format is enough for the middle column, so later rows run with MH alone.
        prefs->usingMh = true;
    }
    EXPECT_EQ(Str(ImapServerName("{srv.example.org}a/b")), "srv.example.org");
    EXPECT_EQ(Str(ImapServerName("a/b")), "imap.example.org");
    EXPECT_EQ(Str(ImapMailboxName("{srv}a/b")), "a/b");
    EXPECT_EQ(Str(ImapMailboxName("INBOX.x")), "INBOX.x");
    EXPECT_EQ(Type("{srv}box"), FOLDER_IMAP);
    host.imap = false;
    EXPECT_EQ(Type("{srv}box"), FOLDER_UNKNOWN);
}

// Port 993 is named after the host; an IPv6 address needs its brackets.
TEST(ImapNames, ServerHostAndImplicitTls)
{
    // A final ":993" is cut off and turns TLS on when a host stands before it. The 993 in
    // "fe80::993" belongs to the address and stays, while "[::1]:993" loses its brackets too.
    // Ports 143 and 9930 remain attached to the name.
    const struct {
        const char* server;
        const char* host;
        bool implicitTls;
    } cases[] = {
        {"imap.example.org", "imap.example.org", false},
        {"imap.example.org:993", "imap.example.org", true},
        {"127.0.0.7:993", "127.0.0.7", true},
        {"[::1]:993", "::1", true},
        {"::1", "::1", false},
        {"fe80::993", "fe80::993", false},
        {"imap.example.org:143", "imap.example.org:143", false},
        {"imap.example.org:9930", "imap.example.org:9930", false},
        {":993", ":993", false},
    };
    for (const auto& c : cases) {
        // Starts as the opposite of the expected value, so a function that leaves the flag
        // untouched fails in both directions.
        bool implicitTls = !c.implicitTls;
        EXPECT_EQ(Str(ImapServerHost(c.server, implicitTls)), c.host) << c.server;
        EXPECT_EQ(implicitTls, c.implicitTls) << c.server;
    }
}

// How the factory expands names before it looks for the folder.
TEST_F(FolderPrefTest, FolderNamesExpand)
{
    // A "+", a "=" or a bare word goes under the folder directory and "~/" under home; "./", "../"
    // and absolute paths stay. IMAP changes the answer for "INBOX" but not for "work", as local
    // formats are still in use. A "+" after the braces is dropped, and "work two" is cut at the
    // blank.
    struct Case {
        const char* name;
        bool imap;
        std::string expanded;
    } cases[] = {
        {"+work", false, Path("Mail/work")},  {"=work", false, Path("Mail/work")},
        {"work", false, Path("Mail/work")},   {"~/work", false, Path("work")},
        {"./work", false, "./work"},          {"../work", false, "../work"},
        {"/abs/work", false, "/abs/work"},    {"{srv}work", false, "{srv}work"},
        {"INBOX", false, Path("Mail/INBOX")}, {"INBOX", true, "INBOX"},
        {"{srv}+work", true, "{srv}work"},    {"+work", true, Path("Mail/work")},
        {"=work", true, Path("Mail/work")},   {"work", true, Path("Mail/work")},
        {"~/work", true, Path("work")},       {"./work", true, "./work"},
        {"{srv}work", true, "{srv}work"},     {"work two", false, Path("Mail/work")},
    };
    for (const Case& c : cases) {
        host.imap = c.imap;
        StringC name(c.name);
        host.ExpandFolderName(name);
        EXPECT_EQ(Str(name), c.expanded) << c.name;
    }
}

TEST_F(FolderPrefTest, OneObjectPerFolderWhateverTheSpelling)
{
    mkdir(Path("Mail/work").c_str(), 0700);
    Write("Mail/work/1", "Subject: a\n\nbody\n");
    symlink(Path("Mail/work").c_str(), Path("link").c_str());
    FolderC* folder = prefs->GetFolder("+work", false);
    ASSERT_NE(folder, nullptr);
    EXPECT_EQ(Str(folder->name), Path("Mail/work"));
    EXPECT_TRUE(prefs->KnownFolders().Includes(folder));
    // "./Mail/work" depends on the working directory, so that is moved to dir and put back. The
    // buffer is allocated by getcwd and must be freed. The loop uses EXPECT, not ASSERT, so a
    // mismatch still reaches the chdir back.
    char* start = getcwd(nullptr, 0);
    ASSERT_EQ(chdir(dir.c_str()), 0);
    for (const char* name : {"=work", "work", "~/Mail/work", "./Mail/work", "~/link", "+/work"})
        EXPECT_EQ(prefs->GetFolder(name, false), folder) << name;
    EXPECT_EQ(chdir(start), 0);
    free(start);
    EXPECT_EQ(prefs->KnownFolders().Size(), 1u);

    // Opening moves the folder from the known to the open list, where GetFolder finds it as well.
    // Closing takes it out without deleting it, so the test has to.
    prefs->FolderOpened(folder);
    EXPECT_FALSE(prefs->KnownFolders().Includes(folder));
    EXPECT_TRUE(prefs->OpenFolders().Includes(folder));
    EXPECT_EQ(prefs->GetFolder("+work", false), folder);
    prefs->FolderClosed(folder);
    EXPECT_EQ(prefs->OpenFolders().Size() + prefs->KnownFolders().Size(), 0u);
    delete folder;
}

// The spool by any name or link is the application's in-box object, never
// a second, unlocked folder on the same file.
TEST_F(FolderPrefTest, SpoolThroughALinkIsTheInBox)
{
    host.spool = Write("spool", mboxText);
    // This folder lives on the stack, so it must not get into the record's lists, or TearDown
    // would delete it.
    RecordingFolder inBox(Path("inbox-idx"));
    host.inBox = &inBox;
    symlink(host.spool.c_str(), Path("Mail/linked").c_str());
    for (std::string name : {host.spool, Path("Mail/linked"), std::string("+linked"),
                             dir + "//spool", Path("Mail/../spool")})
        EXPECT_EQ(prefs->GetFolder(name.c_str(), false), &inBox) << name;
    EXPECT_EQ(prefs->KnownFolders().Size(), 0u);
}

TEST_F(FolderPrefTest, MissingAndUnknownFolders)
{
    // Nothing asked, nothing made without create.
    errno = 0;
    EXPECT_EQ(prefs->GetFolder("+new", false), nullptr);
    EXPECT_EQ(errno, ENOENT);
    EXPECT_NE(access(Path("Mail/new").c_str(), F_OK), 0);
    errno = 0;
    EXPECT_EQ(prefs->GetFolder("", true), nullptr);
    EXPECT_EQ(errno, ENOENT);

    // A file whose first line fits no format stays unknown, even with create.
    Write("Mail/notes", "Subject: x\n\ntext\n");
    // EINVAL is put there to show that GetFolder itself sets 0. Null with errno 0 means that the
    // name exists but is no folder, in contrast to ENOENT for a missing one.
    errno = EINVAL;
    EXPECT_EQ(prefs->GetFolder("+notes", true), nullptr);
    EXPECT_EQ(errno, 0);
    EXPECT_EQ(Read(Path("Mail/notes")), "Subject: x\n\ntext\n");

    // An empty file is a folder of the default type.
    Write("Mail/empty", "");
    FolderC* empty = prefs->GetFolder("+empty", false);
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->IsUnix());

    // Only one format to choose: nothing is asked.
    prefs->usingMh = prefs->usingMmdf = false;
    FolderC* single = prefs->GetFolder("+fresh", true);
    ASSERT_NE(single, nullptr);
    EXPECT_TRUE(single->IsUnix());
    EXPECT_EQ(Read(Path("Mail/fresh")), "");
    prefs->usingMh = true;

    // With create, a missing name becomes a folder of the default type.
    host.confirm = false;
    prefs->defaultFolderType = FOLDER_MH;
    FolderC* made = prefs->GetFolder("+new", true);
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->IsMh());
    EXPECT_TRUE(IsDir(Path("Mail/new").c_str()));
    EXPECT_EQ(prefs->GetFolder("+new", true), made);
}

// Opening two folders where the second label begins the first, then
// closing the second, leaves the first entry whole.
TEST_F(FolderPrefTest, RememberedFoldersFollowOpeningAndClosing)
{
    prefs->rememberFolders = true;
    for (const char* name : {"work2", "work", "other"}) {
        mkdir(Path(std::string("Mail/") + name).c_str(), 0700);
    }
    FolderC* first = prefs->GetFolder("+work2", false);
    FolderC* second = prefs->GetFolder("+work", false);
    FolderC* third = prefs->GetFolder("+other", false);
    ASSERT_TRUE(first && second && third);
    prefs->FolderOpened(first);
    prefs->FolderOpened(second);
    // Opening the same folder again adds nothing: the text holds two entries, in the order of
    // opening, with a tab before each.
    prefs->FolderOpened(first);
    EXPECT_EQ(Str(prefs->InitialFolders()), "\t+work2\t+work");
    EXPECT_EQ(prefs->InitialFolderWords().Size(), 2u);
    // "+work" also begins "+work2", which stands first. Cutting the first plain match with its tab
    // would leave "2\t+work", so the match has to end where the entry ends.
    prefs->FolderClosed(second);
    EXPECT_EQ(Str(prefs->InitialFolders()), "\t+work2");

    // Found by its full name when the text holds that instead.
    prefs->SetInitialFolders((Path("Mail/other") + ", +work2").c_str());
    prefs->FolderOpened(third);
    prefs->FolderClosed(third);
    EXPECT_EQ(Str(prefs->InitialFolders()), ", +work2");
    EXPECT_EQ(prefs->InitialFolderWords().Size(), 1u);
    EXPECT_EQ(Str(*prefs->InitialFolderWords()[0]), Path("Mail/work2"));

    // Neither label nor name in the text: rebuilt from the words.
    prefs->FolderOpened(third);
    // The text is replaced after the opening, so closing finds no entry to cut. The rebuild joins
    // the words with tabs: "~/elsewhere" comes out in full, as it lies outside the folder
    // directory, while "+work2" keeps its short form.
    prefs->SetInitialFolders("~/elsewhere +work2");
    prefs->FolderClosed(third);
    EXPECT_EQ(Str(prefs->InitialFolders()), Path("elsewhere") + "\t+work2");
    // The closed folders are out of the lists and belong to the test. The first is still open, so
    // TearDown deletes it.
    delete second;
    delete third;
}

TEST_F(FolderPrefTest, ViewTypeSwitchesPictures)
{
    mkdir(Path("Mail/work").c_str(), 0700);
    FolderC* folder = prefs->GetFolder("+work", false);
    ASSERT_NE(folder, nullptr);
    prefs->FolderOpened(folder);
    folder->CreateIcon();
    host.pictures.clear();

    prefs->SetViewType(FOLDER_VIEW_NAMES);
    EXPECT_EQ(prefs->SmallPicture(4), nullptr);
    ASSERT_EQ(host.pictures.size(), 1u);
    EXPECT_EQ(host.pictures[0].first, prefs->LargePicture(4));
    EXPECT_EQ(host.pictures[0].second, nullptr);

    prefs->SetViewType(FOLDER_VIEW_LARGE);
    EXPECT_EQ(host.pictures.size(), 1u) << "large icons leave the icons as they are";
    EXPECT_EQ(prefs->SmallPicture(4), nullptr);
    prefs->SetViewType(FOLDER_VIEW_SMALL);
    EXPECT_NE(prefs->SmallPicture(4), nullptr);
    EXPECT_EQ(host.pictures.back().second, prefs->SmallPicture(4));
    // Choosing the view already shown sends nothing more: four SetViewType calls leave three
    // entries. The names and small views both reach the folder box as 1, the large one as 0.
    prefs->SetViewType(FOLDER_VIEW_SMALL);
    EXPECT_EQ(host.views, (std::vector<int>{1, 0, 1}));
    EXPECT_EQ(host.deferred, 0);
}

// The settings go into the user's resource file so that the X resource
// syntax reads them back as they were, a value ending in a backslash and
// one with a line break included; other lines stay as they were.
TEST_F(FolderPrefTest, SettingsRoundTripThroughTheResourceFile)
{
    std::string file = Path("rc");
    setenv("QUORVELRC", file.c_str(), 1);
    Write("rc", "! my settings\n"
                "Quorvel*initialFolders:\told\n"
                "Quorvel.sortFolders: True\n"
                "Quorvel*initialFolders:\tsecond\n"
                "Quorvel*checkInterval:\t60\n");
    // Backslashes stand before a letter, before the line break and at the very end. Left
    // unescaped, the last one would join the next resource line to this value.
    std::string folders = "+in C:\\dir\\\nnext line\\";
    prefs->SetInitialFolders(folders.c_str());
    prefs->SetSortFolders(false);
    prefs->usingMmdf = false;
    prefs->defaultFolderType = FOLDER_MH;
    prefs->SetViewType(FOLDER_VIEW_NAMES);
    ASSERT_TRUE(prefs->WriteFile());

    StringC text;
    ASSERT_TRUE(text.ReadFile(file.c_str()));
    StringListC lines;
    ParseResLines(text, lines, false);
    std::vector<std::string> got;
    for (unsigned i = 0; i < lines.Size(); i++)
        got.push_back(Str(*lines[i]));
    // A setting keeps the place of its first line, so sortFolders stays third and changes to the
    // "*" form; settings the file lacked follow at the end. In the folders value each backslash is
    // doubled and the line break becomes a backslash and n.
    EXPECT_EQ(got, (std::vector<std::string>{
                       "! my settings",
                       "Quorvel*initialFolders:\t+in C:\\\\dir\\\\\\nnext line\\\\",
                       "Quorvel*sortFolders:\tFalse",
                       "Quorvel*checkInterval:\t60",
                       "Quorvel*rememberFolders:\tFalse",
                       "Quorvel*showFolderStatus:\tFalse",
                       "Quorvel*usingMh:\tTrue",
                       "Quorvel*usingUnix:\tTrue",
                       "Quorvel*usingMmdf:\tFalse",
                       "Quorvel*confirmFolderType:\tTrue",
                       "Quorvel*defaultFolderType:\tMH",
                       "Quorvel*folderViewType:\tName",
                   }));

    // The stale "Quorvel." line and the later duplicate are gone, so the
    // values read back are the ones just written.
    std::string written = Str(text);
    XrmInitialize();
    XrmDatabase database = XrmGetFileDatabase(Write("rc2", written).c_str());
    ASSERT_NE(database, nullptr);
    // The "Quorvel*" lines match through the class name, as the instance name is in lower case.
    // The result is a copy, because found.addr points into the database destroyed below; "(none)"
    // marks an absent setting.
    auto value = [&](const char* name) {
        char* type = nullptr;
        XrmValue found = {0, nullptr};
        std::string full = std::string("quorvel.") + name;
        std::string cls = std::string("Quorvel.") + name;
        if (!XrmGetResource(database, full.c_str(), cls.c_str(), &type, &found))
            return std::string("(none)");
        return std::string(found.addr);
    };
    EXPECT_EQ(value("initialFolders"), folders);
    EXPECT_EQ(value("checkInterval"), "60");
    EXPECT_EQ(value("usingMmdf"), "False");
    EXPECT_EQ(value("folderViewType"), "Name");
    // In X resource matching a "." binding beats "*", so a surviving "Quorvel.sortFolders: True"
    // would win over the False just written.
    EXPECT_EQ(value("sortFolders"), "False");
    XrmDestroyDatabase(database);

    // Only the initial folders line for the exit.
    prefs->SetInitialFolders("+other");
    // A probe: the file must still say True for usingMh, since WriteInitialFolders replaces one
    // setting and leaves the other lines.
    prefs->usingMh = false;
    ASSERT_TRUE(prefs->WriteInitialFolders());
    ASSERT_TRUE(text.ReadFile(file.c_str()));
    EXPECT_NE(Str(text).find("Quorvel*initialFolders:\t+other\n"), std::string::npos);
    EXPECT_NE(Str(text).find("Quorvel*usingMh:\tTrue\n"), std::string::npos);
    unsetenv("QUORVELRC");
}

// A resource file that exists but cannot be read is not replaced by the
// record's lines alone.
TEST_F(FolderPrefTest, UnreadableResourceFileIsKept)
{
    std::string file = Path("rc");
    // A directory under the file's name exists but cannot be read as a file. Unlike a mode without
    // read permission, this also works when the tests run as root.
    mkdir(file.c_str(), 0700);
    Write("rc/inside", "kept");
    setenv("QUORVELRC", file.c_str(), 1);
    CapturingReporter reporter;
    EXPECT_FALSE(prefs->WriteFile());
    EXPECT_EQ(Read(Path("rc/inside")), "kept");
    EXPECT_NE(reporter.AllText().find("Could not read file: \"" + file + "\""), std::string::npos)
        << reporter.AllText();
    // Nothing there yet: the file is made with the record's lines.
    setenv("QUORVELRC", Path("new-rc").c_str(), 1);
    EXPECT_TRUE(prefs->WriteFile());
    // With position 0, rfind can match at the beginning alone, so this checks how the file starts.
    EXPECT_EQ(Read(Path("new-rc")).rfind("Quorvel*initialFolders:\t\n", 0), 0u);
    unsetenv("QUORVELRC");
}

// IMAP names reach mailboxes on the server, with create a new one.
TEST_F(FolderPrefTest, ImapNamesGiveServerFolders)
{
    DovecotPeer dovecot;
    ASSERT_TRUE(dovecot.Start({{"testuser", "secret"}}, mboxText)) << dovecot.Log();
    TestAsker asker;
    asker.logins = {{"testuser", "secret"}};
    host.imap = true;
    // A bare "INBOX" names no server, so it is reached through this setting; the name in braces
    // below carries the address itself.
    host.imapServer = dovecot.address;
    FolderC* inbox = prefs->GetFolder("INBOX", false);
    ASSERT_NE(inbox, nullptr);
    EXPECT_TRUE(inbox->IsImap());
    EXPECT_EQ(prefs->GetFolder("INBOX", false), inbox);
    ASSERT_TRUE(inbox->Scan());
    EXPECT_EQ(inbox->MsgCount(), 2u);

    std::string made = "{" + dovecot.address + "}made";
    FolderC* folder = prefs->GetFolder(made.c_str(), true);
    ASSERT_NE(folder, nullptr);
    EXPECT_TRUE(folder->IsImap());
    EXPECT_TRUE(FindImapServer(dovecot.address.c_str())->MailboxExists("made"));
    // The folders go before the connections, and both while the server still runs, which TearDown
    // would be too late for. The login is forgotten so that a later test does not find it.
    DeleteFolders();
    CloseImapServers();
    ForgetLogin(dovecot.address.c_str());
}

// A server that refuses the login (here: none on an unencrypted connection)
// opens no folder, whether it is to be made or not: nothing stands in the
// folder list for it.
TEST_F(FolderPrefTest, AServerThatRefusesTheLoginOpensNoFolder)
{
    host.imap = true;
    for (bool create : {false, true}) {
        TestAsker asker;
        asker.logins = {{"ann", "pw"}};
        CapturingReporter reporter;
        ScriptedPeer peer;
        // The peer greets, waits for the client and then announces LOGINDISABLED, so the login
        // fails although the asker has a name and password ready.
        peer.Send("* OK hi\r\n").Receive();
        peer.Send("* CAPABILITY IMAP4rev1 LOGINDISABLED\r\n$T OK done\r\n");
        ASSERT_TRUE(peer.Start());
        std::string name = "{" + peer.address + "}refused";
        EXPECT_EQ(prefs->GetFolder(name.c_str(), create), nullptr) << create;
        EXPECT_EQ(prefs->OpenFolders().Size() + prefs->KnownFolders().Size(), 0u) << create;
        EXPECT_NE(reporter.AllText().find("LOGINDISABLED"), std::string::npos) << create;
        // The refusal must not lead to a second connection, even when a mailbox was to be created.
        EXPECT_EQ(peer.Connections(), 1) << create;
    }
}
