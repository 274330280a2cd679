// Signing and encryption of a written body by the default commands and
// the installed helper scripts, with throwaway gpg keys: the signature
// verifies over the part as Python's email package finds it, the
// encrypted body decrypts to the complete part with its attachment, no
// recipient's key id is shown; and the command rules with small
// stand-in commands: files made and left, words, content lines.
#include "compose/BodyWriterC.h"
#include "compose/CryptCommand.h"
#include "compose/HeaderLines.h"
#include "compose/RecipientsC.h"
#include "compose/SendHeaders.h"
#include "compose/SendPartC.h"
#include "compose/SendSettingsC.h"
#include "content/MsgPartC.h"
#include "foundation/TempFile.h"
#include "tests/support/CapturingReporter.h"
#include "tests/support/CommandOutput.h"
#include "tests/support/PiecesBody.h"
#include "tests/support/SpanText.h"
#include "tests/support/TempDirTest.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// One key pair for each of two recipients, made once for the program.
const std::string& GnupgHome()
{
    // The static string keeps the path for the whole process, so only the first call makes the
    // directory and the keys. It is not cleared when the directory is removed, so a call after the
    // suite's teardown would return a path that no longer exists.
    static std::string home;
    if (home.empty()) {
        // mkdtemp replaces the X's in place, so this has to be a writable array and not a string
        // literal. The directory it makes is open to its owner only.
        char pattern[] = "/tmp/qrvgpg.XXXXXX";
        home = mkdtemp(pattern);
        for (const char* user : {"Ann <ann@example.org>", "Hidden <bcc@example.org>"}) {
            // The empty passphrase and --batch let later signing and decrypting run without a
            // prompt. The arguments after the user id are algorithm, usage and expiry: gpg's
            // defaults, and a key that never expires.
            std::string make = "GNUPGHOME=" + ShellWord(home) +
                               " gpg --batch --quiet --passphrase '' --quick-gen-key " +
                               ShellWord(user) + " default default never 2>/dev/null";
            EXPECT_EQ(std::system(make.c_str()), 0) << make;
        }
    }
    return home;
}

// Returns what follows the last slash. Without a slash, rfind gives npos and adding 1 wraps to 0,
// so the whole name comes back: "/tmp/a" gives "a", and "a" stays "a". Null data counts as an
// empty name.
std::string BaseNameOf(const StringC& path)
{
    std::string name = path.data ? path.data : "";
    return name.substr(name.rfind('/') + 1);
}

// Fixture for running RunCryptCommand against real gpg or small scripts. Each test gets its own
// temporary directory and composition, while the key directory from GnupgHome is shared by the
// suite and removed only after the last test.
class CryptCommand : public TempDirTest {
protected:
    CryptCommand() : TempDirTest("crypt") {}

    static void TearDownTestSuite()
    {
        const std::string& home = GnupgHome();
        // The agent that gpg starts for this home would otherwise go on running after the tests,
        // so it is stopped while the directory with its sockets still exists.
        std::system(("GNUPGHOME=" + ShellWord(home) + " gpgconf --kill all").c_str());
        std::system(("rm -rf " + ShellWord(home)).c_str());
    }

    // The gpg check comes before any change to the environment, so a skipped test has little to
    // undo. TearDown still runs after a skip and has to cope with a half-done setup.
    void SetUp() override
    {
        TempDirTest::SetUp();
        if (access("/usr/bin/gpg", X_OK) != 0)
            GTEST_SKIP() << "gpg is not installed";
        // Temporary files then land in the test's own directory, which is where Leftovers looks
        // for them.
        setenv("TMPDIR", dir.c_str(), 1);
        setenv("GNUPGHOME", GnupgHome().c_str(), 1);
        // The default commands run through xtermexec, which without a
        // display runs the helper itself.
        unsetenv("DISPLAY");
        // The value is copied into a string because the pointer from getenv may not survive the
        // setenv below.
        oldPath = std::getenv("PATH");
        // The helper directory goes in front, so the commands find these helper scripts before
        // others of the same name on the path.
        setenv("PATH", (std::string(QRV_HELPERS_DIR) + ":" + oldPath).c_str(), 1);
        // Only a pointer to the fixture's member is installed, so a test can change settings
        // afterwards, as CommandRules does, and TearDown must withdraw it before the fixture is
        // destroyed.
        Installed<SendSettingsC>::Set(&settings);
    }
    void TearDown() override
    {
        Installed<SendSettingsC>::Set(nullptr);
        // After a skip in SetUp oldPath was never filled, and PATH was never changed, so it is
        // left alone.
        if (!oldPath.empty())
            setenv("PATH", oldPath.c_str(), 1);
        unsetenv("GNUPGHOME");
        unsetenv("TMPDIR");
        TempDirTest::TearDown();
    }

