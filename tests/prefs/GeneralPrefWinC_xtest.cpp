// The general preferences dialog on a real display: its checks as one
// table, answered through the query seam, and what Apply stores from the
// fields, the numbers, the save choice and the switches.
#include <gtest/gtest.h>

#include "shell/ModalQuery.h"
#include "shell/XtText.h"
#include "prefs/AlertPrefC.h"
#include "prefs/GeneralPrefC.h"
#include "prefdialogs/GeneralPrefWinC.h"
#include "prefdialogs/MainWinPrefHostC.h"
#include "prefdialogs/PrefDialogsC.h"
#include "tests/support/AppDefaults.h"
#include "tests/support/DialogTestApp.h"
#include "tests/support/PrefFileTest.h"
#include "tests/support/Screenshot.h"

#include <Xm/MessageB.h>
#include <Xm/Scale.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Stands in for the main window and counts what the dialog asks of it. It installs itself on
// construction and puts the former host back on destruction. The counters are declared before the
// pointer whose initializer does the installing, so they are already 0 when the first call can
// come.
class MailCheckHost : public MainWinPrefHostC {
public:
    MailCheckHost() : previous(SetMainWinPrefHost(this)) {}
    ~MailCheckHost() override { SetMainWinPrefHost(previous); }
    void CheckMailNow() override { checks++; }
    void ApplyHideDeleted() override { hideChanges++; }
    void UpdateFolderNames() override { folderNameUpdates++; }

    int checks = 0;
    int hideChanges = 0;
    int folderNameUpdates = 0;

private:
    MainWinPrefHostC* previous;
};

std::vector<std::string> errors;

// Answers each error box at once with QUERY_OK and keeps its text, so a test sees which checks
// spoke and in what order.
int RecordError(Widget dialog, void*)
{
    errors.push_back(ResourceText(dialog, XmNmessageString));
    return QUERY_OK;
}

class GeneralPrefWinTest : public PrefFileTest {
protected:
    void SetUp() override
    {
        PrefFileTest::SetUp();
        StartApp({}, AppDefaultLines());
        // The records come before the dialog, which takes its reference to the general one on
        // construction; TearDown undoes them in the reverse order.
        alerts = std::make_unique<AlertPrefC>();
        record = std::make_unique<GeneralPrefC>();
        win = std::make_unique<GeneralPrefWinC>(vekApp->AppShell(), *record);
        errors.clear();
        SetQueryResponder(RecordError, nullptr);
        win->Show();
    }
    void TearDown() override
    {
        SetQueryResponder(nullptr, nullptr);
        win.reset();
        record.reset();
        alerts.reset();
        PrefFileTest::TearDown();
    }

    Widget W(const char* name) { return win->Child(name); }
    // Setting the text calls the field's value-changed callbacks, as typing does, so the dialog
    // may switch a toggle in answer. Tests must set their toggles after the texts.
    void Type(const char* field, const char* text) { XmTextFieldSetString(W(field), XtText(text)); }
    std::string Field(const char* field)
    {
        char* value = XmTextFieldGetString(W(field));
        std::string text = value;
        XtFree(value);
        return text;
    }
    // True makes the callbacks run, so the rules between the save choices apply here too.
    void Set(const char* toggle, bool on) { XmToggleButtonSetState(W(toggle), on, True); }
    bool IsSet(const char* toggle) { return XmToggleButtonGetState(W(toggle)); }

    MailCheckHost main;
    std::unique_ptr<AlertPrefC> alerts;
    std::unique_ptr<GeneralPrefC> record;
    std::unique_ptr<GeneralPrefWinC> win;
};

