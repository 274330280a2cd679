// The composition preferences dialog on a real display over two real
// composition windows: it shows the values of the window that opens it,
// refuses wrong sizes and auto-save settings with the field named, hands
// an Apply to every window, writes the record as the resource file reads
// back, and Done changes nothing.
#include <gtest/gtest.h>

#include "mailstore/MsgC.h"

#include "shell/ModalQuery.h"
#include "shell/XtText.h"
#include "prefs/MailPrefC.h"
#include "prefs/SendPrefC.h"
#include "prefdialogs/PrefDialogsC.h"
#include "prefdialogs/SendPrefWinC.h"
#include "richtext/MimeRichTextC.h"
#include "richtext/RichScreenP.h"
#include "tests/support/AppDefaults.h"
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
#include <vector>

namespace {

// SetUp builds a preference record and two composition windows that differ in width and switches,
// so a test can tell whose values the dialog loaded. A test opens the dialog through the record's
// Edit or the window's own menu entry, sets its widgets and calls Apply or presses Done. The
// outcome is then read from the dialog's fields, both windows, the record and the rc file.
// Messages land in this vector instead of waiting for a user, and a test that provokes several
// clears it between them.
std::vector<std::string> errors;

// Installed as the query responder, it answers OK at once, so a refusal does not leave the test
// waiting at a message box.
int RecordError(Widget dialog, void*)
{
    errors.push_back(ResourceText(dialog, XmNmessageString));
    return QUERY_OK;
}

// The values index SwitchToggle and also the digits of State and Shown: SHOW_BCC is 2, hence the
// third digit. A change of order has to be made in all of them together.
enum { WRAP, SHOW_CC, SHOW_BCC, SHOW_FCC, SHOW_OTHER, EMACS, DELETE };

// "wrap cc bcc fcc other emacs delete" of a window, each 0 or 1.
std::string State(SendWinC& w)
{
    // The Emacs and Delete settings are read from the body text's private object, so their digits
    // show what reached the editor itself.
    RichScreenP& body = *w.BodyText()->priv;
    std::string text;
    for (bool on : {w.Wrap(), w.showCc, w.showBcc, w.showFcc, w.showOther, body.emacsMode,
                    body.deleteMeansBackspace})
        text += on ? '1' : '0';
    return text;
}

class SendPrefWinTest : public PrefFileTest {
protected:
    void SetUp() override
    {
        PrefFileTest::SetUp();
        // Set before the windows exist, so that temporary files placed by TMPDIR land in the
        // test's own directory.
        setenv("TMPDIR", dir.c_str(), 1);
        StartApp({}, AppDefaultLines());
        mail = std::make_unique<MailPrefC>();
        mail->saveOnInterrupt = false;
        record = std::make_unique<SendPrefC>();
        // The dialog loads this value, so Apply checks the rate and directory only in tests that
        // turn the toggle on.
        record->composeAutoSave = false;
        // The second window is made 100 columns wide.  (Sizes set later are
        // the widgets' geometry requests, which the shown windows do not
        // take up under the test display, so no test looks at them.)
        for (auto* w : {&first, &second}) {
            // A window takes its width from the record while it is constructed, so the value is
            // changed just before each one: 72 for first, 100 for second.
            record->composeColumns = w == &first ? 72 : 100;
            *w = std::make_unique<SendWinC>("sendWin", vekApp->AppShell());
            (*w)->Show();
            // Apply finds the composition windows through this list; one left out would keep its
            // old settings.
            windows.sendWindows.push_back(w->get());
        }
        // Back to 72, so that the record and the second window differ: 72 in the dialog means the
        // record was loaded, 100 the window.
        record->composeColumns = 72;
        Settle();
        second->SetWrap(true);
        // The last argument runs the toggle's callbacks as a click would; with False only the
        // button would change and the window would not hear of it.
        XmToggleButtonSetState(second->Private()->optCcTB, True, True);
        Settle();
        errors.clear();
        SetQueryResponder(RecordError, nullptr);
    }
    void TearDown() override
    {
        // Everything is released in the reverse order of its making and before the base TearDown.
        // Left to the fixture's destructor, the widgets would go only after it.
        SetQueryResponder(nullptr, nullptr);
        dialogs.reset();
        second.reset();
        first.reset();
        record.reset();
        mail.reset();
        unsetenv("TMPDIR");
        PrefFileTest::TearDown();
    }
    // The dialog as the record's Edit shows it over w.
    SendPrefWinC& Open(Widget w)
    {
        // Made on first use, because Edit is not handed the dialogs and needs them to exist
        // already. They are kept until TearDown, so a later Open yields the same dialog and
        // earlier references stay valid.
        if (!dialogs)
            dialogs = std::make_unique<PrefDialogsC>();
        record->Edit(w);
        Settle();
        return *static_cast<SendPrefWinC*>(dialogs->Dialog(PrefDialog::Send));
    }
    static std::string Field(Widget field)
    {
        // Motif returns a copy that the caller owns, so the text is taken over into the string
        // before XtFree.
        char* value = XmTextFieldGetString(field);
        std::string text = value;
        XtFree(value);
        return text;
    }
    static void Type(Widget field, const char* text) { XmTextFieldSetString(field, XtText(text)); }
    static void Set(Widget toggle, bool on) { XmToggleButtonSetState(toggle, on, True); }
    // The seven switches as the dialog shows them.
    static std::string Shown(SendPrefWinC& win)
    {
        // The digits stand in the same order as those of State, so the same literals serve for a
        // window and for the dialog.
        std::string text;
        for (int i = 0; i < SendPrefWinC::switchCount; i++)
            text += XmToggleButtonGetState(win.SwitchToggle(i)) ? '1' : '0';
        return text;
    }