    // A MIME body of a text and a binary attachment, written by the body
    // writer: the body file and the message's header lists.
    void WriteMimeBody()
    {
        // The explicit length is needed because the text starts with a NUL byte, at which a plain
        // C string would end. The 13 bytes and 300 letters make 313, with non-ASCII bytes and a CR
        // LF pair that any careless conversion would alter.
        attachment = std::string("\x00\x01\xff binary \r\n", 13) + std::string(300, 'z');
        std::string data = Write("data.bin", attachment);
        part = std::make_unique<SendPartC>();
        ASSERT_TRUE(part->SetFromFile("application/octet-stream", data.c_str(), "data.bin"));
        c.to = "ann@example.org";
        // This gives the message a second recipient, which the encryption test counts on.
        c.bcc = "bcc@example.org";
        c.bccShown = true;
        c.subject = "Sealed";
        c.mime = true;
        body.AddText("The text of the message.\nFrom here on.\n");
        body.AddPart(part.get());
        // The steps build on each other: the parsed recipients go into BuildHeaders, whose two
        // header lists go into the body writer.
        ASSERT_TRUE(recipients.ParseAddresses(c, host));
        ASSERT_TRUE(BuildHeaders(c, recipients, host, headers, bodyHeaders));
        // Only the name is needed, as WriteBody is given the path, so the descriptor is closed at
        // once. The prefix "body." also keeps this file out of what Leftovers reports.
        close(MakeTempFile(bodyFile, "body."));
        BodyWriterC writer(c, body, host, recipients.recipients);
        ASSERT_TRUE(writer.WriteBody(bodyFile.data, headers, bodyHeaders, form, false));
        // The member starts as Plain, so another value here shows that WriteBody set it. The tests
        // pass it on to RunCryptCommand.
        ASSERT_NE(form, MessageForm::Plain);
    }

    // The message as the transport command would get it.
    std::string Message(const StringListC& head, const char* bodyName)
    {
        // The body's header lines are added to a copy, read from the member at the time of the
        // call. Called after RunCryptCommand, this therefore gives the message with the content
        // lines the command produced.
        StringListC all = head;
        for (unsigned i = 0; i < bodyHeaders.count; ++i)
            AddHeaderLine(*bodyHeaders[i], all, false);
        std::string text;
        for (unsigned i = 0; i < all.count; ++i)
            text += Text(*all[i]);
        // The extra newline is the empty line that ends the headers; without it the parser would
        // take the first body lines for headers.
        return Write("message.eml", text + "\n" + Read(bodyName));
    }

    // Names in the temporary directory that a run may have left, the
    // attachment's own part file aside.
    std::vector<std::string> Leftovers()
    {
        // The names come in directory order, which is not sorted, so comparing the result with a
        // list is sound only for lists of at most one name, as the tests use.
        std::vector<std::string> names;
        DIR* d = opendir(dir.c_str());
        while (dirent* e = readdir(d)) {
            std::string name = e->d_name;
            // The pointer is tested first because tests that do not call WriteMimeBody have no
            // part.
            bool attachment = part && name == BaseNameOf(part->Part()->messageFile);
            // With a start position of 0, rfind can match only at the beginning of the name, so
            // this is a prefix test.
            if (!attachment && (name.rfind("part.", 0) == 0 || name.rfind("cryp.", 0) == 0))
                names.push_back(name);
        }
        closedir(d);
        return names;
    }

    std::string Python(const std::string& script, const std::string& args, int* status)
    {
        // Each call overwrites the same script file, which is fine because the script has finished
        // when CommandOutput returns its text. Standard error is merged in, so a failed
        // assertion's traceback appears in the test's message.
        std::string file = Write("oracle.py", script);
        return CommandOutput("/usr/bin/python3 " + ShellWord(file) + " " + args + " 2>&1", status);
    }

