// Saved compositions: the format as the loader reads it, dead letters as
// messages of a "From "-separated folder, and safe replacement of a named
// file.
#include "compose/CompositionSaver.h"

#include "compose/SavedHeaderRoute.h"
#include "compose/SendSettingsC.h"
#include "content/MailIdentityC.h"
#include "mailstore/FileMsgC.h"
#include "tests/support/CapturingReporter.h"
#include "tests/support/CommandOutput.h"
#include "tests/support/MimeOracle.h"
#include "tests/support/PiecesBody.h"
#include "tests/support/SpanText.h"
#include "tests/support/TempDirTest.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class SaveHost : public SendHostC {
public:
    // Each status replaces the one before, so the tests see only the last message shown.
    void ShowStatus(const char* text) override { status = text; }
    bool AskOverwrite(const char*) override
    {
        ++asked;
        return overwrite;
    }
    std::string status;
    bool overwrite = true;
    int asked = 0;
};

// Gives each test a small composition with a To, a Subject and one line of text, which the
// expected files below spell out. The tests change single fields and save again, so whatever they
// set stays in force for their later saves.
class SaverTest : public TempDirTest {
protected:
    SaverTest() : TempDirTest("saver") {}
    void SetUp() override
    {
        TempDirTest::SetUp();
        setenv("TMPDIR", dir.c_str(), 1);
        Installed<SendSettingsC>::Set(&settings);
        TheMailIdentity().userAtDomain = "me@example.org";
        composition.to = "a@example.org";
        composition.subject = "Saved";
        body.AddText("the body text\n");
    }
    void TearDown() override
    {
        Installed<SendSettingsC>::Set(nullptr);
        TempDirTest::TearDown();
    }

    // Drops the name the saver reports back, since these tests choose the file themselves. A test
    // that lets the saver pick the name has to call SaveComposition directly.
    bool Save(const std::string& name, SaveMode mode)
    {
        StringC saved;
        return SaveComposition(composition, body, host, name.c_str(), mode, saved);
    }

    SendSettingsC settings;
    CompositionC composition;
    PiecesBody body;
    SaveHost host;
    CapturingReporter reports;
};

TEST_F(SaverTest, TheFormat)
{
    std::string file = Path("plain");
    ASSERT_TRUE(Save(file, SaveMode::Named));
    EXPECT_EQ(Read(file), "To: a@example.org\nSubject: Saved\n\nthe body text\n");
    EXPECT_EQ(host.status, "Save complete.");
    struct stat st;
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // Untidy fields must still give well-formed headers: a run of newlines in To becomes one
    // folded line and its trailing blank goes, while the newline in Subject becomes a blank so
    // that "lines" does not stand as a header line of its own. Cc is filled but not marked as
    // shown, so it must not reach the file.
    composition.to = "a@example.org,\n\n\nb@example.org ";
    composition.subject = "two\nlines";
    composition.cc = "hidden@example.org";
    composition.bcc = "b@x";
    composition.bccShown = true;
    composition.other = "X-Face: abc\n def\nContent-Type: text/plain; charset=\"iso-8859-1\"";
    composition.otherShown = true;
    file = Path("fields");
    ASSERT_TRUE(Save(file, SaveMode::Named));
    EXPECT_EQ(Read(file), "To: a@example.org,\n b@example.org\nSubject: two lines\nBcc: b@x\n"
                          "X-Face: abc def\nContent-Type: text/plain; charset=\"iso-8859-1\"\n\n"
                          "the body text\n");

    // Reading the file back shows that the loader accepts what the saver wrote. The Content-Type
    // line is in the file but is kept out of the other field, and Cc comes back empty because it
    // was not saved.
    FileMsgC message(file.c_str(), 0, -1, false);
    LoadedFieldsC fields;
    LoadSavedHeaders(message.Headers(), fields);
    EXPECT_EQ(Text(fields.to), "a@example.org,\n b@example.org");
    EXPECT_EQ(Text(fields.subject), "two lines");
    EXPECT_EQ(Text(fields.bcc), "b@x");
    EXPECT_EQ(Text(fields.cc), "");
    EXPECT_EQ(Text(fields.other), "X-Face: abc def");
}

TEST_F(SaverTest, AnAttachmentSavesAsMime)
{
    // The explicit length of 10 keeps the zero byte and the byte after it, which a plain C string
    // would lose.
    std::string gif = Write("pic.gif", std::string("GIF89a\x01\xff\x00\x02", 10));
    SendPartC part;
    PartDescriptionC d;
    d.fileName = gif.c_str();
    d.type = "image/gif";
    d.encoding = ENC_BASE64;
    ASSERT_TRUE(part.SetFromDescription(d));
    body.AddPart(&part);
    std::string file = Path("mime");
    ASSERT_TRUE(Save(file, SaveMode::Named));
    std::string text = Read(file);
    // A position of 0 ties the match to the start of the file, so nothing may come before To, and
    // Content-Type must follow Subject directly.
    EXPECT_EQ(
        text.find("To: a@example.org\nSubject: Saved\nContent-Type: multipart/mixed;\n boundary="),
        0u)
        << text;
    // The text goes into a saved multipart as text/enriched, even though it was added as plain
    // text.
    EXPECT_EQ(MimeMismatches(dir, file,
                             {{"type", "multipart/mixed"},
                              {"parts", "text/enriched,image/gif"},
                              {"1.payload", "@" + gif},
                              {"defects", ""}}),
              "");
}