TEST_F(GeneralPrefWinTest, ChecksStopAtTheFirstMissingField)
{
    struct CaseC {
        const char* what;
        std::vector<const char*> on;                // toggles switched on
        std::map<std::string, std::string> fields;  // texts typed
        const char* message;                        // "" : accepted
    };
    // Valid texts for every field the checks look at. Each case starts from these, so whatever it
    // empties or spoils is the only thing that can be refused.
    const std::map<std::string, std::string> filled = {
        {"saveFolderTF", "+saved"},   {"imapTF", "mail.example.org"},
        {"popTF", "pop.example.org"}, {"popCmdTF", "/usr/bin/popclient"},
        {"savePatternTF", "~/Mail"},  {"archiveTF", "+archive"}};
    // Copies the valid texts and replaces just the named ones; "filled" itself stays as it is for
    // the next case.
    auto with = [&](std::map<std::string, std::string> changes) {
        std::map<std::string, std::string> fields = filled;
        for (auto& [name, text] : changes)
            fields[name] = text;
        return fields;
    };
    const CaseC cases[] = {
        {"all filled", {"saveFolderTB", "imapTB", "popTB", "archiveTB"}, filled, ""},
        {"blanks only count as empty",
         {"saveFolderTB"},
         with({{"saveFolderTF", " \t "}}),
         "Please enter a folder name for saved messages."},
        {"an unused empty folder name passes", {"savePatternTB"}, with({{"saveFolderTF", ""}}), ""},
        {"IMAP on without a server",
         {"imapTB"},
         with({{"imapTF", ""}}),
         "Please enter the name of your IMAP server."},
        {"IMAP off without a server", {}, with({{"imapTF", ""}}), ""},
        {"braces with IMAP off",
         {},
         with({{"imapTF", "{mail.example.org}"}}),
         "Please enter the server name only."},
        {"a slash in the server",
         {"imapTB"},
         with({{"imapTF", "mail/inbox"}}),
         "Please enter the server name only."},
        {"POP on, both empty: the server first",
         {"popTB"},
         with({{"popTF", ""}, {"popCmdTF", ""}}),
         "Please enter the name of your POP server."},
        {"POP on without the command",
         {"popTB"},
         with({{"popCmdTF", "  "}}),
         "Please enter the path to your popclient command."},
        {"POP off with neither", {}, with({{"popTF", ""}, {"popCmdTF", ""}}), ""},
        {"pattern choice without a directory",
         {"savePatternTB"},
         with({{"savePatternTF", ""}}),
         "Please enter a directory name for saved messages."},
        {"archive on without a folder",
         {"archiveTB"},
         with({{"archiveTF", ""}}),
         "Please enter a folder name for archived messages."},
        {"the earlier check wins",
         {"saveFolderTB", "archiveTB"},
         with({{"saveFolderTF", ""}, {"archiveTF", ""}}),
         "Please enter a folder name for saved messages."},
    };
    for (const CaseC& c : cases) {
        SCOPED_TRACE(c.what);
        // One dialog serves all the cases, so switches left on by the case before would bring in
        // checks that this one doesn't mean to test.
        for (const char* toggle : {"imapTB", "popTB", "archiveTB"})
            Set(toggle, false);
        for (auto& [name, text] : c.fields)
            Type(name.c_str(), text.c_str());
        // Without this the pattern text typed above would leave the pattern choice on, and the
        // checks of the folder name would be skipped.
        Set("saveFolderTB", true);  // typing switched the choice; start from the folder
        for (const char* toggle : c.on)
            Set(toggle, true);
        // A mark that no case types. If it is still there after a refused Apply, nothing was
        // stored before the checks were over.
        record->imapServer = "untouched";
        errors.clear();
        bool applied = win->Apply();
        if (*c.message) {
            EXPECT_FALSE(applied);
            // The whole list is compared, so a second message after the first would fail as well:
            // Apply stops at the first fault, even where two fields are wrong.
            EXPECT_EQ(errors, std::vector<std::string>{c.message});
            EXPECT_EQ(Str(record->imapServer), "untouched") << "nothing stored";
        } else {
            EXPECT_TRUE(applied);
            EXPECT_TRUE(errors.empty()) << errors.front();
            EXPECT_EQ(Str(record->imapServer), c.fields.at("imapTF"));
        }
    }
}