    SendSettingsC settings;
    CapturingReporter reports;
    std::string oldPath;
    CompositionC c;
    PiecesBody body;
    SendHostC host;
    RecipientsC recipients;
    StringListC headers, bodyHeaders;
    StringC bodyFile;
    MessageForm form = MessageForm::Plain;
    // The body gets only the raw pointer, so the part has to stay alive here for as long as the
    // body is used.
    std::unique_ptr<SendPartC> part;
    // The exact bytes put into the attachment, kept for comparison with what comes out after
    // decryption.
    std::string attachment;
};

// RFC 3156, 5: the signed data is the first part's bytes up to the line
// end before the next boundary, with CR LF line ends.
const char* const verifySignature = R"(
import email, email.policy, sys
raw = open(sys.argv[1], 'rb').read()
msg = email.message_from_bytes(raw, policy=email.policy.default)
assert msg.get_content_type() == 'multipart/signed', msg.get_content_type()
assert msg.get_param('protocol') == 'application/pgp-signature'
assert msg.get_param('micalg').startswith('pgp-')
assert msg['Content-Transfer-Encoding'] is None
signed, signature = msg.get_payload()
assert signed.get_content_type() == 'multipart/mixed', signed.get_content_type()
names = [p.get_filename() for p in signed.iter_attachments()]
assert names == ['data.bin'], names
delimiter = b'\n--' + msg.get_boundary().encode()
start = raw.index(delimiter) + len(delimiter)
start = raw.index(b'\n', start) + 1
end = raw.index(delimiter, start)
open(sys.argv[2], 'wb').write(raw[start:end].replace(b'\r\n', b'\n').replace(b'\n', b'\r\n'))
open(sys.argv[3], 'wb').write(signature.get_payload(decode=True))
print('ok')
)";

// Signs a MIME body, rebuilds the signed bytes independently with Python and lets gpg check the
// detached signature over them. The second half checks the unsigned copy made from the headers and
// body saved before the command ran.
TEST_F(CryptCommand, MimeSignatureVerifiesOverTheSignedPart)
{
    WriteMimeBody();
    // Both copies must be taken before the command runs, since it replaces the content lines in
    // bodyHeaders.
    StringListC plainBodyHeaders = bodyHeaders;
    std::string plainBody = Read(bodyFile.data);
    StringC output;
    ASSERT_TRUE(RunCryptCommand(bodyFile.data, output, bodyHeaders, form, true, false,
                                recipients.recipients, host))
        << reports.AllText();
    int contentLines = 0;
    for (unsigned i = 0; i < bodyHeaders.count; ++i) {
        if (HeaderLineName(*bodyHeaders[i]).StartsWith(CharSpanC("Content-"), 0, false))
            ++contentLines;
    }
    EXPECT_EQ(contentLines, 1) << "the command's Content-Type replaces every old content line";
    // The output file is the only one left, so the companion header file is gone. Finding it here
    // also shows that its name has one of the prefixes Leftovers looks for, without which the
    // empty lists expected elsewhere would prove nothing.
    EXPECT_EQ(Leftovers(), std::vector<std::string>{BaseNameOf(output)});

    std::string message = Message(headers, output.data);
    int status = -1;
    // The script cuts from after the first boundary line up to the line end before the second
    // boundary, because that line end belongs to the boundary. It turns CR LF into LF before
    // turning LF into CR LF, so that an existing CR is not doubled. The signed bytes go to "data"
    // and the decoded signature to "sig".
    std::string said = Python(
        verifySignature,
        ShellWord(message) + " " + ShellWord(Path("data")) + " " + ShellWord(Path("sig")), &status);
    ASSERT_EQ(status, 0) << said;
    // For a detached signature gpg takes the signature file first and the signed data second; a
    // single differing byte makes the status nonzero.
    std::string verify = CommandOutput("gpg --batch --verify " + ShellWord(Path("sig")) + " " +
                                           ShellWord(Path("data")) + " 2>&1",
                                       &status);
    EXPECT_EQ(status, 0) << verify;

    // The copy for the Fcc folders: the header list with the body's own
    // content lines and the body from before the command.
    StringListC copyHeaders = PlainCopyHeaders(headers, plainBodyHeaders);
    std::string copy;
    for (unsigned i = 0; i < copyHeaders.count; ++i)
        copy += Text(*copyHeaders[i]);
    std::string copyFile = Write("copy.eml", copy + "\n" + plainBody);
    std::string readable = Python(R"(
import email, email.policy, sys
msg = email.message_from_bytes(open(sys.argv[1], 'rb').read(), policy=email.policy.default)
print(msg.get_content_type(), [p.get_filename() for p in msg.iter_attachments()])
)",
                                  ShellWord(copyFile), &status);
    // The copy must parse as the mixed body with its attachment, not as multipart/signed, although
    // the command has meanwhile changed bodyHeaders.
    EXPECT_EQ(readable, "multipart/mixed ['data.bin']\n");
    unlink(output.data);
}

