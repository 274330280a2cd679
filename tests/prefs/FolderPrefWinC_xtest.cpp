// The folder preferences dialog on a real display over the real folder,
// confirmation and general records: the format toggles and "None", the IMAP
// choices hidden while IMAP is off, the initial folders one per line, the
// records read back from the resource file, and Done keeping everything.
#include <gtest/gtest.h>

#include "mailstore/FolderPrefC.h"
#include "prefs/ConfirmPrefC.h"
#include "prefs/GeneralPrefC.h"
#include "prefdialogs/FolderPrefWinC.h"
#include "richtext/MimeRichTextC.h"
#include "tests/support/AppDefaults.h"
#include "tests/support/DialogTestApp.h"
#include "tests/support/PrefFileTest.h"
#include "tests/support/Screenshot.h"

#include <Xm/ToggleB.h>

#include <memory>
#include <string>

namespace {

// The records and the dialog are held by pointer so a test can put resources first and then call
// Open, which reads them. The order of life matters: the dialog is made over *folders, so it is
// made last and goes first.
class FolderPrefWinTest : public PrefFileTest {
protected:
    void SetUp() override
    {
        // No record is made here. A test that needs other starting values puts them into host
        // between SetUp and Open.
        PrefFileTest::SetUp();
        StartApp({}, AppDefaultLines());
    }
    void TearDown() override
    {
        // Reverse of the order in Open: the dialog refers to the folder record, and the display
        // and database that the base class looks after must still be there while these go.
        win.reset();
        folders.reset();
        confirm.reset();
        general.reset();
        PrefFileTest::TearDown();
    }
    // The records from the resources put so far, and the dialog shown.
    void Open()
    {
        general = std::make_unique<GeneralPrefC>();
        confirm = std::make_unique<ConfirmPrefC>();
        folders = std::make_unique<FolderPrefC>();
        win = std::make_unique<FolderPrefWinC>(vekApp->AppShell(), *folders);
        win->Show();
        Settle();
    }
    Widget T(const char* name) { return win->Toggle(name); }
    bool IsSet(const char* name) { return XmToggleButtonGetState(T(name)); }
    // The last True makes Motif call the toggle's value-changed callbacks, as a click would. With
    // False the button would only change its look, and the dialog's rules between the toggles
    // would not run.
    void Set(const char* name, bool on) { XmToggleButtonSetState(T(name), on, True); }
    std::string InitText()
    {
        StringC text;
        win->InitText().GetString(text, RichForm::Plain);
        return Str(text);
    }

