// The mail sending preferences dialog on a real display over two real
// composition windows: it shows the switches of the window that opens it,
// refuses wrong values with the field named, makes a missing local Fcc
// directory and leaves IMAP names to the server, hands an Apply to every
// window, writes the record as the resource file reads back, and Done
// changes nothing.
#include <gtest/gtest.h>

#include "mailstore/MsgC.h"

#include "content/MimeCodes.h"
#include "shell/ModalQuery.h"
#include "shell/XtText.h"
#include "mailstore/StoreSettingsC.h"
#include "prefs/MailPrefC.h"
#include "prefs/SendPrefC.h"
#include "prefdialogs/MailPrefWinC.h"
#include "prefdialogs/PrefDialogsC.h"
#include "richtext/MimeRichTextC.h"
#include "tests/support/AppDefaults.h"
#include "tests/support/CapturingReporter.h"
#include "tests/support/DialogTestApp.h"
#include "tests/support/OpenWindowsTestHost.h"
#include "tests/support/PrefFileTest.h"
#include "tests/support/Screenshot.h"
#include "windows/SendWinC.h"
#include "windows/SendWinP.h"

#include <Xm/MessageB.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Texts of the queries the dialog put up. Failures to make a directory do not arrive here but at
// the reporter.
std::vector<std::string> errors;

// Returns OK without waiting, so a refusal inside Apply comes straight back to the test.
int RecordError(Widget dialog, void*)
{
    errors.push_back(ResourceText(dialog, XmNmessageString));
    return QUERY_OK;
}

// "message-type text-type check" of a window.
std::string State(SendWinC& w)
{
    // The two types are printed as their numbers: a window with the record's defaults gives "0 2
    // nocheck", plain mail with enriched text.
    return std::to_string(w.MessageType()) + " " + std::to_string(w.TextType()) +
           (w.CheckAddresses() ? " check" : " nocheck");
}

// Reads the Fcc row of the window itself, so it proves that an Apply arrived there and not just in
// the record.
std::string FccShown(SendWinC& w)
{
    StringC text;
    w.Private()->Field(HeaderRow::Fcc)->GetString(text, RichForm::Plain);
    return Str(text);
}

// Any failure of stat counts as not existing, so a path below an unreadable directory would give
// false too.
bool Exists(const std::string& path)
{
    struct stat status;
    return stat(path.c_str(), &status) == 0;
}

// The record's settings with IMAP in use and the folders in the test's
// directory.
class ImapSettingsC : public StoreSettingsC {
public:
    // SetStoreSettings runs last, as previous is the last member declared; the folders and the
    // settings below are thus in place before this object becomes the current one. Moving previous
    // up would break that.
    ImapSettingsC(StoreSettingsC& below, const std::string& folders)
        : below(below), folders(folders.c_str()), previous(SetStoreSettings(this))
    {
    }
    ~ImapSettingsC() override { SetStoreSettings(previous); }
    // Passed on to the settings below, so the records go on using the database of the test's host.
    XrmDatabase ResourceDatabase() override { return below.ResourceDatabase(); }
    StringC FolderDirectory() override { return folders; }
    bool UsingImap() override { return imap; }

    // Looked at on every UsingImap call, so a test can switch it on while the dialog is open.
    bool imap = false;

private:
    StoreSettingsC& below;
    StringC folders;
    StoreSettingsC* previous;
};