// Encrypts a MIME body for two recipients, checks the multipart/encrypted wrapping, then decrypts
// the data part and compares text and attachment with what was put in.
TEST_F(CryptCommand, MimeEncryptionKeepsTheWholePartAndHidesKeyIds)
{
    WriteMimeBody();
    StringC output;
    ASSERT_TRUE(RunCryptCommand(bodyFile.data, output, bodyHeaders, form, false, true,
                                recipients.recipients, host))
        << reports.AllText();
    ASSERT_EQ(recipients.recipients.count, 2u) << "the Bcc recipient is a recipient too";
    std::string message = Message(headers, output.data);
    int status = -1;
    // The payload is unpacked into exactly two parts, control part first, so any other number
    // fails in the script. The second part, still armored, is written out for the gpg calls below.
    std::string said = Python(R"(
import email, email.policy, sys
msg = email.message_from_bytes(open(sys.argv[1], 'rb').read(), policy=email.policy.default)
assert msg.get_content_type() == 'multipart/encrypted', msg.get_content_type()
assert msg.get_param('protocol') == 'application/pgp-encrypted'
control, data = msg.get_payload()
assert control.get_content_type() == 'application/pgp-encrypted'
assert 'Version: 1' in control.get_payload()
open(sys.argv[2], 'wb').write(data.get_payload(decode=True))
)",
                              ShellWord(message) + " " + ShellWord(Path("armored")), &status);
    ASSERT_EQ(status, 0) << said;

    // Listing the packets shows the key id that each encrypted session key carries, as anyone
    // holding the message could read it.
    std::string packets = CommandOutput("gpg --batch --list-packets " + ShellWord(Path("armored")) +
                                        " 2>&1");
    std::string keys = CommandOutput("gpg --batch --with-colons --list-keys bcc@example.org");
    std::string bccKeyIds;
    size_t at = 0;
    while ((at = keys.find("\nsub:", at)) != std::string::npos) {
        size_t field = at;
        for (int i = 0; i < 5; ++i)
            field = keys.find(':', field + 1);
        bccKeyIds = keys.substr(field + 1, 16);
        ++at;
        EXPECT_EQ(packets.find(bccKeyIds), std::string::npos) << packets;
    }
    ASSERT_FALSE(bccKeyIds.empty()) << keys;
    EXPECT_NE(packets.find("keyid 0000000000000000"), std::string::npos) << packets;

    std::string decrypted = Path("decrypted.eml");
    // With no key ids to go by, gpg tries the secret keys it has, and both recipients' keys are in
    // this home. The result goes to a file so that its bytes reach Python unchanged.
    CommandOutput("gpg --batch --quiet --output " + ShellWord(decrypted) + " --decrypt " +
                      ShellWord(Path("armored")) + " 2>&1",
                  &status);
    ASSERT_EQ(status, 0);
    // The expected bytes travel through a file because they contain a NUL, which no command
    // argument can hold.
    std::string expected = Write("expected.bin", attachment);
    // The decrypted data is a complete MIME part with its own header lines, so Python can parse it
    // like a message. The attachment is compared after decoding, byte for byte.
    said = Python(R"(
import email, email.policy, sys
part = email.message_from_bytes(open(sys.argv[1], 'rb').read(), policy=email.policy.default)
assert part.get_content_type() == 'multipart/mixed', part.get_content_type()
text = next(part.iter_parts())
assert 'The text of the message.' in text.get_content(), text.get_content()
files = list(part.iter_attachments())
assert [f.get_filename() for f in files] == ['data.bin']
assert files[0].get_content() == open(sys.argv[2], 'rb').read()
print('ok')
)",
                  ShellWord(decrypted) + " " + ShellWord(expected), &status);
    EXPECT_EQ(said, "ok\n");
    unlink(output.data);
}

