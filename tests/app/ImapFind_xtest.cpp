// The searches of an IMAP folder against a private Dovecot, in the running
// application: the find dialog's server search of the body (a pattern with
// a blank, one with non-ASCII text), its local header search, the complex
// IMAP dialog's criteria and their refusals, and a folder change that forces a new
// search.
#include "tests/support/RecorderAppTest.h"

#include "app/ComplexImapFindWinC.h"
#include "app/MainWinC.h"
#include "app/MainWinP.h"
#include "app/MsgFindWinC.h"
#include "app/MsgItemC.h"
#include "mailstore/FolderPrefC.h"
#include "prefs/GeneralPrefC.h"
#include "mailstore/ImapFolderC.h"
#include "tests/mailstore/ImapPeers.h"
#include "tests/support/Screenshot.h"

#include <Xm/ToggleB.h>

namespace {

// Builds one message in mbox form. The leading "From " line starts it and the blank line at the
// end parts it from the next, so several results can be joined into one inbox. The body is
// declared 8bit, so its UTF-8 bytes stand there unencoded.
std::string Mail(const std::string& from, const std::string& subject, const std::string& body)
{
    return "From x@example.org Mon Dec 14 10:00:00 2026\nFrom: " + from + "\nSubject: " + subject +
           "\nMIME-Version: 1.0\nContent-Type: text/plain; charset=utf-8\n"
           "Content-Transfer-Encoding: 8bit\n\n" +
           body + "\n\n";
}

class ImapFindTest : public RecorderAppTest {
protected:
    // One server serves the whole suite. A test that added or removed messages would shift the
    // numbers the other tests expect.
    static DovecotPeer* dovecot;

    static void SetUpTestSuite()
    {
        dovecot = new DovecotPeer;
        // The order here gives the messages the numbers 1 to 3. The third has two blanks between
        // "alpha" and "one", so "alpha one" finds only the first while "alpha" finds both. The
        // literal is split before the "e" because that is a hex digit and would be read into the
        // \x9f escape.
        std::string inbox = Mail("ann@a.org", "first", "alpha one") +
                            Mail("bob@b.org", "second",
                                 "beta two Gr\xc3\xbc\xc3\x9f"
                                 "e") +
                            Mail("Ann <ann@a.org>", "third", "alpha  one, beta");
        ASSERT_TRUE(dovecot->Start({{"testuser", "secret"}}, inbox)) << dovecot->Log();
    }
    static void TearDownTestSuite()
    {
        delete dovecot;
        dovecot = nullptr;
    }

    void SetUp() override
    {
        RecorderAppTest::SetUp();
        Start(2);
        asker = std::make_unique<TestAsker>();
        asker->logins = {{"testuser", "secret"}};
        GeneralPrefs().usingImap = true;
        std::string name = "{" + dovecot->address + "}INBOX";
        folder = FolderPrefs().GetFolder(name.c_str(), false);
        ASSERT_NE(folder, nullptr) << ::testing::PrintToString(reports) << dovecot->Log();
        ASSERT_TRUE(folder->IsImap());
        app->MainWin()->AddFolder(folder);
        ShowImap();
    }
    void TearDown() override
    {
        asker.reset();
        RecorderAppTest::TearDown();
    }

    void ShowImap()
    {
        app->InBox()->Deactivate();
        folder->Activate();
        app->MainWin()->ShowFolder(folder);
        Settle();
    }

    // The rows of the IMAP folder's messages become the selection.
    void SelectRows(const std::vector<int>& numbers)
    {
        VItemListC rows;
        // Message numbers count from 1 as in IMAP, MsgAt from 0: number 3 is MsgAt(2).
        for (int n : numbers)
            rows.Add(folder->MsgAt(static_cast<unsigned>(n - 1))->Item());
        app->MainWin()->MsgVBox()->SelectItemsOnly(rows);
    }

    void ShowLocal()
    {
        folder->Deactivate();
        app->MainWin()->ShowInBox();
        Settle();
    }

    static std::string Info(VekShellC* dialog)
    {
        // Motif returns an allocated copy, which has to be released with XtFree once the
        // std::string holds the text.
        char* text = XmTextFieldGetString(dialog->InfoMsg());
        std::string result = text ? text : "";
        XtFree(text);
        return result;
    }