class MailPrefWinTest : public PrefFileTest {
protected:
    void SetUp() override
    {
        PrefFileTest::SetUp();
        // Temporary files that follow TMPDIR land in the test's own directory; TearDown unsets the
        // variable again.
        setenv("TMPDIR", dir.c_str(), 1);
        settings = std::make_unique<ImapSettingsC>(host, Path("Mail"));
        StartApp({}, AppDefaultLines());
        reporter = std::make_unique<CapturingReporter>();
        send = std::make_unique<SendPrefC>();
        // Set before the composition windows are made, so that none of them starts saving drafts
        // by itself during a test.
        send->composeAutoSave = false;
        record = std::make_unique<MailPrefC>();
        record->saveOnInterrupt = false;
        for (auto* w : {&first, &second}) {
            *w = std::make_unique<SendWinC>("sendWin", vekApp->AppShell());
            (*w)->Show();
            windows.sendWindows.push_back(w->get());
        }
        Settle();
        // The second window gets values that differ from the record's, while the first keeps the
        // record's. A test can then tell whether the dialog was loaded from a window or from the
        // record.
        second->SetMessageType(OUTGOING_ALTERNATIVE);
        second->SetTextType(CT_TEXT_PLAIN);
        second->SetCheckAddresses(true);
        Settle();
        // Cleared once the windows are up, so that the tests count messages of their own steps
        // only.
        errors.clear();
        SetQueryResponder(RecordError, nullptr);
    }
    void TearDown() override
    {
        SetQueryResponder(nullptr, nullptr);
        // The dialogs go before the windows they were opened over, the windows before the records
        // they were made with, and the store settings after all of these.
        dialogs.reset();
        second.reset();
        first.reset();
        record.reset();
        send.reset();
        reporter.reset();
        settings.reset();
        unsetenv("TMPDIR");
        PrefFileTest::TearDown();
    }
    // The dialog as the record's Edit shows it over w.
    MailPrefWinC& Open(Widget w)
    {
        if (!dialogs)
            dialogs = std::make_unique<PrefDialogsC>();
        record->Edit(w);
        Settle();
        return *static_cast<MailPrefWinC*>(dialogs->Dialog(PrefDialog::Mail));
    }
    static std::string Field(Widget field)
    {
        // Motif returns an allocated copy, which is released once the string has its own.
        char* value = XmTextFieldGetString(field);
        std::string text = value;
        XtFree(value);
        return text;
    }
    static void Type(Widget field, const std::string& text)
    {
        XmTextFieldSetString(field, XtText(text.c_str()));
    }
    // The last True runs the toggle's callbacks, as a click would, so the dialog can react to the
    // change.
    static void Set(Widget toggle, bool on) { XmToggleButtonSetState(toggle, on, True); }
    static bool On(Widget toggle) { return XmToggleButtonGetState(toggle); }
    static void Choose(MailPrefWinC& win, int type)
    {
        // Calling the callbacks does not move the option menu's visible choice as a real click
        // does, so the menu history is set by hand afterwards.
        XtCallCallbacks(win.FccPatternEntry(type), XmNactivateCallback, nullptr);
        XtVaSetValues(win.FccPatternMenu(), XmNmenuHistory, win.FccPatternEntry(type), nullptr);
    }

    std::unique_ptr<ImapSettingsC> settings;
    std::unique_ptr<CapturingReporter> reporter;  // over the application's
    OpenWindowsTestHostC windows;
    std::unique_ptr<SendPrefC> send;
    std::unique_ptr<MailPrefC> record;
    std::unique_ptr<SendWinC> first;
    std::unique_ptr<SendWinC> second;
    std::unique_ptr<PrefDialogsC> dialogs;
};