    OpenWindowsTestHostC windows;
    std::unique_ptr<MailPrefC> mail;
    std::unique_ptr<SendPrefC> record;
    std::unique_ptr<SendWinC> first;
    std::unique_ptr<SendWinC> second;
    std::unique_ptr<PrefDialogsC> dialogs;
};

TEST_F(SendPrefWinTest, ShowsTheValuesOfTheWindowThatOpensIt)
{
    ASSERT_EQ(second->BodyColumns(), 100);
    dialogs = std::make_unique<PrefDialogsC>();
    // The star finds the item at any depth below the shell. A renamed item gives null, and the
    // assertion then stops the test before the callback is called on it.
    Widget item = XtNameToWidget(second->Shell(), "*optPrefPB");
    ASSERT_NE(item, nullptr);
    XtCallCallbacks(item, XmNactivateCallback, nullptr);  // the window's Options entry
    Settle();
    SendPrefWinC& win = *static_cast<SendPrefWinC*>(dialogs->Dialog(PrefDialog::Send));
    ASSERT_TRUE(win.IsShown());
    EXPECT_EQ(Shown(win), "1100000") << "the second window's wrap and Cc";
    EXPECT_EQ(Field(win.BodyColumnsField()), "100");
    EXPECT_EQ(Field(win.BodyRowsField()), std::to_string(second->BodyRows()));
    Widget over = nullptr;
    // The dialog has to stay above the window it was opened from, so its transient-for shell must
    // be the second window's and not the main one.
    XtVaGetValues(win.Shell(), XmNtransientFor, &over, nullptr);
    EXPECT_EQ(over, second->Shell());
    SaveScreenshot("sendPrefWin");

    // Nothing changed against that window: the sizes stay, the record
    // takes the window's values.
    int firstColumns = first->BodyColumns();
    // Sizes are compared with those loaded from the second window. As 100 is unchanged, the first
    // window keeps its own width, although the record goes from 72 to 100.
    EXPECT_TRUE(win.Apply());
    Settle();
    EXPECT_EQ(first->BodyColumns(), firstColumns);
    EXPECT_EQ(record->composeColumns, 100);
    EXPECT_TRUE(record->composeWrapText);
    EXPECT_TRUE(record->composeShowCc);
    win.Hide();

    // Only the record is set back; the second window still has wrap, Cc and 100 columns. The next
    // opening therefore shows which of the two was loaded.
    record->composeColumns = 72;
    record->composeWrapText = false;
    record->composeShowCc = false;
    // Assigned directly, so the correction made when a record is read, which would turn 9 into 5,
    // does not run. The dialog itself has to cope with the value and shows 1.
    record->maxHeaderFieldsPerLine = 9;
    EXPECT_EQ(&Open(vekApp->AppShell()), &win) << "kept for reuse";
    EXPECT_EQ(Shown(win), "0000000") << "the main window: the record's";
    EXPECT_EQ(Field(win.BodyColumnsField()), "72");
    EXPECT_TRUE(XmToggleButtonGetState(win.MaxFieldsToggle(1))) << "out of range: 1";
}

TEST_F(SendPrefWinTest, WrongSizesAndAutoSaveSettingsAreRefusedWithTheFieldNamed)
{
    struct CaseC {
        const char* bodyRows;
        const char* columns;
        const char* headerRows;
        bool autoSave;
        const char* rate;
        const char* directory;
        const char* message;
    };
    const char* const noDirectory =
        "Please enter the name of a directory\nwhere compositions can be saved";
    // Each row has one fault. The first three have a wrong size with auto-save off; the last two
    // have good sizes and turn auto-save on, once without a rate and once with a directory of
    // blanks only, which counts as none.
    const CaseC cases[] = {
        {"0", "72", "1", false, "30", "d", rowsBelowOneText},
        {"20", "x72", "1", false, "30", "d", columnsBelowOneText},
        {"20", "72", "-1", false, "30", "d", rowsBelowOneText},
        {"20", "72", "1", true, "", "d", "The number of keystrokes must be greater than 0"},
        {"20", "72", "1", true, "30", " \t ", noDirectory},
    };
    SendPrefWinC& win = Open(vekApp->AppShell());
    // The refused field, by case.
    Widget (SendPrefWinC::*const refused[])()
        const = {&SendPrefWinC::BodyRowsField, &SendPrefWinC::BodyColumnsField,
                 &SendPrefWinC::HeaderRowsField, &SendPrefWinC::AutoSaveRateField,
                 &SendPrefWinC::AutoSaveDirField};
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; i++) {
        const CaseC& c = cases[i];
        SCOPED_TRACE(c.message);
        errors.clear();
        Type(win.BodyRowsField(), c.bodyRows);
        Type(win.BodyColumnsField(), c.columns);
        Type(win.HeaderRowsField(), c.headerRows);
        Set(win.AutoSaveToggle(), c.autoSave);
        Type(win.AutoSaveRateField(), c.rate);
        Type(win.AutoSaveDirField(), c.directory);
        // A valid change next to the faulty field shows that a refused Apply is dropped as a
        // whole: wrap may reach neither a window nor the record.
        Set(win.SwitchToggle(WRAP), true);
        EXPECT_FALSE(win.Apply());
        // The whole list is compared, so a second message for the same refusal would fail too.
        EXPECT_EQ(errors, std::vector<std::string>{c.message});
        Pixel marked = 0, normal = 0;
        // The accessors in refused run parallel to cases: row i must mark the field at index i. A
        // new case needs an entry in both arrays.
        XtVaGetValues((win.*refused[i])(), XmNbackground, &marked, nullptr);
        // No case refuses the first command field, so its background serves as the unmarked
        // colour.
        XtVaGetValues(win.CommandField(0), XmNbackground, &normal, nullptr);
        EXPECT_NE(marked, normal) << "the refused field is marked";
        EXPECT_EQ(State(*first), "0000000") << "no window changes";
        EXPECT_FALSE(record->composeWrapText);
        EXPECT_EQ(record->composeRows, 20);
    }
    EXPECT_EQ(Read(rc), "");

