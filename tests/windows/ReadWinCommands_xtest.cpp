// The reading window's commands on copies of its message: decrypt and
// authentication commands with their files, the Sun attachment
// conversion, and the text viewer.
#include <gtest/gtest.h>

// Test and message headers come before X's headers, whose macros (None, Status)
// would meet their names.
#include "mailstore/MsgC.h"
#include "mailstore/FileMsgC.h"
#include "mailstore/UnixFolderC.h"
#include "windows/ReadWinC.h"

#include "content/Mailcap.h"
#include "prefs/MailPrefC.h"
#include "prefs/ReadPrefC.h"
#include "shell/ModalQuery.h"
#include "richtext/MimeRichTextC.h"
#include "tests/support/CommandOutput.h"
#include "tests/support/ReadWinTestHost.h"
#include "tests/support/Screenshot.h"
#include "tests/support/SignalLoop.h"
#include "windows/LocalTextWinC.h"
#include "windows/ReadProcC.h"
#include "windows/ReadWinP.h"
#include "windows/SendWinC.h"
#include "windows/SendWinP.h"

#include <csignal>
#include <cstdlib>
#include <unistd.h>
#include <dirent.h>
#include <sys/stat.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

// Each test gets a temporary directory, an application and one reading window of its own. The
// commands under test write their files below that directory, so a test can count them and know
// that none is left from another test.
class ReadWinCommands : public TempDirTest {
protected:
    ReadWinCommands() : TempDirTest("readcmd") {}

    void SetUp() override
    {
        TempDirTest::SetUp();
        StartReadApp(dir);
        // The commands' files go to a directory apart from the messages and scripts that Write
        // puts in the main one, so TempFiles lists only what was made through TMPDIR. Mode 0700
        // keeps it to the user.
        mkdir(Path("tmp").c_str(), 0700);
        setenv("TMPDIR", Path("tmp").c_str(), 1);
        // Text shows in line whatever the machine's mailcap says.
        setenv("MAILCAPS", Write("mailcap", "").c_str(), 1);
        // The mailcap is read after MAILCAPS names the empty file and before the window exists. In
        // the other order the machine's own entries could decide how the tests' text is shown.
        InitMailcap();
        window.reset(new ReadWinC("readWin", vekApp->AppShell()));
    }
    void TearDown() override
    {
        // The window goes first, while the directory and the environment it worked with still
        // stand. A command or file it still holds is then dealt with before the base class's
        // TearDown runs.
        window.reset();
        unsetenv("TMPDIR");
        unsetenv("MAILCAPS");
        TempDirTest::TearDown();
    }

    // Gives bare names without the directory, in the order readdir returns them, which is not
    // sorted. A caller that needs a path puts "tmp/" before the name. A directory that cannot be
    // opened gives an empty list.
    std::vector<std::string> TempFiles(const std::string& prefix)
    {
        std::vector<std::string> names;
        DIR* d = opendir(Path("tmp").c_str());
        while (dirent* entry = d ? readdir(d) : nullptr)
            if (std::string(entry->d_name).rfind(prefix, 0) == 0)
                names.push_back(entry->d_name);
        if (d)
            closedir(d);
        return names;
    }

    // The host stands before the window so that, members being destroyed in reverse order, it
    // outlives the window even if TearDown did not reset it.
    ReadWinTestHost host;
    std::unique_ptr<ReadWinC> window;
};