// Runs the plain-text commands for signing, encrypting and both, and opens each result with the
// decrypt helper. The last part gives a recipient without a key and expects a clean failure.
TEST_F(CryptCommand, PlainBodiesOpenWithTheDecryptHelperAndAMissingKeyFails)
{
    std::string text = "A plain message.\nSecond line.\n";
    StringListC two;
    two.Append(StringC("ann@example.org"));
    two.Append(StringC("bcc@example.org"));
    struct CaseC {
        bool sign;
        bool encrypt;
        // The mode argument for qrvdecrypt: "a" for the case that is only signed, "d" for both
        // cases that are encrypted.
        const char* helperMode;
    };
    for (const CaseC& k :
         {CaseC{true, false, "a"}, CaseC{false, true, "d"}, CaseC{true, true, "d"}}) {
        std::string name = std::string(k.sign ? "sign" : "") + (k.encrypt ? "encrypt" : "");
        std::string plain = Write("plain.txt", text);
        StringListC list;
        StringC output;
        ASSERT_TRUE(RunCryptCommand(plain.c_str(), output, list, MessageForm::Plain, k.sign,
                                    k.encrypt, two, host))
            << name << ": " << reports.AllText();
        EXPECT_EQ(list.count, 0u) << "a plain command gives no header lines";
        int status = -1;
        std::string shown = CommandOutput(std::string(QRV_HELPERS_DIR) + "/qrvdecrypt " +
                                              k.helperMode + " " + ShellWord(output.data) + " 2>&1",
                                          &status);
        EXPECT_EQ(status, 0) << name << ": " << shown;
        // The signed-only case is judged by gpg's verdict on the signature. Both encrypted cases
        // are judged by the second line of the text, which is readable only after decryption.
        const char* seen = k.encrypt ? "Second line." : "Good signature";
        EXPECT_NE(shown.find(seen), std::string::npos) << name << ": " << shown;
        if (k.encrypt) {
            std::string packets = CommandOutput("gpg --batch --list-packets " +
                                                ShellWord(output.data) + " 2>&1");
            size_t first = packets.find("keyid 0000000000000000");
            EXPECT_NE(first, std::string::npos) << packets;
            // The search resumes one character after the first hit, so it succeeds only if a
            // second packet also withholds its key id. One hit would mean that just one of the two
            // recipients is hidden.
            EXPECT_NE(packets.find("keyid 0000000000000000", first + 1), std::string::npos)
                << "both recipients, neither named: " << packets;
        }
        unlink(output.data);
    }

    // A recipient without a key: gpg refuses, nothing is left to send.
    StringListC unknown;
    unknown.Append(StringC("nokey@example.org"));
    StringListC list;
    StringC output;
    std::string plain = Write("plain.txt", text);
    EXPECT_FALSE(RunCryptCommand(plain.c_str(), output, list, MessageForm::Mime, false, true,
                                 unknown, host));
    EXPECT_EQ(output.length, 0u);
    // The failed run must remove its own output and header files, since the caller gets no name by
    // which to delete them.
    EXPECT_EQ(Leftovers(), std::vector<std::string>{});
    EXPECT_EQ(Read(plain), text) << "the body file is the caller's";
}