TEST_F(MailPrefWinTest, ShowsTheSwitchesOfTheWindowThatOpensIt)
{
    record->fccType = FCC_BY_MONTH;
    dialogs = std::make_unique<PrefDialogsC>();
    // The leading * finds the entry at any depth below the shell, whatever menus lie between.
    Widget item = XtNameToWidget(second->Shell(), "*optMailPB");
    ASSERT_NE(item, nullptr);
    XtCallCallbacks(item, XmNactivateCallback, nullptr);  // the window's Options entry
    Settle();
    MailPrefWinC& win = *static_cast<MailPrefWinC*>(dialogs->Dialog(PrefDialog::Mail));
    ASSERT_TRUE(win.IsShown());
    // Mail type, text type and address check come from the window, but the Fcc choice below comes
    // from the record, where it was set to by month.
    EXPECT_TRUE(On(win.MailTypeToggle(OUTGOING_ALTERNATIVE))) << "the window's, not plain";
    EXPECT_TRUE(On(win.TextPlainToggle()));
    EXPECT_TRUE(On(win.CheckAddressToggle()));
    EXPECT_TRUE(On(win.FccPatternToggle()));
    EXPECT_FALSE(On(win.FccFolderToggle()));
    Widget entry = nullptr;
    XtVaGetValues(win.FccPatternMenu(), XmNmenuHistory, &entry, nullptr);
    EXPECT_EQ(entry, win.FccPatternEntry(FCC_BY_MONTH));
    // The dialog must stay above the window that opened it and not above the main window.
    Widget over = nullptr;
    XtVaGetValues(win.Shell(), XmNtransientFor, &over, nullptr);
    EXPECT_EQ(over, second->Shell());
    SaveScreenshot("mailPrefWin");
    win.Hide();

    EXPECT_EQ(&Open(vekApp->AppShell()), &win) << "kept for reuse";
    EXPECT_TRUE(On(win.MailTypeToggle(OUTGOING_PLAIN))) << "the main window: the record's";
    EXPECT_FALSE(On(win.MailTypeToggle(OUTGOING_ALTERNATIVE)));
    EXPECT_TRUE(On(win.TextRichToggle()));
    EXPECT_FALSE(On(win.CheckAddressToggle()));

    // Typing a name chooses its Fcc toggle, and only that one.
    Type(win.FccFolderField(), "+sent");
    // Changing the text is enough to switch the choice: the pattern toggle, on until now, goes
    // off.
    EXPECT_TRUE(On(win.FccFolderToggle()));
    EXPECT_FALSE(On(win.FccPatternToggle()));
    Set(win.FccFolderToggle(), false);
    EXPECT_TRUE(On(win.FccFolderToggle())) << "switched off by the user: on again";
    XtCallCallbacks(win.CharsetEntry("iso-8859-5"), XmNactivateCallback, nullptr);
    EXPECT_EQ(Field(win.CharsetField()), "iso-8859-5");
}