// Two decrypt commands get two files of their own; a new message kills
// both process groups and no copy of the old one is left.
TEST_F(ReadWinCommands, DecryptTwiceThenChangeTheMessage)
{
    // The script copies its file first and writes the name second, so once name.N exists the copy
    // is complete. For tmp/cryp.X it leaves copy.cryp.X and name.cryp.X in REC_DIR. The long sleep
    // keeps both commands running until the message changes, so that the window has something to
    // kill.
    std::string recorder = Write("recorder", "#!/bin/sh\n"
                                             "n=$(basename \"$1\")\n"
                                             "cp \"$1\" \"$REC_DIR/copy.$n\"\n"
                                             "echo \"$1\" > \"$REC_DIR/name.$n\"\n"
                                             "sleep 30\n");
    chmod(recorder.c_str(), 0755);
    setenv("REC_DIR", dir.c_str(), 1);
    ReadPrefC& prefs = ReadPrefs();
    // ReadPrefs() hands out a reference to settings that the window reads as well, so the old
    // command is kept here and put back at the end of the test.
    StringC saved = prefs.decryptCommand;
    prefs.decryptCommand = (recorder + " %s").c_str();
    std::string one = Write("one", "Subject: secret\n\n-----BEGIN PGP MESSAGE-----\nXYZ\n");
    std::string two = Write("two", "Subject: other\n\nplain\n");
    FileMsgC first(one.c_str(), 0, -1, false), second(two.c_str(), 0, -1, false);
    window->SetMessage(&first);
    Widget decrypt = XtNameToWidget(window->Shell(), "*fileDecryptPB");
    // XtCallCallbacks runs the item's activate callback directly, without pointer events. Both
    // commands are therefore entered in the window's process list by the time the second call
    // returns.
    XtCallCallbacks(decrypt, XmNactivateCallback, nullptr);
    XtCallCallbacks(decrypt, XmNactivateCallback, nullptr);
    // The process numbers are copied now because the change of message below empties the window's
    // list. They are needed after that as group numbers for killpg.
    std::vector<int> pids;
    for (ReadProcC* process : window->Contents()->Processes())
        pids.push_back(process->pid);
    ASSERT_EQ(pids.size(), 2u);
    std::vector<std::string> files = TempFiles("cryp.");
    ASSERT_EQ(files.size(), 2u);
    EXPECT_NE(files[0], files[1]);
    // Starting a command does not wait for it, so the script's results are read only when both
    // name files can be opened. The loop handles X events and signals in the meantime.
    ASSERT_TRUE(DispatchUntil([&] {
        return std::ifstream(Path("name." + files[0])).good() &&
               std::ifstream(Path("name." + files[1])).good();
    }));
    for (const std::string& name : files) {
        // The file holds the body alone: the Subject line and the blank line after it are not
        // handed to the command.
        EXPECT_EQ(Read(Path("copy." + name)), "-----BEGIN PGP MESSAGE-----\nXYZ\n");
        EXPECT_EQ(Read(Path("name." + name)), Path("tmp/" + name) + "\n");
    }

    window->SetMessage(&second);
    // The list and the files are checked without dispatching any event, because SetMessage itself
    // must clear them. Only the death of the processes may take longer, and it is waited for
    // below.
    EXPECT_TRUE(window->Contents()->Processes().empty());
    EXPECT_TRUE(TempFiles("cryp.").empty());
    // Signal 0 delivers nothing and only asks whether the group still has a member. Asking for the
    // group instead of the process also covers the sleep that the script's shell started.
    EXPECT_TRUE(DispatchUntil([&] { return killpg(pids[0], 0) != 0 && killpg(pids[1], 0) != 0; }));
    prefs.decryptCommand = saved;
}

// A command that ends by itself takes its file with it; a command that
// cannot start leaves none.
TEST_F(ReadWinCommands, AuthenticationFileGoesWithItsCommand)
{
    ReadPrefC& prefs = ReadPrefs();
    StringC saved = prefs.authenticationCommand;
    // test -s fails on a missing or empty file, and && then skips the touch. The file "ran"
    // therefore proves that the command found a file with text in it, not only that it was
    // started.
    prefs.authenticationCommand = ("test -s %s && touch '" + Path("ran") + "'").c_str();
    std::string one = Write("one", "Subject: signed\n\nsigned text\n");
    FileMsgC message(one.c_str(), 0, -1, false);
    window->SetMessage(&message);
    XtCallCallbacks(XtNameToWidget(window->Shell(), "*fileAuthPB"), XmNactivateCallback, nullptr);
    // Counted before the loop below dispatches events, so the file is still there even when the
    // command itself has already finished. The window removes it when it handles the command's
    // end.
    EXPECT_EQ(TempFiles("auth.").size(), 1u);
    ASSERT_TRUE(DispatchUntil([&] { return window->Contents()->Processes().empty(); }));
    EXPECT_TRUE(std::ifstream(Path("ran")).good());
    EXPECT_TRUE(TempFiles("auth.").empty());
    prefs.authenticationCommand = saved;
}