    std::unique_ptr<TestAsker> asker;
    // Belongs to the folder preferences it came from; the fixture never deletes it.
    FolderC* folder = nullptr;
};

DovecotPeer* ImapFindTest::dovecot = nullptr;

TEST_F(ImapFindTest, TheFindDialogSearchesBodiesOnTheServer)
{
    auto* win = new MsgFindWinC(app->MainWin()->Shell());
    win->Show();
    Settle();
    EXPECT_TRUE(win->ImapMode());
    EXPECT_FALSE(XtIsManaged(win->CaseTB()));
    struct {
        std::string pattern;
        bool head;
        std::vector<int> found;
    } cases[] = {
        {"alpha one", false, {1}},  // one literal, blank and all
        {"Gr\xc3\xbc\xc3\x9f"
         "e",
         false,
         {2}},
        {"ALPHA", false, {1, 3}},  // the server ignores case
        {"third", true, {3}},      // headers held here
        {"second", false, {}},     // a subject, not a body
    };
    for (const auto& entry : cases) {
        XmTextFieldSetString(win->PatternTF(), const_cast<char*>(entry.pattern.c_str()));
        // The last argument makes the toggles run their callbacks, as a click would. The two are
        // set to opposite values, so each case searches either headers or bodies.
        XmToggleButtonSetState(win->HeadTB(), entry.head, True);
        XmToggleButtonSetState(win->BodyTB(), !entry.head, True);
        win->DoFindAll();
        // The whole selection is compared, so the last case also shows that the row found by the
        // case before it is dropped.
        EXPECT_EQ(Selected(), entry.found) << entry.pattern;
        EXPECT_TRUE(reports.empty()) << reports[0];
    }
    // This is the outcome of the last case, which finds nothing; a case added after it may change
    // the text.
    EXPECT_EQ(Info(win), "No match");
    SaveScreenshot("msg-find-win-imap");

    // Back in a local folder the case toggle returns.
    ShowLocal();
    // This window is not in the main window's findWin slot, so the test has to tell it of the new
    // folder itself.
    win->FolderChanged();
    EXPECT_FALSE(win->ImapMode());
    EXPECT_TRUE(XtIsManaged(win->CaseTB()));
}

TEST_F(ImapFindTest, ComplexCriteriaAreBuiltAsLiteralsAndRefusedWhenUnusable)
{
    ComplexImapFindWinC win(app->MainWin()->Shell());
    auto fill = [&](int row, const char* text) {
        // Only the text is set here. The row's toggle is expected to follow, on for "ann, bob" and
        // off for an empty text.
        XmTextFieldSetString(win.TextField(row), const_cast<char*>(text));
    };
    enum { FROM = 3, SUBJECT = 4, BEFORE = 7 };
    fill(FROM, "ann, bob");
    EXPECT_TRUE(XmToggleButtonGetState(win.TextToggle(FROM)));
    XmToggleButtonSetState(win.FlagToggle(1, false), True, True);
    StringC criteria;
    ASSERT_TRUE(win.BuildCriteria(criteria));
    // The comma splits the text into two keys, and IMAP wants all keys of a search to match. The
    // blank after the comma is kept, so " bob" is announced with four bytes.
    EXPECT_EQ(std::string(criteria.data), "FROM {3}\r\nann FROM {4}\r\n bob SEEN ");

    // Setting one of a pair unsets the other.
    XmToggleButtonSetState(win.FlagToggle(1, true), True, True);
    EXPECT_FALSE(XmToggleButtonGetState(win.FlagToggle(1, false)));
    fill(FROM, "a\\,b,,c");
    ASSERT_TRUE(win.BuildCriteria(criteria));
    // The backslash keeps the first comma as text, giving the three bytes "a,b". The empty part
    // between the next two commas yields no key.
    EXPECT_EQ(std::string(criteria.data), "FROM {3}\r\na,b FROM {1}\r\nc UNSEEN ");

    fill(FROM, "");
    EXPECT_FALSE(XmToggleButtonGetState(win.TextToggle(FROM)));
    fill(BEFORE, "14-dec-2026");
    ASSERT_TRUE(win.BuildCriteria(criteria));
    // The date goes bare, as typed, not as a literal. UNSEEN is still set from the step before and
    // follows the text rows.
    EXPECT_EQ(std::string(criteria.data), "BEFORE 14-dec-2026 UNSEEN ");

    // Blanks alone are no search text. A date row takes a single date with dashes; a comma does
    // not split it into two keys as it does in the FROM row.
    struct {
        int row;
        const char* text;
        const char* reason;
    } refused[] = {
        {SUBJECT, "  \t", "Please enter a search string."},
        {BEFORE, "14 Dec 2026", "Please enter the date as day-month-year, such as 14-Dec-2026."},
        {BEFORE, "14-Dec-2026,15-Dec-2026",
         "Please enter the date as day-month-year, such as 14-Dec-2026."},
    };
    for (const auto& entry : refused) {
        reports.clear();
        win.DoClear();
        fill(entry.row, entry.text);
        // Set by hand so that the row takes part whatever its text did to the toggle; a row left
        // off would not be refused.
        XmToggleButtonSetState(win.TextToggle(entry.row), True, True);
        EXPECT_FALSE(win.BuildCriteria(criteria)) << entry.text;
        EXPECT_EQ(reports, std::vector<std::string>{entry.reason});
    }
    win.DoClear();
    for (int row = 0; row < ComplexImapFindWinC::textRows; ++row)
        EXPECT_FALSE(XmToggleButtonGetState(win.TextToggle(row)));
    // IMAP's SEARCH needs at least one key, so a dialog with nothing set asks for ALL.
    ASSERT_TRUE(win.BuildCriteria(criteria));
    EXPECT_EQ(std::string(criteria.data), "ALL");
}

TEST_F(ImapFindTest, ComplexSearchSelectsTheServersAnswer)
{
    auto* find = new MsgFindWinC(app->MainWin()->Shell());
    find->DoComplex();
    ComplexImapFindWinC* win = find->ComplexImapWin();
    ASSERT_NE(win, nullptr);
    Settle();
    // Messages 1 and 3 come from ann and have "one" in their bodies; message 2 has neither word.
    XmTextFieldSetString(win->TextField(3), const_cast<char*>("ann"));
    XmTextFieldSetString(win->TextField(5), const_cast<char*>("one"));
    win->DoFindAll();
    EXPECT_EQ(Selected(), (std::vector<int>{1, 3}));
    EXPECT_EQ(Info(win), "2 items selected");
    SaveScreenshot("complex-imap-find-win");

    SelectRows({1});
    // The search goes on from the selected row: from 1 it skips message 2 and reaches 3, and the
    // next call wraps round to 1.
    win->DoFindNext();
    EXPECT_EQ(Selected(), std::vector<int>{3});
    win->DoFindNext();
    EXPECT_EQ(Selected(), std::vector<int>{1});
    EXPECT_TRUE(reports.empty()) << reports[0];
}

// A local folder's numbers: the same search in the spool finds its own
// messages, not the IMAP folder's answer.  The main window tells its find
// dialog of every folder it shows.
TEST_F(ImapFindTest, AFolderChangeForcesANewSearch)
{
    auto& slot = app->MainWin()->Priv()->findWin;
    // The main window's slot takes ownership of the dialog, and ShowLocal and ShowImap then switch
    // its mode without a call to FolderChanged here.
    slot.reset(new MsgFindWinC(app->MainWin()->Shell()));
    MsgFindWinC* win = slot.get();
    win->Show();
    XmToggleButtonSetState(win->HeadTB(), False, True);
    XmToggleButtonSetState(win->BodyTB(), True, True);
    XmTextFieldSetString(win->PatternTF(), const_cast<char*>("alpha"));
    win->DoFindAll();
    EXPECT_EQ(Selected(), (std::vector<int>{1, 3}));

    ShowLocal();
    EXPECT_FALSE(win->ImapMode());
    EXPECT_TRUE(XtIsManaged(win->CaseTB()));
    win->DoFindAll();
    EXPECT_EQ(Selected(), std::vector<int>{});
    ShowImap();
    EXPECT_TRUE(win->ImapMode());
    XmTextFieldSetString(win->PatternTF(), const_cast<char*>("two"));
    win->DoFindAll();
    EXPECT_EQ(Selected(), std::vector<int>{2});
}

}  // namespace
