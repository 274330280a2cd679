// Signature files: plain files are read, safe executable files are run and
// their output taken, and everything else gives an empty signature with a
// message.  Nothing of the file's name reaches the shell as code.
#include <gtest/gtest.h>

#include "prefs/SigPrefC.h"
#include "tests/support/CapturingReporter.h"
#include "tests/support/PrefFileTest.h"

#include <functional>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Most of the work is a table of files run through ReadSigFile: each case makes its file, reads
// it, and compares both the returned text and the single report, or the absence of one. Further
// tests take the exact wording of a failure, a program of another owner, the size limit, and the
// names and their expansion. Path is made public and Make is public because the table's functions,
// which stand outside the class, build their files through a reference to the fixture.
class SigPrefTest : public PrefFileTest {
public:
    using TempDirTest::Path;
    // A file of that mode (the umask left out).
    std::string Make(const std::string& name, const std::string& bytes, mode_t mode)
    {
        std::string path = Write(name, bytes);
        // The mode matters to the bit: under a umask of 022 a file created as 0775 would end up as
        // 0755, and the group writable case would test an acceptable program.
        chmod(path.c_str(), mode);
        return path;
    }
};

struct SigCase {
    const char* title;
    // Called only when its case is reached; the fixture comes as a parameter because a function in
    // the table has no object of its own to make files with.
    std::function<std::string(SigPrefTest&)> make;  // the file name to read
    std::string text;                               // the signature
    // Null also demands that nothing at all is reported.
    const char* message;                            // part of the one report, or null
};

}  // namespace

TEST_F(SigPrefTest, SignatureFiles)
{
    // A fallback that is not empty lets the table tell a missing file, which yields it, from a
    // refused or failing one, which yields an empty text.
    host.Put("signature", "-- fallback");
    SigPrefC prefs;
    // The doubled backslashes reach the shell's printf as \n, so the script prints the three lines
    // expected below.
    std::string script = "#!/bin/sh\nprintf 'Bob\\n--\\nbob@example.org\\n'\n";
    const SigCase cases[] = {
        {"missing file", [](SigPrefTest& t) { return t.Path("none"); }, "-- fallback", nullptr},
        {"empty name", [](SigPrefTest&) { return std::string(); }, "-- fallback", nullptr},
        {"plain file", [](SigPrefTest& t) { return t.Make("plain", "Bob\n", 0644); }, "Bob\n",
         nullptr},
        {"group writable program", [&](SigPrefTest& t) { return t.Make("g", script, 0775); }, "",
         "\"\nis executable but is group writable.\nFor security reasons"},
        {"world writable program", [&](SigPrefTest& t) { return t.Make("w", script, 0757); }, "",
         "is executable but is world writable."},
        {"safe program", [&](SigPrefTest& t) { return t.Make("run", script, 0755); },
         "Bob\n--\nbob@example.org\n", nullptr},
        {"failing program without output",
         [](SigPrefTest& t) { return t.Make("fail", "#!/bin/sh\nexit 1\n", 0700); }, "",
         "I could not execute your signature file: \"" /* name */},
        {"failing program with output",
         [](SigPrefTest& t) { return t.Make("fail2", "#!/bin/sh\necho no key\nexit 3\n", 0700); },
         "", "\"\nno key\n"},
        {"name with a blank and a semicolon",
         [&](SigPrefTest& t) { return t.Make("my sig;touch P", script, 0755); },
         "Bob\n--\nbob@example.org\n", nullptr},
        {"fifo",
         [](SigPrefTest& t) {
             // Nothing ever writes to this fifo, so a blocking open for reading would hang the
             // test. The kind of file has to be found out first.
             mkfifo(t.Path("fifo").c_str(), 0644);
             return t.Path("fifo");
         },
         "", "It is not a regular file."},
        {"directory",
         [](SigPrefTest& t) {
             mkdir(t.Path("sigdir").c_str(), 0755);
             return t.Path("sigdir");
         },
         "", "It is not a regular file."},
        {"device", [](SigPrefTest&) { return std::string("/dev/zero"); }, "",
         "It is not a regular file."},
    };
    for (const SigCase& c : cases) {
        SCOPED_TRACE(c.title);
        // Made anew for each case, so that the count of entries covers this case alone.
        CapturingReporter reporter;
        std::string name = c.make(*this);
        EXPECT_EQ(Str(prefs.ReadSigFile(name.c_str())), c.text);
        if (c.message) {
            ASSERT_EQ(reporter.Entries().size(), 1u) << reporter.AllText();
            EXPECT_NE(reporter.AllText().find(c.message), std::string::npos) << reporter.AllText();
        } else {
            EXPECT_EQ(reporter.AllText(), "");
        }
    }
    EXPECT_NE(access(Path("fail").c_str(), F_OK), -1);
    // Pasted unquoted into a shell line, the name "my sig;touch P" would create P. It is looked
    // for in the test directory and in the working directory, as the command could have run in
    // either.
    EXPECT_EQ(access(Path("P").c_str(), F_OK), -1) << "the name ran as a command";
    EXPECT_EQ(access("P", F_OK), -1) << "the name ran as a command";
}