TEST_F(SaverTest, DeadLettersAreMessagesOfAFolder)
{
    // The folder directory it lives in need not exist yet.
    std::string file = Path("Mail/dead.letter");
    // The second line begins with "From ", which a folder reader would take for the start of
    // another message; the saver has to write it as ">From ".
    body.pieces.clear();
    body.AddText("first\nFrom here on\n");
    ASSERT_TRUE(Save(file, SaveMode::DeadLetter));
    composition.subject = "Second";
    // The same file again: a dead letter is appended, so both messages must be found afterwards.
    ASSERT_TRUE(Save(file, SaveMode::DeadLetter));
    std::string script = Write("count.py",
                               "import mailbox, sys\n"
                               "box = mailbox.mbox(sys.argv[1])\n"
                               "for m in box: print(m['subject'], repr(m.get_payload()))\n");
    // Python's mailbox module splits the file at its "From " lines but does not remove the ">" on
    // reading, so the escape shows in the output. Two printed lines mean two messages; an
    // unescaped line would have made more.
    EXPECT_EQ(CommandOutput("/usr/bin/python3 " + ShellWord(script) + " " + ShellWord(file)),
              "Saved 'first\\n>From here on\\n'\nSecond 'first\\n>From here on\\n'\n");
    struct stat st;
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// The auto-save file is replaced whole through a save file whose name
// begins with "." (never listed as a composition), and holds unsent mail:
// 0600 even where folders are made readable to others.
TEST_F(SaverTest, AutoSaveReplacesPrivately)
{
    settings.folderFileMode = 0644;
    std::string file = Path("comp.1");
    ASSERT_TRUE(Save(file, SaveMode::AutoSave));
    composition.subject = "Again";
    ASSERT_TRUE(Save(file, SaveMode::AutoSave));
    EXPECT_EQ(Read(file), "To: a@example.org\nSubject: Again\n\nthe body text\n");
    struct stat st;
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // The -A option lists names beginning with "." too, so a save file left behind would show up
    // here. TMPDIR is this directory as well, so a leftover temporary file placed there would also
    // be seen.
    EXPECT_EQ(CommandOutput("ls -A " + ShellWord(dir)), "comp.1\n");

    // A write cut short leaves the earlier copy whole and no save file.
    body.pieces.clear();
    body.AddText(std::string(200000, 'x') + "\n");
    // The size limit is set in a child process so that it does not bind the rest of the test
    // program. With SIGXFSZ ignored, a write past 100000 bytes fails with an error instead of
    // killing the child, and the 200001-byte body is sure to reach that point. _exit ends the
    // child without running the fixture's cleanup, which would act on the parent's directory.
    pid_t pid = fork();
    if (pid == 0) {
        signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit = {100000, 100000};
        setrlimit(RLIMIT_FSIZE, &limit);
        _exit(Save(file, SaveMode::AutoSave) ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // Exit code 1 means that the save itself returned false; 0 would be a save that claimed
    // success.
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(Read(file), "To: a@example.org\nSubject: Again\n\nthe body text\n");
    EXPECT_EQ(CommandOutput("ls -A " + ShellWord(dir)), "comp.1\n");
}

TEST_F(SaverTest, NamedSaveReplacesSafely)
{
    std::string file = Write("named", "the old composition\n");
    // The file exists, so the user is asked, once, and the host's default answer allows it.
    ASSERT_TRUE(CheckSaveTarget(file.c_str(), host));
    EXPECT_EQ(host.asked, 1);
    ASSERT_TRUE(Save(file, SaveMode::Named));
    ASSERT_TRUE(Save(file, SaveMode::Named));
    EXPECT_EQ(Read(file), "To: a@example.org\nSubject: Saved\n\nthe body text\n");

    host.overwrite = false;
    // With overwriting refused, an existing file is turned down. The directory has to be told
    // apart by its report, as the host's answer alone would give false too. A name not yet in use
    // passes despite the refusal, so no question stands in its way.
    EXPECT_FALSE(CheckSaveTarget(file.c_str(), host));
    EXPECT_FALSE(CheckSaveTarget(dir.c_str(), host));
    EXPECT_NE(reports.AllText().find(dir + " is a directory."), std::string::npos);
    EXPECT_TRUE(CheckSaveTarget(Path("new").c_str(), host));

    // A save that cannot be written whole leaves the old file as it was.
    Write("named", "the old composition\n");
    body.pieces.clear();
    body.AddText(std::string(200000, 'x') + "\n");
    // Same child and limit as in the auto-save test: the body is twice what may be written, so the
    // save must fail before the old file is touched.
    pid_t pid = fork();
    if (pid == 0) {
        signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit = {100000, 100000};
        setrlimit(RLIMIT_FSIZE, &limit);
        _exit(Save(file, SaveMode::Named) ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(Read(file), "the old composition\n");
}

// The dead letter, not the body file, runs into the size limit: the
// append is cut back and said once, naming the file.
TEST_F(SaverTest, AFailedAppendIsCutBack)
{
    // The sizes decide which write fails. The 20001-byte body fits under the limit by itself, but
    // the dead letter already holds 95001 bytes, leaving room for only 4999 more, so the append
    // breaks off partway and has to be undone.
    const std::string earlier = std::string(95000, 'e') + "\n";
    std::string file = Write("dead", earlier);
    body.pieces.clear();
    body.AddText(std::string(20000, 'x') + "\n");
    pid_t pid = fork();
    if (pid == 0) {
        signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit = {100000, 100000};
        setrlimit(RLIMIT_FSIZE, &limit);
        bool saved = Save(file, SaveMode::DeadLetter);
        // The report is made in the child's copy of memory, which the parent cannot see, so it is
        // checked here and passed on as the exit code: 0 for a save that succeeded, 1 for a
        // failure reported once with the file's name, 2 for a failure reported otherwise.
        bool named = reports.Entries().size() == 1 &&
                     reports.AllText().find("Error writing to save file \"" + file + "\"") == 0;
        _exit(saved ? 0 : named ? 1 : 2);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(Read(file), earlier);
}

// A dead-letter file that is a FIFO, a device or a directory: the save is
// refused at once with a report naming the file, and the file stays what it
// was (the watchdog ends the program should anything wait).
TEST_F(SaverTest, DeadLetterThatIsNoFileIsRefusedAtOnce)
{
    alarm(10);
    std::string fifo = Path("fifo.dead");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::string zero = Path("zero.dead");
    // A link to the device rather than a device itself, so the check has to look at what the name
    // leads to and not at the link.
    ASSERT_EQ(symlink("/dev/zero", zero.c_str()), 0);
    std::string directory = Path("dir.dead");
    ASSERT_EQ(mkdir(directory.c_str(), 0700), 0);
    const std::pair<std::string, const char*> cases[] = {
        {fifo, "Not a regular file"}, {zero, "Not a regular file"}, {directory, "Is a directory"}};
    for (const auto& [file, reason] : cases) {
        reports.Clear();
        EXPECT_FALSE(Save(file, SaveMode::DeadLetter)) << file;
        EXPECT_EQ(reports.AllText(), "Could not save to \"" + file + "\".\n" + reason) << file;
        // A refusal must not leave a lock file beside the target, which could hold up later saves.
        EXPECT_NE(access((file + ".lock").c_str(), F_OK), 0);
    }
    struct stat status;
    // lstat looks at the name itself, so this shows that the FIFO was not replaced by a regular
    // file.
    ASSERT_EQ(lstat(fifo.c_str(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode));
    // Cancels the pending alarm, which would otherwise end the program during a later test.
    alarm(0);
}

TEST_F(SaverTest, RefusalsAndPartEdits)
{
    // A running spell check blocks the save with a status message only; the flag is cleared again
    // so that the next refusal has a different cause.
    composition.spellRunning = true;
    EXPECT_FALSE(Save(Path("x"), SaveMode::Named));
    EXPECT_EQ(host.status, "Composition not saved.");
    composition.spellRunning = false;

    // The composition is not yet a part edit and no name is given, so there is nowhere to save to.
    EXPECT_FALSE(Save("", SaveMode::PartEdit));
    EXPECT_NE(reports.AllText().find("Trying to save with no edit part and no file name"),
              std::string::npos);

    // When a whole message is edited, its own header text heads the file in place of the
    // composition's To and Subject. The text/plain Content-Type line is dropped and a MIME-Version
    // line is added.
    composition.kind = SendKind::PartEdit;
    composition.editsMessage = true;
    composition.partHeaderText = "From: x@example.org\nSubject: edited\nContent-Type: text/plain";
    StringC saved;
    // With a null name the saver picks the file and returns its path in saved, which is how the
    // test finds the file to read and then remove.
    ASSERT_TRUE(SaveComposition(composition, body, host, nullptr, SaveMode::PartEdit, saved));
    EXPECT_EQ(Read(saved.data),
              "From: x@example.org\nSubject: edited\nMIME-Version: 1.0\n\nthe body text\n");
    unlink(saved.data);
}

}  // namespace