TEST_F(GeneralPrefWinTest, ApplyStoresNumbersChoicesAndSwitches)
{
    EXPECT_EQ(XmToggleButtonGetState(W("saveFolderTB")), record->saveType == SAVE_BY_FOLDER);
    // The scale shows the stored volume itself; what lies outside it shows
    // at its end.
    for (int stored : {0, -40, 250}) {
        // Each value is put in the record and the dialog shown again to load it. Of the three, 250
        // is cut to 100, while -40 lies within the scale and must come through as it is.
        record->bellVolume = stored;
        win->Show();
        int scale = -1;
        XmScaleGetValue(W("bellScale"), &scale);
        EXPECT_EQ(scale, std::min(stored, 100)) << stored;
    }
    // Back to 0, so that the 100 set further down is a real change and can be told from a value
    // left over.
    record->bellVolume = 0;
    win->Show();
    Settle();
    SaveScreenshot("prefWin");

    Type("savePatternTF", "~/Saved");
    EXPECT_TRUE(IsSet("savePatternTB")) << "typing chooses the pattern";
    EXPECT_FALSE(IsSet("saveFolderTB"));
    // Switching off the choice that is on would leave none, so the dialog has to turn it back on.
    Set("savePatternTB", false);
    EXPECT_TRUE(IsSet("savePatternTB")) << "one choice is always on";
    // Picks the "by address" entry in the option menu by its resource. No menu button is pressed,
    // so Apply has to read the choice from the menu itself.
    XtVaSetValues(W("savePatternOM"), XmNmenuHistory, W("savePatAddrPB"), nullptr);

    // No number at all: the count falls back to 10, and the field is rewritten to show what was
    // stored.
    Type("recentTF", "none");
    Type("checkTF", "0");
    Type("folderTF", "");
    XmScaleSetValue(W("bellScale"), 100);
    // Turned from whatever the record holds, so the switch is a change under any default and the
    // host must be told exactly once.
    Set("hideDelTB", !record->hideDeleted);
    Set("alertTB", !alerts->enabled);
    bool alert = IsSet("alertTB");
    ASSERT_TRUE(win->Apply());
    EXPECT_EQ(Field("recentTF"), "10");
    EXPECT_EQ(record->recentFolderCount, 10);
    EXPECT_EQ(record->checkInterval, 0);
    EXPECT_EQ(main.checks, 0) << "no check at once for 0";
    EXPECT_EQ(Str(record->FolderDirectory()), dir) << "an empty directory is the home";
    EXPECT_EQ(record->bellVolume, 100);
    EXPECT_EQ(record->saveType, SAVE_BY_PATTERN_ADDRESS);
    EXPECT_EQ(Str(record->SaveDirectory()), "~/Saved");
    EXPECT_EQ(main.hideChanges, 1);
    EXPECT_EQ(alerts->enabled, alert);
    EXPECT_EQ(host.Value("bellVolume"), "100");

    // The number is read from the front: the blank before it and the word after it are ignored,
    // which gives 45. The MAILCHECK variable is read more strictly, as there a text such as "12x"
    // is refused.
    Type("checkTF", " 45 seconds");
    Type("recentTF", "3");
    ASSERT_TRUE(win->Apply());
    EXPECT_EQ(record->checkInterval, 45);
    EXPECT_EQ(record->recentFolderCount, 3);
    // The interval went from 0 to 45, a change to a real interval, so mail is checked at once.
    EXPECT_EQ(main.checks, 1);
    EXPECT_EQ(main.hideChanges, 1) << "unchanged, not applied again";
    ASSERT_TRUE(win->Apply());
    EXPECT_EQ(main.checks, 1) << "the same interval starts no check";

    // A new folder directory relabels what is open, once.
    int updates = main.folderNameUpdates;
    // Counted from the number before, because the Apply calls above already changed the directory
    // once. The second Apply with the same text must not relabel again.
    Type("folderTF", (dir + "/elsewhere").c_str());
    ASSERT_TRUE(win->Apply());
    EXPECT_EQ(main.folderNameUpdates, updates + 1);
    ASSERT_TRUE(win->Apply());
    EXPECT_EQ(main.folderNameUpdates, updates + 1);
}

TEST_F(GeneralPrefWinTest, EditOpensItThroughTheDialogLayer)
{
    PrefDialogsC dialogs;
    // Set before Edit, so the new dialog can show it only if it was built over this record.
    record->printCommand = "lpr -Pdesk";
    record->Edit(vekApp->AppShell());
    // The layer hands out its dialogs under a common type; the General key is what makes the cast
    // to this class right.
    auto* shown = static_cast<GeneralPrefWinC*>(dialogs.Dialog(PrefDialog::General));
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->IsShown());
    char* print = XmTextFieldGetString(shown->Child("printTF"));
    EXPECT_STREQ(print, "lpr -Pdesk");
    XtFree(print);
}

}  // namespace