    // Without automatic saving the rate and directory are not checked.
    Type(win.AutoSaveRateField(), "");
    // The sizes are still the last row's valid 20, 72 and 1, and the directory is still blank.
    // With the rate now empty as well, only the switched-off toggle lets this Apply through.
    Set(win.AutoSaveToggle(), false);
    EXPECT_TRUE(win.Apply());
    // An empty rate is accepted here and stored as 0.
    EXPECT_EQ(record->composeAutoSaveRate, 0);
}

TEST_F(SendPrefWinTest, ApplyReachesEveryWindowAndTheResourceFile)
{
    SendPrefWinC& win = Open(vekApp->AppShell());
    Type(win.BodyRowsField(), "12");
    Type(win.BodyColumnsField(), "60");
    Type(win.HeaderRowsField(), "2");
    // These are indexes 0, 2, 4 and 6; with Cc switched off below they make the 1010101 expected
    // of both windows.
    for (int i : {WRAP, SHOW_BCC, SHOW_OTHER, DELETE})
        Set(win.SwitchToggle(i), true);
    Set(win.SwitchToggle(SHOW_CC), false);
    Set(win.SpaceToggle(), true);
    Set(win.MaxFieldsToggle(3), true);
    Type(win.CommandField(0), "xterm -e vi $FILE ");
    Type(win.CommandField(7), "seal %s %o %b");
    Set(win.AutoSaveToggle(), true);
    // The digits count up to the first other character, so 45s is stored as 45. The directory on
    // the next line loses its blanks and newline at both ends, unlike the commands.
    Type(win.AutoSaveRateField(), "45s");
    Type(win.AutoSaveDirField(), "  +drafts\n");
    EXPECT_TRUE(win.Apply());
    EXPECT_TRUE(errors.empty());
    Settle();
    // The second window started as 1100000, so its Cc must have been switched off: an Apply
    // replaces a window's switches and does not add to them.
    for (SendWinC* w : {first.get(), second.get()}) {
        EXPECT_EQ(State(*w), "1010101");
        EXPECT_EQ(w->fieldsPerLine, 3);
        EXPECT_EQ(w->HeaderRows(), 2);
    }
    EXPECT_EQ(Str(record->editCommand), "xterm -e vi $FILE ") << "commands untrimmed";
    EXPECT_EQ(Str(record->AutoSaveDir()), "+drafts");

    // The host's database is replaced by one parsed from the file, so the checks below see what
    // was written and not what the record had put in memory.
    host.Reset(XrmGetFileDatabase(rc.c_str()));
    const std::pair<const char*, const char*> stored[] = {
        {"composeColumns", "60"},
        {"composeRows", "12"},
        {"composeHeaderRows", "2"},
        {"maxHeaderFieldsPerLine", "3"},
        {"composeWrapText", "True"},
        {"composeShowCc", "False"},
        {"composeShowBcc", "True"},
        {"composeShowOther", "True"},
        {"emacsMode", "False"},
        {"deleteMeansBackspace", "True"},
        {"composeSpaceEndsAddress", "True"},
        {"editCommand", "xterm -e vi $FILE "},
        {"encryptAndSignMimeCommand", "seal %s %o %b"},
        {"composeAutoSave", "True"},
        {"composeAutoSaveRate", "45"},
        {"composeAutoSaveDir", "+drafts"},
    };
    for (const auto& [name, value] : stored)
        EXPECT_EQ(host.Value(name), value) << name;

    // Only the Delete key changed: the keys are bound anew everywhere.
    Set(win.SwitchToggle(DELETE), false);
    EXPECT_TRUE(win.Apply());
    for (SendWinC* w : {first.get(), second.get()})
        EXPECT_EQ(State(*w), "1010100");
}

TEST_F(SendPrefWinTest, DoneKeepsEverything)
{
    SendPrefWinC& win = Open(second->Shell());
    Type(win.BodyColumnsField(), "40");
    Set(win.SwitchToggle(EMACS), true);
    Type(win.CommandField(1), "other");
    // Done is pressed with a size, a switch and a command changed but not applied; none of the
    // three may reach the record, the window or the file.
    XtCallCallbacks(win.DoneButton(), XmNactivateCallback, nullptr);
    EXPECT_FALSE(win.IsShown());
    EXPECT_EQ(record->composeColumns, 72);
    EXPECT_FALSE(record->emacsMode);
    EXPECT_EQ(State(*second), "1100000");
    EXPECT_EQ(second->BodyColumns(), 100);
    EXPECT_EQ(Read(rc), "");

    // Opened over the main window this time, so the record's 72 is expected and not the second
    // window's 100.
    Open(vekApp->AppShell());
    EXPECT_EQ(Field(win.BodyColumnsField()), "72") << "loaded again at every opening";
    EXPECT_FALSE(XmToggleButtonGetState(win.SwitchToggle(EMACS)));
    EXPECT_EQ(Field(win.CommandField(1)), Str(record->spellCommand));
}

}  // namespace
