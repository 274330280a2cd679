// What the searches of a local folder read, through the running
// application: the same answer at every search of unchanged messages whose
// multipart misses its closing boundary, the decoded text of an enclosed
// message, a body in UTF-16, and letters of every script compared without
// regard to case when "Match case" is off.
#include "tests/support/RecorderAppTest.h"

#include "app/BodyTermC.h"
#include "app/MsgFindWinC.h"
#include "app/MsgItemC.h"
#include "app/MsgTermC.h"
#include "tests/support/Screenshot.h"

#include <Xm/ToggleB.h>

#include <string>
#include <vector>

namespace {

// One message of the spool: its number's From line, its header lines after
// a Message-Id, an empty line and its body.
std::string Message(int n, const std::string& headers, const std::string& body)
{
    return "From sender@example.org Mon Dec 14 10:00:0" + std::to_string(n % 10) +
           " 2026\nMessage-Id: <s" + std::to_string(n) + "@example.org>\n" + headers + "\n" +
           body + "\n";
}

const std::string latin1Head = "Content-Type: text/plain; charset=iso-8859-1\n"
                               "Content-Transfer-Encoding: quoted-printable\n";
const std::string latin1Text = latin1Head + "\ncaf=E9 =3D na=EFve\n";

class SearchTextsTest : public RecorderAppTest {
protected:
    void Find(const std::string& pattern, bool head, bool body, bool matchCase)
    {
        if (!finder) {
            finder = new MsgFindWinC(app->MainWin()->Shell());
            finder->Show();
            Settle();
        }
        XmTextFieldSetString(finder->PatternTF(), const_cast<char*>(pattern.c_str()));
        XmToggleButtonSetState(finder->HeadTB(), head, True);
        XmToggleButtonSetState(finder->BodyTB(), body, True);
        XmToggleButtonSetState(finder->CaseTB(), matchCase, True);
        finder->DoFindAll();
    }

    // The messages a term of the complex search holds for.
    std::vector<int> Holding(ExpTermC&& term) const
    {
        std::vector<int> numbers;
        for (unsigned i = 0; i < app->InBox()->MsgCount(); ++i) {
            MsgC* message = app->InBox()->MsgAt(i);
            if (term.Matches(message->Item()))
                numbers.push_back(message->Number());
        }
        return numbers;
    }

    std::vector<int> All() const
    {
        std::vector<int> numbers;
        for (unsigned n = 1; n <= app->InBox()->MsgCount(); ++n)
            numbers.push_back(static_cast<int>(n));
        return numbers;
    }

    MsgFindWinC* finder = nullptr;
};

// Multiparts that miss their closing boundary, alone, around a closed one
// and with the text as their second part, beside a sound one: the text of
// each is found at every search, not only at the first.
TEST_F(SearchTextsTest, EverySearchOfUnchangedMessagesGivesTheSameAnswer)
{
    const std::string mixed = "MIME-Version: 1.0\nContent-Type: multipart/mixed; boundary=out\n";
    std::string spool =
        Message(1, "Subject: unclosed\n" + mixed, "--out\n" + latin1Text) +
        Message(2, "Subject: nested\n" + mixed,
                "--out\nContent-Type: multipart/alternative; boundary=in\n\n--in\n" + latin1Text +
                    "--in--\n") +
        Message(3, "Subject: second\n" + mixed,
                "--out\nContent-Type: application/octet-stream\n\nAAAA\n--out\n" + latin1Text) +
        Message(4, "Subject: closed\n" + mixed, "--out\n" + latin1Text + "--out--\n");
    StartOn(spool);
    ASSERT_EQ(app->InBox()->MsgCount(), 4u);
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE("search " + std::to_string(round));
        EXPECT_EQ(Holding(BodyTermC("na\xc3\xafve")), All());
        EXPECT_EQ(Holding(MsgTermC("caf\xc3\xa9 = ")), All());
        Find("NA\xc3\xafVE", false, true, false);
        EXPECT_EQ(Selected(), All());
    }
}