TEST_F(SigPrefTest, ExitStatusIsNotShownAsASystemError)
{
    SigPrefC prefs;
    std::string path = Make("fail", "#!/bin/sh\nexit 2\n", 0700);
    CapturingReporter reporter;
    EXPECT_EQ(Str(prefs.ReadSigFile(path.c_str())), "");
    // The whole text is compared, because a search for a part would let an added errno description
    // through.
    EXPECT_EQ(reporter.AllText(), "I could not execute your signature file: \"" + path +
                                      "\"\nIt ended with exit status 2.");
}

TEST_F(SigPrefTest, ProgramOfAnotherOwnerIsNotRun)
{
    SigPrefC prefs;
    std::string path = "/bin/true";
    // For an ordinary user /bin/true belongs to someone else. Root may own it, so under root a
    // script is made and handed to uid 65534, which takes root's rights to do.
    if (geteuid() == 0) {
        path = Make("theirs", "#!/bin/sh\ntouch '" + Path("ran") + "'\n", 0755);
        ASSERT_EQ(chown(path.c_str(), 65534, 65534), 0);
    }
    CapturingReporter reporter;
    EXPECT_EQ(Str(prefs.ReadSigFile(path.c_str())), "");
    EXPECT_NE(reporter.AllText().find("is executable but is not owned by you."), std::string::npos);
    // This check has force only under root, where the script would have created the file.
    EXPECT_EQ(access(Path("ran").c_str(), F_OK), -1);
}

// A runaway file or program cannot fill the memory.
TEST_F(SigPrefTest, ReadingStopsAtOneMebibyte)
{
    SigPrefC prefs;
    // The 3 MiB here and the 2000000 bytes of the program below both exceed the limit of 1048576,
    // so a length equal to it proves a cut.
    std::string big = Make("big", std::string(3 * 1024 * 1024, 'x'), 0644);
    EXPECT_EQ(prefs.ReadSigFile(big.c_str()).length, SigPrefC::maxSignatureBytes);
    // tr turns the zero bytes into y, so that no zero byte in the output could end the text early.
    std::string program = Make("loud", "#!/bin/sh\nhead -c 2000000 /dev/zero | tr '\\0' y\n", 0700);
    EXPECT_EQ(prefs.ReadSigFile(program.c_str()).length, SigPrefC::maxSignatureBytes);
}

TEST_F(SigPrefTest, NamesDefaultsAndExpansion)
{
    SigPrefC prefs;
    EXPECT_EQ(Str(prefs.SignatureFile()), dir + "/.signature");
    EXPECT_EQ(Str(prefs.ExpandedInternalEnrichedSignatureFile()), dir + "/.signature");
    EXPECT_EQ(prefs.signatureType, SIG_PLAIN);
    EXPECT_EQ(Str(prefs.ExternalPlainSignature()), "") << "no file: the empty fallback";

    host.Put("signatureFile", "~/my sig");
    // The type is read in any capitals shown here, but written back as Enriched_If_Mime below.
    host.Put("signatureType", "ENRICHED_IF_MIME");
    SigPrefC named;
    EXPECT_EQ(Str(named.ExpandedSignatureFile()), dir + "/my sig") << "no cut at the blank";
    EXPECT_EQ(named.signatureType, SIG_ENRICHED_IF_MIME);
    named.SetInternalSignatureFile("$HOME/office sig");
    EXPECT_EQ(Str(named.ExpandedInternalSignatureFile()), dir + "/office sig");
    // The file is made after its name was set, so the text must be read when the signature is
    // asked for.
    Make("office sig", "Office\n", 0600);
    EXPECT_EQ(Str(named.InternalPlainSignature()), "Office\n");

    ASSERT_TRUE(named.WriteDatabase());
    EXPECT_EQ(host.Value("signatureType"), "Enriched_If_Mime");
    EXPECT_EQ(host.Value("internalSignatureFile"), "$HOME/office sig");
    EXPECT_EQ(host.Value("signature"), "(none)") << "an empty fallback is not written";
}