// The conversion does not rewrite the old message. It marks it deleted and puts the new one behind
// it in the folder, which is why the count goes from 1 to 2 and the result is at index 1.
TEST_F(ReadWinCommands, SunAttachmentsBecomeMime)
{
    // Each attachment is a line of ten dashes, its X-Sun headers, a blank line and as many lines
    // of text as X-Sun-Content-Lines says, here one each.
    std::string sun = "From a@example.org Mon Jan  1 00:00:00 2024\n"
                      "From: a@example.org\nSubject: sun\nContent-Type: X-sun-attachment\n\n"
                      "----------\nX-Sun-Data-Type: text\nX-Sun-Data-Description: text\n"
                      "X-Sun-Data-Name: text\nX-Sun-Content-Lines: 1\n\nfirst part\n"
                      "----------\nX-Sun-Data-Type: default\nX-Sun-Data-Name: notes\n"
                      "X-Sun-Content-Lines: 1\n\nsecond part\n\n";
    Write("box", sun);
    UnixFolderC folder(Path("box").c_str(), false);
    folder.Scan();
    ASSERT_EQ(folder.MsgCount(), 1u);
    MsgC* old = folder.MsgAt(0);
    // The test sets the status itself, before SetMessage, because the window decides on the
    // convert item's sensitivity from the message it is given.
    old->SetStatus(MSG_SUN);
    window->SetMessage(old);
    Widget convert = XtNameToWidget(window->Shell(), "*fileMimePB");
    ASSERT_TRUE(XtIsSensitive(convert));
    XtCallCallbacks(convert, XmNactivateCallback, nullptr);
    ASSERT_EQ(folder.MsgCount(), 2u);
    EXPECT_TRUE(old->IsDeleted());
    MsgC* converted = folder.MsgAt(1);
    EXPECT_EQ(window->Msg(), converted);
    // The new message takes the old one's number, so for the user it stands in the same place in
    // the list.
    EXPECT_EQ(converted->Number(), old->Number());
    ASSERT_NE(converted->Body(), nullptr);
    // The converter's note, then the two attachments.
    EXPECT_EQ(converted->Body()->ChildCount(), 3);
    StringC shown;
    window->Contents()->bodyText->GetString(shown, RichForm::Plain);
    EXPECT_NE(std::string(shown.data).find("first part"), std::string::npos) << shown.data;
    // The folder is a local object that goes at the end of the test, while the window lives until
    // TearDown. The window must let go of the folder's message before that.
    window->SetMessage(nullptr);
}

// Plain text in the viewer is drawn in the fixed font, whatever the
// window's body uses; rich text is not.
TEST_F(ReadWinCommands, TextViewerShowsPlainTextFixed)
{
    LocalTextWinC viewer(window->Shell());
    viewer.SetSize(10, 40);
    viewer.SetTitle("notes.txt");
    viewer.SetPlainText("column one\tcolumn two\n");
    viewer.Show();
    Settle();
    SaveScreenshot("localtextwin");
    MimeRichTextC* text = viewer.RichText();
    EXPECT_TRUE(text->priv->forceFixed);
    // The addresses are compared, not the fonts' values: the main font has to be the fixedFont
    // member itself, even if the body's font happened to look the same.
    EXPECT_EQ(&text->priv->MainFont(), &text->priv->fixedFont);
    StringC out;
    text->GetString(out, RichForm::Plain);
    // Reading the text back gives the tab as a tab; laying it out in columns does not turn it into
    // spaces.
    EXPECT_STREQ(out.data, "column one\tcolumn two\n");
    // The same viewer is filled a second time to show that the fixed font belongs to the plain
    // text and not to the viewer. A flag left over from SetPlainText would put the bold text in
    // the fixed font.
    viewer.SetEnrichedText("<bold>rich</bold>\n");
    EXPECT_FALSE(text->priv->forceFixed);
    // Without wrapping a line may be wider than the window, so the text widget has to grow to its
    // longest line instead of keeping the width it was given.
    viewer.SetWrap(false);
    EXPECT_TRUE(text->priv->resizeWidth);
    XtCallCallbacks(XtNameToWidget(viewer.Shell(), "*okPB"), XmNactivateCallback, nullptr);
    EXPECT_FALSE(viewer.IsShown());
}