TEST_F(MailPrefWinTest, WrongValuesAreRefusedWithTheFieldNamed)
{
    std::string file = Write("file", "x");
    std::string locked = Path("locked");
    // Mode 0500 lets the owner read and enter the directory but not write, which gives the not
    // writable message.
    mkdir(locked.c_str(), 0500);
    struct CaseC {
        const char* split;   // null: splitting off
        const char* dead;    // null: no dead-letter file
        const char* folder;  // null: no Fcc folder
        std::string pattern;
        std::string message;
        bool reportedByMakeDir;  // else by the dialog
    };
    // 10000 itself is accepted: the second case gets past the size and is refused for the next
    // field. In the last case of the list the parent is a plain file, so the failure comes from
    // making the directory.
    std::vector<CaseC> cases = {
        {"9999", "d", nullptr, "", "Minimum split size is 10000", false},
        {"10000", "", nullptr, "", "Please enter a file name for interrupted messages.", false},
        {"", "d", "", "", "Please enter a folder name.", false},
        {nullptr, "d", nullptr, "", "Please enter a directory name.", false},
        {nullptr, "d", nullptr, file, file + " exists but is not a directory.", false},
        {nullptr, "d", nullptr, file + "/sub",
         "Could not create directory: " + file + ".\nFile exists", true},
    };
    // The superuser may write anywhere.
    if (geteuid() != 0)
        cases.push_back(
            {nullptr, "d", nullptr, locked, locked + " exists but is not writable.", false});
    MailPrefWinC& win = Open(vekApp->AppShell());
    for (const CaseC& c : cases) {
        SCOPED_TRACE(c.message);
        errors.clear();
        reporter->Clear();
        Set(win.SplitToggle(), c.split != nullptr);
        // 500 is below the minimum but must not be refused, as splitting is off whenever it is
        // used.
        Type(win.SplitField(), c.split ? c.split : "500");
        Set(win.DeadToggle(), true);
        Type(win.DeadField(), c.dead);
        Type(win.FccPatternField(), c.pattern);
        // Typing a folder name also chooses the folder toggle. The other cases choose the pattern
        // explicitly, so that its directory is checked.
        if (c.folder) {
            Type(win.FccFolderField(), c.folder);
        } else {
            Set(win.FccPatternToggle(), true);
            Choose(win, FCC_BY_YEAR);
        }
        // Changed in every case, so a value stored in spite of the refusal would show in the
        // record below.
        Set(win.MailTypeToggle(OUTGOING_MIME), true);
        EXPECT_FALSE(win.Apply());
        // A failure is told in one place alone: the one that did not report it has to stay silent,
        // or the user would be told twice.
        EXPECT_EQ(c.reportedByMakeDir ? reporter->AllText() : "",
                  c.reportedByMakeDir ? c.message : "");
        EXPECT_EQ(errors, c.reportedByMakeDir ? std::vector<std::string>{}
                                              : std::vector<std::string>{c.message});
        EXPECT_EQ(record->outgoingMailType, OUTGOING_PLAIN) << "nothing stored";
        EXPECT_EQ(State(*first), "0 2 nocheck") << "no window changes";
    }
    EXPECT_EQ(Read(rc), "");

    // Splitting on without a size takes the default; off keeps the number.
    Set(win.SplitToggle(), true);
    Type(win.SplitField(), "");
    // The bad directory of the last case is still in its field. With no Fcc chosen it is not
    // checked, and the Apply goes through.
    Set(win.NoFccToggle(), true);
    EXPECT_TRUE(win.Apply());
    EXPECT_EQ(record->composeSplitSize, 100000);
    Set(win.SplitToggle(), false);
    Type(win.SplitField(), "500");
    EXPECT_TRUE(win.Apply());
    EXPECT_EQ(record->composeSplitSize, 500);
    EXPECT_TRUE(errors.empty());
}

TEST_F(MailPrefWinTest, ALocalFccDirectoryIsMadeAndAnImapOneLeftToTheServer)
{
    MailPrefWinC& win = Open(vekApp->AppShell());
    // The name is made below the folder directory, as Mail/sent/by-user, but the record keeps the
    // form with the +.
    Type(win.FccPatternField(), "+sent/by-user");
    Choose(win, FCC_BY_USER);
    EXPECT_TRUE(win.Apply());
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(Exists(Path("Mail/sent/by-user"))) << "made with its parents";
    EXPECT_EQ(record->fccType, FCC_BY_USER);
    EXPECT_EQ(Str(record->FccFolderDir()), "+sent/by-user");

    // With IMAP in use the server's name is neither looked at nor made
    // (as a local name it would be made in the current directory).
    settings->imap = true;
    const std::string imapName = "{imap.example.org}sent";
    // A relative name taken for a local one would now be made inside the test's directory, where
    // the checks below look for it, both here and under Mail.
    ASSERT_EQ(chdir(dir.c_str()), 0);
    Type(win.FccPatternField(), imapName);
    Choose(win, FCC_BY_DAY);
    EXPECT_TRUE(win.Apply());
    EXPECT_TRUE(errors.empty());
    EXPECT_FALSE(Exists(Path(imapName)));
    EXPECT_FALSE(Exists(Path("Mail/" + imapName)));
    EXPECT_EQ(record->fccType, FCC_BY_DAY);
    EXPECT_EQ(Str(record->FccFolderDir()), imapName);
}