// Puts small shell commands in place of the signing and encryption commands, and checks for each
// row the output file, the content lines, the report and the files left behind.
TEST_F(CryptCommand, CommandRules)
{
    // Stand-ins: the first argument is the output file.
    std::string probe = Write("probe.sh", "stat -c '%a %s' \"$1.head\" > \"$1\"\n");
    // Drops the output name and writes each remaining argument in brackets on its own line, so an
    // address split or altered by the shell shows up at once.
    std::string words = Write("words.sh",
                              "out=$1; shift; for w; do echo \"[$w]\"; done > \"$out\"\n");
    // Header lines for the message go into the file named like the output with ".head" added; the
    // body goes into the output itself.
    std::string lines = Write(
        "lines.sh", "echo body > \"$1\"\n"
                    "printf 'Content-Type: multipart/x-new; boundary=\"b\"\\n' > \"$1.head\"\n");
    std::string silent = Write("silent.sh", "echo body > \"$1\"\n");
    struct CaseC {
        const char* name;
        std::string command;
        // Selects the encryption command with the recipients added as arguments; otherwise the
        // signing command runs.
        bool encrypt;
        bool ok;
        std::string output;       // what the output file holds
        std::string contentType;  // the Content-Type line afterwards
        std::string report;
    };
    const std::string oldType = "Content-Type: text/plain; charset=us-ascii\n";
    // In each command %o stands for the output file. The addresses are not written in any command:
    // in the second row they come out because RunCryptCommand appends them when encrypting. A
    // command that fails gives no report of its own, while one that succeeds without output does.
    const CaseC cases[] = {
        {"head file made empty and private first", "sh " + ShellWord(probe) + " %o", false, true,
         "600 0\n", oldType, ""},
        {"recipients one word each", "sh " + ShellWord(words) + " %o", true, true,
         "[o'hara@example.org]\n[x;touch${IFS}pwned@example.org]\n", oldType, ""},
        {"content lines replace all old ones", "sh " + ShellWord(lines) + " %o", false, true,
         "body\n", "Content-Type: multipart/x-new; boundary=\"b\"\n", ""},
        {"no content lines keep the old ones", "sh " + ShellWord(silent) + " %o", false, true,
         "body\n", oldType, ""},
        {"failing command", "false %o", false, false, "", oldType, ""},
        {"no output", "true %o", false, false, "", oldType,
         "The signing/encryption command produced no output."},
    };
    Write("body", "text\n");
    StringListC addresses;
    addresses.Append(StringC("o'hara@example.org"));
    // If this reached the shell unquoted, the semicolon would end the command and a touch would
    // run, with ${IFS} standing in for the blank.
    addresses.Append(StringC("x;touch${IFS}pwned@example.org"));
    for (const CaseC& k : cases) {
        // Both settings get the same command, so a row works whichever of the two its encrypt flag
        // selects.
        settings.digitalSignMimeCommand = k.command.c_str();
        settings.encryptMimeCommand = k.command.c_str();
        // The header list is rebuilt for each row because a successful command may have replaced
        // its lines.
        StringListC list;
        AddHeaderLine(StringC(oldType.c_str()), list, false);
        AddHeaderLine(StringC("Content-Transfer-Encoding: 7bit\n"), list, false);
        reports.Clear();
        StringC output;
        bool ok = RunCryptCommand(Path("body").c_str(), output, list, MessageForm::Mime, !k.encrypt,
                                  k.encrypt, addresses, host);
        EXPECT_EQ(ok, k.ok) << k.name << ": " << reports.AllText();
        // On failure there is no output name to read, so an empty text stands in for it.
        EXPECT_EQ(ok ? Read(output.data) : "", k.output) << k.name;
        std::string type;
        int encodingLines = 0;
        for (unsigned i = 0; i < list.count; ++i) {
            if (HeaderLineIs(*list[i], "Content-Type"))
                type = Text(*list[i]);
            encodingLines += HeaderLineIs(*list[i], "Content-Transfer-Encoding") ? 1 : 0;
        }
        EXPECT_EQ(type, k.contentType) << k.name;
        // Content lines are replaced as a group: when the command brings its own Content-Type, the
        // old transfer encoding goes too, giving 0; when the old type stays, the encoding stays
        // with it, giving 1.
        EXPECT_EQ(encodingLines, k.contentType == oldType ? 1 : 0) << k.name;
        EXPECT_EQ(reports.AllText(), k.report) << k.name;
        if (ok)
            unlink(output.data);
        else
            EXPECT_EQ(output.length, 0u) << k.name;
        EXPECT_EQ(Leftovers(), std::vector<std::string>{}) << k.name;
    }
    // The name is relative because a touch run by the shell would create the file in the current
    // directory.
    EXPECT_NE(access("pwned@example.org", F_OK), 0);
}

}  // namespace