    std::unique_ptr<GeneralPrefC> general;
    std::unique_ptr<ConfirmPrefC> confirm;
    std::unique_ptr<FolderPrefC> folders;
    std::unique_ptr<FolderPrefWinC> win;
};

TEST_F(FolderPrefWinTest, NoneStandsForNoLocalFormat)
{
    host.Put("usingImap", "True");
    Open();
    EXPECT_TRUE(XtIsManaged(T("useNoneTB")));
    EXPECT_TRUE(XtIsManaged(T("typeImapTB")));
    SaveScreenshot("folderPrefWin");
    // No format was put into the resources, so this is the default: all three local formats on,
    // and therefore "None" off.
    ASSERT_TRUE(IsSet("useUnixTB") && IsSet("useMhTB") && IsSet("useMmdfTB"));
    EXPECT_FALSE(IsSet("useNoneTB"));
    for (const char* format : {"useUnixTB", "useMhTB", "useMmdfTB"}) {
        // Checked before each format goes, so "None" must stay off while three, two and one are
        // left, and come on just after the third is unset.
        EXPECT_FALSE(IsSet("useNoneTB")) << "before " << format << " goes";
        Set(format, false);
    }
    EXPECT_TRUE(IsSet("useNoneTB")) << "the last format unset";
    Set("useMhTB", true);
    EXPECT_FALSE(IsSet("useNoneTB"));
    Set("useUnixTB", true);
    // The link also works the other way: with MH and Unix set again, choosing "None" has to clear
    // both.
    Set("useNoneTB", true);
    EXPECT_FALSE(IsSet("useUnixTB") || IsSet("useMhTB") || IsSet("useMmdfTB"));

    EXPECT_TRUE(win->Apply()) << "no format at all is stored too";
    EXPECT_FALSE(folders->UsingLocal());
    EXPECT_EQ(host.Value("usingMh"), "False");
}

TEST_F(FolderPrefWinTest, WithoutImapItsChoicesHideAndAnImapTypeSurvives)
{
    Open();
    // Changed behind the dialog's back after Open, so the second Show is needed to load it into
    // the toggles.
    folders->defaultFolderType = 4;  // chosen while IMAP was in use
    win->Show();
    EXPECT_FALSE(XtIsManaged(T("useNoneTB")));
    EXPECT_FALSE(XtIsManaged(T("typeImapTB")));
    // With its own toggle hidden, type 4 lights none of the three that remain. Apply must then
    // take "none lit" as "keep the stored type", not as a new choice.
    for (const char* type : {"typeUnixTB", "typeMhTB", "typeMmdfTB"})
        EXPECT_FALSE(IsSet(type)) << type;
    EXPECT_TRUE(win->Apply());
    EXPECT_EQ(folders->defaultFolderType, 4);
}

TEST_F(FolderPrefWinTest, ApplyWritesTheRecordsAsTheFileReadsBack)
{
    host.Put("initialFolders", "+work, +lists");
    Open();
    // The resource separates folders with a comma and a blank, the text shows one per line, and
    // the record later joins them with single blanks: three forms of one list.
    EXPECT_EQ(InitText(), "+work\n+lists");
    win->InitText().SetString("+work\n+lists\n+new");
    Set("viewNameTB", true);
    Set("sortTB", false);
    Set("statusTB", true);
    Set("typeMhTB", true);
    // The only format switched off. The Unix format is left alone, and the table below still
    // expects it in the file as True.
    Set("useMmdfTB", false);
    Set("confirmTypeTB", false);
    Set("rememberTB", true);
    EXPECT_TRUE(win->Apply());
    EXPECT_EQ(folders->ViewType(), FOLDER_VIEW_NAMES);
    EXPECT_EQ(Str(folders->InitialFolders()), "+work +lists +new");
    EXPECT_FALSE(ConfirmPrefs().confirmFolderType)
        << "the folder record writes it through the settings";

    // Replaces the database in memory with one loaded from the file. Without this the values Apply
    // put in memory would satisfy the checks even if nothing had reached the disk.
    host.Reset(XrmGetFileDatabase(rc.c_str()));
    // Names and values as the file spells them: the view and the type are words ("Name", "MH"),
    // not the numbers the record holds.
    const std::pair<const char*, const char*> stored[] = {
        {"initialFolders", "+work +lists +new"},
        {"folderViewType", "Name"},
        {"sortFolders", "False"},
        {"showFolderStatus", "True"},
        {"defaultFolderType", "MH"},
        {"usingMmdf", "False"},
        {"usingUnix", "True"},
        {"rememberFolders", "True"},
    };
    for (const auto& [name, value] : stored)
        EXPECT_EQ(host.Value(name), value) << name;
}

TEST_F(FolderPrefWinTest, DoneKeepsTheRecordsAndTheFile)
{
    Open();
    // Three kinds of change are pending, a view, a format and the text, so that each has something
    // to lose when Done is pressed without Apply.
    Set("viewSmallTB", true);
    Set("useUnixTB", false);
    win->InitText().SetString("+changed");
    // Runs the button's activate callbacks directly, with no event and null call data.
    XtCallCallbacks(win->DoneButton(), XmNactivateCallback, nullptr);
    EXPECT_FALSE(win->IsShown());
    EXPECT_EQ(folders->ViewType(), FOLDER_VIEW_LARGE);
    EXPECT_TRUE(folders->usingUnix);
    EXPECT_EQ(Str(folders->InitialFolders()), "");
    // "(none)" is the answer for a resource that was never put, so Done left the database as
    // untouched as the file.
    EXPECT_EQ(host.Value("folderViewType"), "(none)");
    EXPECT_EQ(Read(rc), "");
    // The widgets still hold the dropped edits from before. Show has to overwrite them from the
    // record, or the next Apply would store what the user gave up.
    win->Show();
    EXPECT_TRUE(IsSet("viewLargeTB")) << "shown again from the record";
    EXPECT_EQ(InitText(), "");
}

}  // namespace