// The default decrypt helper over gpg: the message body, encrypted to a
// throwaway key, comes out as its plain text.
TEST_F(ReadWinCommands, DecryptHelperWithGpg)
{
    // The shell returns non-zero when it finds no gpg. GTEST_SKIP leaves the test at this point,
    // before any key, environment variable or preference has been touched.
    if (std::system("command -v gpg >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "no gpg";
    std::string home = Path("gnupg");
    mkdir(home.c_str(), 0700);
    setenv("GNUPGHOME", home.c_str(), 1);
    ASSERT_EQ(
        std::system("gpg --batch --quiet --passphrase '' --quick-gen-key 'Test <t@example.org>' "
                    "default default never 2>/dev/null"),
        0);
    Write("plain", "The meeting is at noon.\n");
    // The -a option asks for ASCII armour, which can stand in a message body as ordinary text
    // lines. With --trust-model always gpg does not weigh the key's validity, which in batch mode
    // could end in a refusal.
    ASSERT_EQ(std::system(("gpg --batch --quiet --trust-model always -a -r t@example.org -o '" +
                           Path("cipher") + "' --encrypt '" + Path("plain") + "'")
                              .c_str()),
              0);
    std::string one = Write("one", "Subject: secret\n\n" + Read(Path("cipher")));
    FileMsgC message(one.c_str(), 0, -1, false);

    // The helpers of the source tree come first in the path, so the test runs this tree's
    // qrvdecrypt even on a machine that has another one installed.
    std::string path = SourceTop() + "/app/helpers:" + std::getenv("PATH");
    setenv("PATH", path.c_str(), 1);
    ReadPrefC& prefs = ReadPrefs();
    StringC saved = prefs.decryptCommand;
    // The helper's output goes to a file instead of a terminal, which lets the test compare the
    // decrypted text exactly. The window puts the name of the body's file where %s stands.
    prefs.decryptCommand = ("qrvdecrypt d %s > '" + Path("out") + "' 2>/dev/null").c_str();
    window->SetMessage(&message);
    XtCallCallbacks(XtNameToWidget(window->Shell(), "*fileDecryptPB"), XmNactivateCallback,
                    nullptr);
    // One process must be there before the wait. If the command had not started, the list would be
    // empty already and the wait would succeed at once without anything having been decrypted.
    ASSERT_EQ(window->Contents()->Processes().size(), 1u);
    ASSERT_TRUE(DispatchUntil([&] { return window->Contents()->Processes().empty(); }));
    EXPECT_EQ(Read(Path("out")), "The meeting is at noon.\n");
    EXPECT_TRUE(TempFiles("cryp.").empty());
    prefs.decryptCommand = saved;
    window->SetMessage(nullptr);
    // gpg starts an agent for this home directory that runs on after gpg has ended. It is stopped
    // here so that no process is left behind for a directory the test is finished with.
    std::system(("gpgconf --homedir '" + home + "' --kill all 2>/dev/null").c_str());
}

// The PGP/MIME messages a user gets, checked and read with the default
// commands as they stand: through xtermexec in a real xterm, whose log is
// what the user saw.  Two made by the program's own qrvencryptmime (signed;
// encrypted and signed), one signed and then encrypted by Python's email
// package and gpg, and a signed one changed on the way.
class PgpMimeCommands : public ReadWinCommands {
protected:
    void SetUp() override
    {
        ReadWinCommands::SetUp();
        // A skip in SetUp leaves only this function. The test body is then not run, but TearDown
        // still is, so everything set up below this point must be undone only when it was really
        // done.
        if (access("/usr/bin/gpg", X_OK) != 0 || access("/usr/bin/xterm", X_OK) != 0)
            GTEST_SKIP() << "gpg or xterm is not installed";
        // From here on a non-empty home tells TearDown that there is an environment to restore and
        // an agent to stop.
        home = Path("gnupg");
        mkdir(home.c_str(), 0700);
        setenv("GNUPGHOME", home.c_str(), 1);
        ASSERT_EQ(std::system("gpg --batch --quiet --passphrase '' --quick-gen-key "
                              "'Test <t@example.org>' default default never 2>/dev/null"),
                  0);
        oldPath = std::getenv("PATH");
        setenv("PATH", (SourceTop() + "/app/helpers:" + oldPath).c_str(), 1);
    }
    void TearDown() override
    {
        // After a skip home is empty and oldPath was never filled. Restoring it then would leave
        // the later tests with an empty PATH.
        if (!home.empty()) {
            std::system(("gpgconf --homedir '" + home + "' --kill all 2>/dev/null").c_str());
            setenv("PATH", oldPath.c_str(), 1);
            unsetenv("GNUPGHOME");
            unsetenv("XENVIRONMENT");
        }
        ReadWinCommands::TearDown();
    }

    // A message of a qrvencryptmime result: its Content-Type line, the body.
    std::string MimeMessage(const char* mode, const std::string& subject,
                            const std::string& text = "Caf=C3=A9 at noon.\nFrom the desk.\n")
    {
        // The text must come in quoted-printable, as the header says: =C3=A9 stands for the two
        // UTF-8 bytes of é. The readers further down have to undo this, and the tests look for the
        // decoded bytes.
        std::string in = Write("inner",
                               "Content-Type: text/plain; charset=utf-8\n"
                               "Content-Transfer-Encoding: quoted-printable\n\n" +
                                   text);
        // The subject doubles as a file name, so each message needs a different one without a
        // slash or quote. "signed" gives the body in the file signed and its header lines in
        // signed.head.
        std::string out = Path(subject);
        std::string command = SourceTop() + "/app/helpers/qrvencryptmime " + mode + " '" + in +
                              "' '" + out + "' b" + subject + " t@example.org 2>/dev/null";
        EXPECT_EQ(std::system(("GNUPGHOME='" + home + "' " + command).c_str()), 0);
        // The helper's header lines go into the message's own header, and the newline after them
        // makes the blank line that ends it. The body follows byte for byte, since a change in it
        // could break the signature.
        return "Subject: " + subject + "\nMIME-Version: 1.0\n" + Read(out + ".head") + "\n" +
               Read(out);
    }

    // What the xterm of the command showed, line ends as LF; the helper's
    // question at its end is answered with Return.
    std::string Shown(const char* button, const char* title, int run)
    {
        // Each run logs to a file of its own, so the text of an earlier command cannot satisfy a
        // later check. Run 0 writes xterm0.log.
        std::string log = Path("xterm" + std::to_string(run) + ".log");
        // X programs read further resources from the file that XENVIRONMENT names, so the default
        // command stays unchanged. The log keeps what the terminal was sent. allowSendEvents is
        // needed because xdotool's --window sends synthetic key events, which xterm otherwise
        // ignores.
        setenv("XENVIRONMENT",
               Write("xterm.resources", "XTerm*logging: true\nXTerm*logFile: " + log +
                                            "\nXTerm*allowSendEvents: true\n")
                   .c_str(),
               1);
        XtCallCallbacks(XtNameToWidget(window->Shell(), button), XmNactivateCallback, nullptr);
        EXPECT_EQ(window->Contents()->Processes().size(), 1u);
        // A Return typed before the helper asks waits in the terminal.
        std::string key = std::string("xdotool search --name '^") + title +
                          "$' key --window %1 Return >/dev/null 2>&1";
        // The condition does work of its own: every time it is asked it types Return once more.
        // The terminal's window may not exist at the first tries; xdotool then fails quietly and
        // the next round tries again. The wait ends when the window has dropped the finished
        // command.
        EXPECT_TRUE(DispatchUntil(
            [&] {
                std::system(key.c_str());
                return window->Contents()->Processes().empty();
            },
            60000));
        std::string text = Read(log);
        // A terminal gets each line end as CR LF. All the CRs are taken out, so "noon.\r\nFrom"
        // becomes "noon.\nFrom" and can be compared with text that spans lines.
        for (size_t at; (at = text.find('\r')) != std::string::npos;)
            text.erase(at, 1);
        return text;
    }

    std::string home;
    std::string oldPath;
};

TEST_F(PgpMimeCommands, DefaultCommandsCheckAndReadPgpMime)
{
    std::string signedText = MimeMessage("s", "signed");
    std::string changed = signedText;
    // The word lies in the signed text and has no encoded characters, so it is found as it stands.
    // Replacing it leaves the message's structure whole, and only the signature no longer fits.
    changed.replace(changed.find("noon"), 4, "night");
    // The string is raw, so \r, \n and \x reach Python as written. The SMTP policy gives CRLF line
    // ends, and the signature is made over exactly those bytes. The CRLF before --in belongs to
    // the boundary and is not signed. The attachment is two control bytes and "binary", together
    // the 8 bytes expected below.
    std::string python = R"(
import email.message, email.policy, subprocess, sys
inner = email.message.EmailMessage()
inner.set_content("Grüße aus Köln.\n", charset="iso-8859-1", cte="quoted-printable")
inner.add_attachment(b"\x00\x01binary", maintype="application", subtype="octet-stream",
                     filename="data.bin")
data = inner.as_bytes(policy=email.policy.SMTP)
gpg = ["gpg", "--batch", "--quiet", "--armor", "--trust-model", "always"]
signature = subprocess.run(gpg + ["--detach-sign"], input=data, stdout=subprocess.PIPE,
                           check=True).stdout
signed = (b'Content-Type: multipart/signed; boundary="in"; micalg=pgp-sha256;\r\n'
          b' protocol="application/pgp-signature"\r\n\r\n--in\r\n' + data +
          b'\r\n--in\r\nContent-Type: application/pgp-signature\r\n\r\n' + signature +
          b'\r\n--in--\r\n')
sealed = subprocess.run(gpg + ["--encrypt", "-r", "t@example.org"], input=signed,
                        stdout=subprocess.PIPE, check=True).stdout
sys.stdout.buffer.write(
    b'Subject: python\nMIME-Version: 1.0\nContent-Type: multipart/encrypted; boundary="out";'
    b' protocol="application/pgp-encrypted"\n\n--out\nContent-Type: application/pgp-encrypted'
    b'\n\nVersion: 1\n\n--out\nContent-Type: application/octet-stream\n\n' + sealed +
    b'\n--out--\n')
)";
    std::string byPython = Write("python.py", python);
    // The button is the menu item's widget name, the title is what xdotool looks for as the whole
    // window title, and each text in seen has to occur somewhere in the terminal's log.
    struct CaseC {
        std::string message;
        const char* button;
        const char* title;
        std::vector<std::string> seen;
    } cases[] = {
        {signedText, "*fileAuthPB", "Authenticate", {"Good signature from Test <t@example.org>"}},
        {signedText, "*fileDecryptPB", "Decrypt",
         {"Caf\xc3\xa9 at noon.\nFrom the desk.\n", "Good signature from Test <t@example.org>"}},
        {MimeMessage("es", "sealed"), "*fileDecryptPB", "Decrypt",
         {"Caf\xc3\xa9 at noon.\nFrom the desk.\n", "Good signature from Test <t@example.org>"}},
        {CommandOutput("GNUPGHOME='" + home + "' python3 '" + byPython + "'"),
         "*fileDecryptPB", "Decrypt",
         {"Gr\xc3\xbc\xc3\x9f" "e aus K\xc3\xb6ln.\n", "[data.bin: application/octet-stream, 8 bytes]",
          "Good signature from Test <t@example.org>"}},
        {changed, "*fileAuthPB", "Authenticate", {"BAD signature from Test <t@example.org>"}},
        // A terminal shows a message's control characters, never obeys them.
        {MimeMessage("s", "controls", "new =1B]0;title=07 here\n"), "*fileDecryptPB", "Decrypt",
         {"new ^[]0;title^G here\n", "Good signature"}},
    };
    int run = 0;
    for (const CaseC& c : cases) {
        // A failure is labelled with the message's first line and the command's title, as in
        // "Subject: signed Authenticate", because one message is used with several commands.
        SCOPED_TRACE(c.message.substr(0, c.message.find('\n')) + " " + c.title);
        std::string file = Write("message" + std::to_string(run), c.message);
        FileMsgC message(file.c_str(), 0, -1, false);
        window->SetMessage(&message);
        std::string shown = Shown(c.button, c.title, run++);
        for (const std::string& seen : c.seen)
            EXPECT_NE(shown.find(seen), std::string::npos) << shown;
        // The last three checks hold for every case, the changed message included. The helper must
        // have found the signed part, undone the quoted-printable text and let no raw escape
        // character through to the terminal.
        EXPECT_EQ(shown.find("no signed data"), std::string::npos) << shown;
        EXPECT_EQ(shown.find("=C3"), std::string::npos) << "decoded: " << shown;
        EXPECT_EQ(shown.find('\x1b'), std::string::npos) << "shown, not obeyed: " << shown;
        // The message is destroyed at the end of this round, so the window gives it up here and
        // not when the next round sets another one.
        window->SetMessage(nullptr);
    }
    EXPECT_TRUE(TempFiles("cryp.").empty());
    EXPECT_TRUE(TempFiles("auth.").empty());
}

// Edit Message loads the message into the window's own part-edit window;
// what that saves replaces the message in its folder and in the window.  A
// new message closes the edit.
TEST_F(ReadWinCommands, EditedMessageReplacesTheOriginal)
{
    // The second message shows where the replacement goes. It has to come directly behind the
    // original, at index 1, which moves "second" from index 1 to 2.
    Write("box", "From a@example.org Mon Jan  1 00:00:00 2024\nSubject: first\n\nold text\n\n"
                 "From a@example.org Mon Jan  1 00:00:01 2024\nSubject: second\n\nother\n\n");
    UnixFolderC folder(Path("box").c_str(), false);
    folder.Scan();
    ASSERT_EQ(folder.MsgCount(), 2u);
    MsgC* old = folder.MsgAt(0);
    window->SetMessage(old);
    XtCallCallbacks(XtNameToWidget(window->Shell(), "*fileEditPB"), XmNactivateCallback, nullptr);
    // The window keeps ownership; this is only a look at it. The edit window is hidden when it
    // closes and not destroyed, so the pointer can still be asked after the next SetMessage.
    SendWinC* edit = window->Contents()->partEditWin.get();
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(edit->IsShown());
    EXPECT_TRUE(edit->IsPartEdit());
    SendWinP& editing = *edit->Private();
    ASSERT_NE(editing.doneFn, nullptr);
    EXPECT_EQ(editing.editedMessage, old);
    EXPECT_TRUE(editing.raw);  // not MIME: edited as it stands

    // The edit window reports a save by calling doneFn with the name of a file that holds the
    // whole new message, headers included. The test makes that call itself, so the replacement is
    // checked without the editor.
    std::string saved = Write("save.edited", "Subject: first\n\nnew text\n");
    editing.doneFn(saved.c_str(), editing.doneData);
    ASSERT_EQ(folder.MsgCount(), 3u);
    EXPECT_TRUE(old->IsDeleted());
    EXPECT_EQ(window->Msg(), folder.MsgAt(1));
    EXPECT_EQ(window->Msg()->Number(), old->Number());
    StringC shown;
    window->Contents()->bodyText->GetString(shown, RichForm::Plain);
    EXPECT_NE(std::string(shown.data).find("new text"), std::string::npos);

    // The replacement has taken index 1, so this is the other message of the folder. Showing it
    // must close the edit, which belongs to the message just left.
    window->SetMessage(folder.MsgAt(2));
    EXPECT_FALSE(edit->IsShown());
    window->SetMessage(nullptr);
}

// The responder is a plain function, so it shares its state with the test through these two
// globals: the answer it shall give next, and the names of the dialogs it was asked about.
int partEditAnswer = QUERY_OK;
std::vector<std::string> partEditQuestions;
int AnswerPartEdit(Widget dialog, void*)
{
    // The list is emptied for each case, so the picture is taken at the first question of a case
    // only. It is taken before the name is added, which would otherwise make this test false.
    if (partEditQuestions.empty()) {
        // The dialog's pending events are handled first so that it is drawn before the picture is
        // taken. Several rounds are made because handling the events can bring new ones after the
        // queue was found empty.
        for (int i = 0; i < 20; ++i)
            while (XtAppPending(XtWidgetToApplicationContext(dialog)))
                XtAppProcessEvent(XtWidgetToApplicationContext(dialog), XtIMAll);
        SaveScreenshot("part-edit-close");
    }
    partEditQuestions.push_back(XtName(dialog));
    return partEditAnswer;
}

// Text typed into the edit window is never lost when the window moves on:
// the user saves it into the message, drops it, or it stays in the dead
// letter (also when nobody can be asked, as on a forced exit).
TEST_F(ReadWinCommands, AChangedEditIsAskedForWhenTheWindowMovesOn)
{
    // For each answer the table says whether the original is replaced by the typed text and
    // whether that text ends in the dead letter. Only QUERY_NO loses it in both places, since the
    // user has asked for that.
    struct CaseC {
        int answer;  // QUERY_WAITING: a forced exit, nobody asked
        bool replaced;
        bool deadLetter;
    };
    const CaseC cases[] = {{QUERY_OK, true, false},
                           {QUERY_NO, false, false},
                           {QUERY_CANCEL, false, true},
                           {QUERY_WAITING, false, true}};
    MailPrefs().SetDeadLetterFile(Path("dead.letter").c_str());
    MailPrefs().saveOnInterrupt = true;
    // From here on the responder answers every question in the user's place. It is removed at the
    // end of the test, because it would otherwise answer the dialogs of later tests too.
    SetQueryResponder(AnswerPartEdit, nullptr);
    for (const CaseC& c : cases) {
        SCOPED_TRACE(c.answer);
        // QUERY_CANCEL leaves a dead letter and QUERY_WAITING comes right after it. Without the
        // removal the text of the earlier case would make the later one pass.
        unlink(Path("dead.letter").c_str());
        partEditQuestions.clear();
        partEditAnswer = c.answer;
        std::string box = "box" + std::to_string(c.answer);
        Write(box, "From a@example.org Mon Jan  1 00:00:00 2024\nSubject: first\n\nold text\n\n"
                   "From a@example.org Mon Jan  1 00:00:01 2024\nSubject: second\n\nother\n\n");
        UnixFolderC folder(Path(box).c_str(), false);
        folder.Scan();
        MsgC* old = folder.MsgAt(0);
        MsgC* next = folder.MsgAt(1);
        window->SetMessage(old);
        XtCallCallbacks(XtNameToWidget(window->Shell(), "*fileEditPB"), XmNactivateCallback,
                        nullptr);
        SendWinC* edit = window->Contents()->partEditWin.get();
        ASSERT_NE(edit, nullptr);
        // Loading the message into the editor must not count as a change, or the user would be
        // asked about an edit that was never made. Only the typing below sets it.
        EXPECT_FALSE(edit->Changed());
        edit->Private()->body->TypeText(CharSpanC("typed words "));
        ASSERT_TRUE(edit->Changed());

        if (c.answer == QUERY_WAITING) {
            // The exit callback is called directly with a record for a forced exit. The window has
            // to put the text away by itself here, since waiting for an answer could hold up the
            // exit.
            ExitRecordT record = {true, false};
            ReadWinP::ExitCB(&record, window->Contents());
            EXPECT_TRUE(partEditQuestions.empty());
        } else {
            window->SetMessage(next);
            // Exactly one question is allowed, from the dialog of this name. The window then goes
            // on to the next message whatever the answer was, even after QUERY_CANCEL.
            EXPECT_EQ(partEditQuestions, std::vector<std::string>{"partEditCloseWin"});
            EXPECT_EQ(window->Msg(), next);
        }
        EXPECT_FALSE(edit->IsShown());
        EXPECT_EQ(folder.MsgCount(), c.replaced ? 3u : 2u);
        EXPECT_EQ(old->IsDeleted(), c.replaced);
        if (c.replaced) {
            StringC text;
            folder.MsgAt(1)->GetBodyText(text);
            // The data pointer of an empty StringC may be null, and a std::string must not be
            // built from a null pointer.
            EXPECT_NE(std::string(text.data ? text.data : "").find("typed words"),
                      std::string::npos);
        }
        // Both directions are checked with one comparison: the text must be in the file when the
        // case says so, and must not be there when it was saved into the message or dropped.
        EXPECT_EQ(Read(Path("dead.letter")).find("typed words") != std::string::npos,
                  c.deadLetter);
        window->SetMessage(nullptr);
    }
    SetQueryResponder(nullptr, nullptr);
}

// The Reply items set up the composition window the application hands out.
TEST_F(ReadWinCommands, ReplyItemsSetUpACompositionWindow)
{
    // The test never hands this object to the window, so creating it has to be enough for the
    // commands to ask it for a composition window. The pointer starts as null, which is what the
    // first reply meets.
    struct ComposingHost : ReadWinTestHost {
        SendWinC* GetSendWin() override { return composition; }
        SendWinC* composition = nullptr;
    } composing;
    std::string one = Write("one", "From: Ann <ann@example.org>\nSubject: question\n\nWhy?\n");
    FileMsgC message(one.c_str(), 0, -1, false);
    window->SetMessage(&message);
    Widget reply = XtNameToWidget(window->Shell(), "*replyAllIncPB");
    XtCallCallbacks(reply, XmNactivateCallback, nullptr);  // no composition window: only the bell
    struct Case {
        const char* item;
        SendKind kind;
    } cases[] = {{"*replyAllIncPB", SendKind::Reply},
                 {"*forward822PB", SendKind::Forward},
                 {"*resendPB", SendKind::Resend}};
    // Each item gets a new window, so the kind left by the item before cannot make a check pass.
    // The windows are kept until the test ends because the host still points to the last one.
    std::vector<std::unique_ptr<SendWinC>> compositions;
    for (const Case& c : cases) {
        compositions.emplace_back(new SendWinC("sendWin", vekApp->AppShell()));
        composing.composition = compositions.back().get();
        XtCallCallbacks(XtNameToWidget(window->Shell(), c.item), XmNactivateCallback, nullptr);
        EXPECT_EQ(composing.composition->Kind(), c.kind) << c.item;
        EXPECT_TRUE(composing.composition->IsShown()) << c.item;
    }
    window->SetMessage(nullptr);
}

}  // namespace