TEST_F(MailPrefWinTest, ApplyReachesEveryWindowAndTheResourceFile)
{
    // Opened over the second window, so alternative mail and the address check are loaded from it
    // without being set here.
    MailPrefWinC& win = Open(second->Shell());
    Type(win.FccFolderField(), "+copies");
    Set(win.TextRichToggle(), true);
    Type(win.CharsetField(), "");
    Set(win.BodyEnc8bitToggle(), true);
    // Entry 2 of the header encodings is base64, which the file holds as B.
    Set(win.HeadEncToggle(2), true);
    Type(win.SendmailField(), "/usr/sbin/sendmail -t");
    Type(win.DeadField(), "+interrupted");
    Set(win.ConfirmToggle(), false);
    // Commas and line ends both separate addresses here. The record keeps their order, and the
    // file gets them separated by tabs.
    win.ConfirmText()->SetString("boss@example.org, team@example.org\nall@example.org");
    win.OtherHeadText()->SetString("X-Face: none");
    EXPECT_TRUE(win.Apply());
    EXPECT_TRUE(errors.empty());
    Settle();
    for (SendWinC* w : {first.get(), second.get()}) {
        // 2 2 check means alternative mail, enriched text and checked addresses. The first window
        // stood at 0 2 nocheck, so it has taken over what the dialog loaded from the second.
        EXPECT_EQ(State(*w), "2 2 check");
        EXPECT_EQ(FccShown(*w), "+copies");
    }
    EXPECT_EQ(Join(record->confirmMailTo), "boss@example.org,team@example.org,all@example.org");

    // From here on values come from the file alone, so a setting that reached just the database in
    // memory would fail.
    host.Reset(XrmGetFileDatabase(rc.c_str()));
    const std::pair<const char*, const char*> stored[] = {
        {"fccType", "Folder"},
        {"fccFolder", "+copies"},
        {"deadLetterFile", "+interrupted"},
        {"sendmailCmd", "/usr/sbin/sendmail -t"},
        {"verifyAddresses", "True"},
        {"additionalHeaders", "X-Face: none"},
        {"composeCharset", "us-ascii"},
        {"composeBodyEncoding", "8-bit"},
        {"composeHeaderEncoding", "B"},
        {"outgoingMailType", "Alternative"},
        {"outgoingTextType", "Enriched"},
        {"confirmMailTo", "boss@example.org\tteam@example.org\tall@example.org"},
        {"confirmMailToEnabled", "False"},
    };
    for (const auto& [name, value] : stored)
        EXPECT_EQ(host.Value(name), value) << name;
}

TEST_F(MailPrefWinTest, DoneKeepsEverything)
{
    MailPrefWinC& win = Open(first->Shell());
    Set(win.MailTypeToggle(OUTGOING_MIME), true);
    // A directory that does not exist yet: it is made by Apply, so after Done there must be no
    // trace of it under Mail.
    Type(win.FccPatternField(), "+new/dir");
    Set(win.FccPatternToggle(), true);
    Type(win.SendmailField(), "other");
    XtCallCallbacks(win.DoneButton(), XmNactivateCallback, nullptr);
    EXPECT_FALSE(win.IsShown());
    EXPECT_EQ(record->outgoingMailType, OUTGOING_PLAIN);
    EXPECT_EQ(record->fccType, FCC_NONE);
    EXPECT_EQ(Str(record->SendmailCmd()), "/usr/lib/sendmail");
    EXPECT_FALSE(Exists(Path("Mail/new")));
    EXPECT_EQ(State(*first), "0 2 nocheck");
    EXPECT_EQ(Read(rc), "");

    // The dialog object is reused, so win stays valid, but its fields are filled again from the
    // window and the record. Unlike the header dialog, it drops changes that were not applied.
    Open(first->Shell());
    EXPECT_TRUE(On(win.MailTypeToggle(OUTGOING_PLAIN))) << "loaded again at every opening";
    EXPECT_TRUE(On(win.NoFccToggle()));
    EXPECT_EQ(Field(win.SendmailField()), "/usr/lib/sendmail");
}

}  // namespace
