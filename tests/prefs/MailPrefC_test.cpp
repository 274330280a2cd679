// The mail sending preferences: the words of the encodings, types and Fcc
// setting as read and written back, the Fcc folder's default, and the
// transport command keeping its options.
#include <gtest/gtest.h>

#include "content/MimeCodes.h"
#include "prefs/MailPrefC.h"
#include "tests/support/PrefFileTest.h"

#include <utility>

namespace {

// Gives these tests a suite name of their own over the shared fixture with its resource database,
// directory and resource file.
class MailPrefTest : public PrefFileTest {};

// A resource value, the code it gives and the word written back for it.
struct WordCase {
    const char* resource;
    const char* value;
    int code;
    const char* written;
};

// A name without a branch of its own gives outgoingTextType, so a new resource in the table needs
// a branch here or its case would compare the wrong setting.
int CodeOf(const MailPrefC& prefs, const std::string& resource)
{
    if (resource == "fccType")
        return prefs.fccType;
    if (resource == "composeBodyEncoding")
        return prefs.composeBodyEncoding;
    if (resource == "composeHeaderEncoding")
        return prefs.composeHeaderEncoding;
    if (resource == "outgoingMailType")
        return prefs.outgoingMailType;
    return prefs.outgoingTextType;
}

}  // namespace

TEST_F(MailPrefTest, WordsAreReadAndWrittenBack)
{
    // Words are read in either case and written back in one spelling, so NONE returns as None. An
    // unknown word is not kept: daily gives FCC_NONE and is written as None, and 8bit without its
    // hyphen gives quoted-printable.
    const WordCase cases[] = {
        {"fccType", "NONE", FCC_NONE, "None"},
        {"fccType", "folder", FCC_FOLDER, "Folder"},
        {"fccType", "Address", FCC_BY_ADDRESS, "Address"},
        {"fccType", "day", FCC_BY_DAY, "Day"},
        {"fccType", "daily", FCC_NONE, "None"},
        {"composeBodyEncoding", "8-BIT", ENC_8BIT, "8-bit"},
        {"composeBodyEncoding", "8bit", ENC_QUOTED_PRINTABLE, "quoted-printable"},
        {"composeHeaderEncoding", "quoted", ENC_QUOTED_PRINTABLE, "Q"},
        {"composeHeaderEncoding", "b", ENC_BASE64, "B"},
        {"composeHeaderEncoding", "none", ENC_NONE, "None"},
        {"composeHeaderEncoding", "", ENC_NONE, "None"},
        {"outgoingMailType", "text/plain", OUTGOING_PLAIN, "Plain"},
        {"outgoingMailType", "Mime", OUTGOING_MIME, "Mime"},
        {"outgoingMailType", "multipart", OUTGOING_MIME, "Mime"},
        {"outgoingMailType", "ALTERNATIVE", OUTGOING_ALTERNATIVE, "Alternative"},
        {"outgoingTextType", "PLAIN", CT_TEXT_PLAIN, "Plain"},
        {"outgoingTextType", "richtext", CT_TEXT_ENRICHED, "Enriched"},
    };
    for (const WordCase& c : cases) {
        SCOPED_TRACE(std::string(c.resource) + " " + c.value);
        host.Empty();
        // The one resource in the database, so the code read comes from this word and not from
        // another setting.
        host.Put(c.resource, c.value);
        MailPrefC prefs;
        EXPECT_EQ(CodeOf(prefs, c.resource), c.code);
        // Writes to the resource database, where host.Value can read the word back without going
        // through the file.
        ASSERT_TRUE(prefs.WriteDatabase());
        EXPECT_EQ(host.Value(c.resource), c.written);
    }
}

TEST_F(MailPrefTest, FccTypeFallsBackOnCopyOutgoing)
{
    // With copyOutgoing on, an unknown fccType such as weekly gives FCC_FOLDER, but a valid None
    // wins over copyOutgoing.
    const std::pair<const char*, int> cases[] = {
        {"", FCC_FOLDER}, {"weekly", FCC_FOLDER}, {"None", FCC_NONE}};
    for (const auto& [type, code] : cases) {
        host.Empty();
        host.Put("copyOutgoing", "True");
        if (*type)
            host.Put("fccType", type);
        EXPECT_EQ(MailPrefC().fccType, code) << type;
    }
    // Removes copyOutgoing too, which the loop left set to True.
    host.Empty();
    EXPECT_EQ(MailPrefC().fccType, FCC_NONE) << "no resources: no copy";
}

TEST_F(MailPrefTest, OutgoingFileIsOnlyTheDefaultOfTheFccFolder)
{
    // The leading + stands for the folder directory, so +copies expands to Mail/copies under the
    // test's directory. The unexpanded form is the one kept and written.
    host.Put("outgoingFile", "+copies");
    MailPrefC prefs;
    EXPECT_EQ(Str(prefs.FccFolder()), "+copies");
    EXPECT_EQ(Str(prefs.ExpandedFccFolder()), dir + "/Mail/copies");
    EXPECT_EQ(Str(prefs.FccFolderDir()), dir + "/Mail");
    EXPECT_EQ(Str(prefs.ExpandedDeadLetterFile()), dir + "/Mail/dead.letter");
    ASSERT_TRUE(prefs.WriteFile());
    std::string file = Read(rc);
    // The value moves to fccFolder in the file, and the old resource name is not written again.
    EXPECT_NE(file.find("Quorvel*fccFolder:\t+copies\n"), std::string::npos);
    EXPECT_EQ(file.find("outgoingFile"), std::string::npos);
}

// The options survive a change through the dialog as well as the start.
TEST_F(MailPrefTest, TransportCommandKeepsItsOptions)
{
    host.Put("sendmailCmd", "/usr/sbin/sendmail -f bob@example.org");
    MailPrefC prefs;
    EXPECT_EQ(Str(prefs.ExpandedSendmailCmd()), "/usr/sbin/sendmail -f bob@example.org");
    prefs.SetSendmailCmd("$HOME/bin/msmtp -a work");
    EXPECT_EQ(Str(prefs.SendmailCmd()), "$HOME/bin/msmtp -a work");
    // Only the expanded form has HOME replaced, here by the test's directory. The command as typed
    // is what SendmailCmd returns and what the file receives, so it still follows HOME at a later
    // start.
    EXPECT_EQ(Str(prefs.ExpandedSendmailCmd()), dir + "/bin/msmtp -a work");
    ASSERT_TRUE(prefs.WriteFile());
    EXPECT_NE(Read(rc).find("Quorvel*sendmailCmd:\t$HOME/bin/msmtp -a work\n"), std::string::npos);
}

TEST_F(MailPrefTest, ConfirmationAddressesHoldNoDuplicates)
{
    // Commas, blanks and tabs all separate addresses. The repeated one keeps its first place, and
    // the list is written back with tabs.
    host.Put("confirmMailTo", "all@example.org, boss@example.org\tall@example.org");
    MailPrefC prefs;
    EXPECT_EQ(Join(prefs.confirmMailTo), "all@example.org,boss@example.org");
    // The switch is on although no resource sets it.
    EXPECT_TRUE(prefs.confirmMailToEnabled);
    ASSERT_TRUE(prefs.WriteDatabase());
    EXPECT_EQ(host.Value("confirmMailTo"), "all@example.org\tboss@example.org");
}
