// The file of the certificates the user trusts: read and written only when
// it is the user's own and no one else may change it.
#include "mailstore/TrustedCertificates.h"

#include "tests/mailstore/StoreFiles.h"
#include "tests/support/CapturingReporter.h"

#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class TrustedCertificatesTest : public StoreFiles {
protected:
    void SetUp() override
    {
        StoreFiles::SetUp();
        setenv("QUORVELRC", Path("quorvelrc").c_str(), 1);
        trustFile = Path(".quorvel-certificates");
        ASSERT_EQ(Str(TrustedCertificatesFileName()), trustFile);
    }

    std::string trustFile;
};

const char oldLine[] = "imap.example.org AA:BB\n";

// As ssh takes its files: a symbolic link, a file its group or everyone
// may write, or another user's is refused, by its name and with what is
// wrong with it.  No fingerprint in it is trusted, and nothing is written
// to it or through it.
TEST_F(TrustedCertificatesTest, FilesOthersCouldChangeAreRefused)
{
    const struct {
        const char* what;
        mode_t mode;
        bool link;
        bool otherOwner;
        const char* problem;  // null: the file is used
    } cases[] = {
        {"mode 0600", 0600, false, false, nullptr},
        {"mode 0644", 0644, false, false, nullptr},
        {"mode 0666", 0666, false, false, "everyone can write it (mode 0666)"},
        {"mode 0620", 0620, false, false, "its group can write it (mode 0620)"},
        {"a symbolic link", 0600, true, false, "it is a symbolic link"},
        {"another user's", 0644, false, true, "it belongs to another user"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        unlink(trustFile.c_str());
        std::string real = c.link ? Path("elsewhere") : trustFile;
        Write(c.link ? "elsewhere" : ".quorvel-certificates", oldLine);
        ASSERT_EQ(chmod(real.c_str(), c.mode), 0);
        if (c.link) {
            ASSERT_EQ(symlink(real.c_str(), trustFile.c_str()), 0);
        }
        if (c.otherOwner) {
            struct passwd* nobody = getpwnam("nobody");
            if (geteuid() != 0 || !nobody)
                continue;
            ASSERT_EQ(chown(real.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
        }
        CapturingReporter reports;
        StringC fingerprint;
        bool read = TrustedFingerprint("imap.example.org", fingerprint);
        bool trusted = TrustCertificate("other.example.org", "CC:DD");
        struct stat status;
        ASSERT_EQ(lstat(trustFile.c_str(), &status), 0);
        EXPECT_EQ(S_ISLNK(status.st_mode), c.link);
        if (!c.problem) {
            EXPECT_TRUE(read);
            EXPECT_EQ(Str(fingerprint), "AA:BB");
            EXPECT_TRUE(trusted);
            EXPECT_EQ(Read(trustFile), std::string(oldLine) + "other.example.org CC:DD\n");
            EXPECT_EQ(reports.AllText(), "");
            continue;
        }
        EXPECT_FALSE(read);
        EXPECT_EQ(Str(fingerprint), "");
        EXPECT_FALSE(trusted);
        EXPECT_EQ(Read(real), oldLine);
        ASSERT_EQ(reports.Entries().size(), 2u) << reports.AllText();
        const std::string said = "The file of trusted server certificates\n\"" + trustFile +
                                 "\"\nis not used: " + c.problem + ".\n";
        for (const auto& entry : reports.Entries()) {
            EXPECT_EQ(entry.type, ERROR_MESSAGE);
            EXPECT_EQ(entry.text.rfind(said, 0), 0u) << entry.text;
        }
    }
}

// A file made new is the user's alone.
TEST_F(TrustedCertificatesTest, MadeForTheUserAlone)
{
    StringC fingerprint;
    EXPECT_TRUE(TrustedFingerprint("imap.example.org", fingerprint));
    EXPECT_EQ(Str(fingerprint), "");
    ASSERT_TRUE(TrustCertificate("imap.example.org", "AA:BB"));
    ASSERT_TRUE(TrustCertificate("imap.example.org", "EE:FF"));
    EXPECT_EQ(Read(trustFile), "imap.example.org EE:FF\n");
    struct stat status;
    ASSERT_EQ(stat(trustFile.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0600u);
}

}  // namespace