// The text of an enclosed message is searched as the reading window shows
// it, whether the message is the whole body or a part of a multipart, and
// so is a body in UTF-16.
TEST_F(SearchTextsTest, ABodySearchReadsEnclosedAndUtf16TextsDecoded)
{
    const std::string enclosed = "From: inner@example.org\nSubject: inner\nMIME-Version: 1.0\n"
                                 "Content-Type: text/plain; charset=utf-8\n"
                                 "Content-Transfer-Encoding: base64\n\n"
                                 "SGVyemxpY2hlIEdyw7zDn2UgYXVzIEvDtmxuLgo=\n";
    std::string spool =
        Message(1, "Subject: forwarded\nMIME-Version: 1.0\nContent-Type: message/rfc822\n",
                enclosed) +
        Message(2, "Subject: attached\nMIME-Version: 1.0\n"
                   "Content-Type: multipart/mixed; boundary=b\n",
                "--b\nContent-Type: text/plain\n\nsee below\n--b\nContent-Type: message/rfc822\n\n" +
                    enclosed + "--b--\n") +
        Message(3, "Subject: utf-16\nMIME-Version: 1.0\n"
                   "Content-Type: text/plain; charset=utf-16\n"
                   "Content-Transfer-Encoding: base64\n",
                "//5WAGkAZQBsAGUAIABHAHIA/ADfAGUAIABhAHUAcwAgAFoA/AByAGkAYwBoAC4ACgA=\n") +
        Message(4, "Subject: nothing\n", "Nothing here.\n");
    StartOn(spool);
    ASSERT_EQ(app->InBox()->MsgCount(), 4u);
    const std::vector<int> found = {1, 2, 3};
    EXPECT_EQ(Holding(BodyTermC("Gr\xc3\xbc\xc3\x9f" "e")), found);
    Find("Gr\xc3\xbc\xc3\x9f" "e", false, true, true);
    EXPECT_EQ(Selected(), found);
    EXPECT_EQ(Holding(BodyTermC("K\xc3\xb6ln")), (std::vector<int>{1, 2}));
    EXPECT_EQ(Holding(BodyTermC("Z\xc3\xbcrich")), std::vector<int>{3});
}

// Find with "Match case" off over encoded words in UTF-8 and Latin-1,
// quoted-printable Latin-1 and base64 UTF-8 bodies, Greek and ß: upper,
// mixed and lower case find exactly the messages that hold the word in any
// case; with "Match case" on only the form as written is found.
TEST_F(SearchTextsTest, FindWithoutMatchCaseIgnoresTheCaseOfEveryLetter)
{
    std::string spool =
        Message(1, "From: =?utf-8?q?Hans_M=C3=BCller?= <hm@example.org>\nSubject: one\n",
                "Plain text.\n") +
        Message(2, "From: =?iso-8859-1?q?Eva_M=FCller?= <em@example.org>\nSubject: two\n",
                "Plain text.\n") +
        Message(3, "Subject: three\nMIME-Version: 1.0\n" + latin1Head,
                "Gr=FC=DFe von Zo=EB aus der Stra=DFe\n") +
        Message(4, "Subject: four\nMIME-Version: 1.0\n"
                   "Content-Type: text/plain; charset=utf-8\nContent-Transfer-Encoding: base64\n",
                "RGFzIM+JzrzOrc6zzrEgZGVzIFdlaXNlbjogz4POv8+Gz4zPgi4K\n") +
        Message(5, "Subject: GR\xc3\x9cSSE\n", "VIELE GR\xc3\x9cSSE\n");
    StartOn(spool);
    ASSERT_EQ(app->InBox()->MsgCount(), 5u);
    const struct {
        const char* pattern;
        bool matchCase;
        std::vector<int> found;
    } cases[] = {
        {"M\xc3\x9cLLER", false, {1, 2}},  // MÜLLER
        {"M\xc3\xbcLLER", false, {1, 2}},  // MüLLER
        {"m\xc3\xbcller", false, {1, 2}},
        {"M\xc3\xbcller", true, {1, 2}},
        {"M\xc3\x9cLLER", true, {}},
        {"ZO\xc3\x8b", false, {3}},  // ZOË
        {"zo\xc3\xab", false, {3}},
        {"ZO\xc3\x8b", true, {}},
        {"GR\xc3\x9c\xc3\x9f" "E", false, {3}},  // GRÜßE
        {"gr\xc3\xbc\xc3\x9f" "e", false, {3}},
        {"STRA\xe1\xba\x9e" "E", false, {3}},  // STRAẞE
        {"GR\xc3\xbcSSE", false, {5}},  // GRüSSE: ß is not SS
        {"GR\xc3\x9cSSE", true, {5}},
        {"\xce\xa9\xce\x9c\xce\x88\xce\x93\xce\x91", false, {4}},  // ΩΜΈΓΑ
        {"\xce\xa3\xce\x9f\xce\xa6\xce\x8c\xce\xa3", false, {4}},  // ΣΟΦΌΣ, a final ς
        {"\xce\xa9\xce\x9c\xce\x88\xce\x93\xce\x91", true, {}},
        {"\xcf\x89\xce\xbc\xce\xad\xce\xb3\xce\xb1", true, {4}},  // ωμέγα as written
    };
    for (const auto& entry : cases) {
        Find(entry.pattern, true, true, entry.matchCase);
        EXPECT_EQ(Selected(), entry.found)
            << entry.pattern << (entry.matchCase ? " with" : " without") << " case";
    }
    Find("M\xc3\x9cLLER", true, true, false);
    SaveScreenshot("msg-find-win-folded");
}

}  // namespace
