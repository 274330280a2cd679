// The folder preferences on a display: settings read from the resource
// database, written back into it, and the folder-type question.
#include <gtest/gtest.h>

#include "shell/ModalQuery.h"
#include "mailstore/FolderC.h"
#include "mailstore/FolderPrefC.h"
#include "tests/support/StoreHosts.h"
#include "storedialogs/FolderTypeDialogAskerC.h"
#include "tests/support/DialogTestApp.h"
#include "tests/mailstore/StoreFiles.h"

#include <Xm/ToggleB.h>

#include <functional>

namespace {

// Puts the dialog asker in place for its own lifetime. The asker member is declared before
// previousAsker, so it is already constructed when its address is handed over, and the destructor
// body restores the earlier one before the member goes. Objects of this class must therefore end
// in reverse order of creation.
class ShellHost : public StoreHostsC {
public:
    ShellHost() : previousAsker(SetFolderTypeAsker(&asker)) {}
    ~ShellHost() override { SetFolderTypeAsker(previousAsker); }
    XrmDatabase ResourceDatabase() override { return XtDatabase(vekApp->display); }
    bool UsingImap() override { return imap; }
    bool ConfirmFolderType() override { return confirm; }
    StringC FolderDirectory() override { return folderDir.c_str(); }

    bool imap = false;
    bool confirm = true;
    std::string folderDir = "/nonexistent";

private:
    FolderTypeDialogAskerC asker;
    FolderTypeAskerC* previousAsker;
};

// Changes the display's own database, the one ShellHost hands to the record. A line with the same
// specifier replaces the earlier value, and the others stay for later cases and tests.
void Put(const char* line)
{
    XrmDatabase database = XtDatabase(vekApp->display);
    XrmPutLineResource(&database, line);
}

// Shared by the tests, because the query responder is a plain function. Several of the lambdas put
// here capture locals by reference, so a test must set its own before it opens a dialog and must
// not rely on one left by another test.
std::function<int(Widget)> respond;
int asked = 0;
int Respond(Widget dialog, void*)
{
    asked++;
    return respond ? respond(dialog) : QUERY_CANCEL;
}

// The leading "*" finds the widget at whatever depth it lies in the dialog; the result is null
// when no descendant has that name.
Widget Child(Widget dialog, const char* name)
{
    return XtNameToWidget(dialog, (std::string("*") + name).c_str());
}

}  // namespace

// Cases run in this order on one database: a resource once put stays.
TEST(FolderPrefResources, ReadFromTheResourceDatabase)
{
    StartApp();
    // The case writes its lines into the database the application keeps.
    ClaimFirstUse();
    ShellHost host;
    struct Case {
        std::vector<const char*> lines;
        bool imap;
        std::function<void(const FolderPrefC&)> check;
    } cases[] = {
        {{},
         false,
         [](const FolderPrefC& p) {
             EXPECT_TRUE(p.usingMh && p.usingUnix && p.usingMmdf);
             EXPECT_EQ(p.ViewType(), FOLDER_VIEW_LARGE);
             EXPECT_EQ(p.folderFileMode, 0600u);
         }},
        {{"Quorvel*showUnixFolders: False"},
         false,
         [](const FolderPrefC& p) {
             EXPECT_TRUE(p.usingMh);
             EXPECT_FALSE(p.usingUnix);
             EXPECT_FALSE(p.usingMmdf) << "MMDF follows showUnixFolders";
             // With Unix and MMDF off, MH is the one local format left, so it becomes the default
             // although no line names it.
             EXPECT_EQ(p.defaultFolderType, FOLDER_MH);
         }},
        {{"Quorvel*showMHFolders: False", "Quorvel*usingMmdf: True"},
         false,
         [](const FolderPrefC& p) {
             // Unix is still off from the case before. An explicit usingMmdf wins over
             // showUnixFolders, which leaves MMDF as the single format and so the default.
             EXPECT_FALSE(p.usingMh);
             EXPECT_FALSE(p.usingUnix);
             EXPECT_TRUE(p.usingMmdf);
             EXPECT_EQ(p.defaultFolderType, FOLDER_MMDF);
         }},
        {{"Quorvel*showUnixFolders: True", "Quorvel*defaultFolderType: mh",
          "Quorvel*folderViewType: Small_Icon", "Quorvel*folderFileMask: 644"},
         true,
         [](const FolderPrefC& p) {
             EXPECT_TRUE(p.usingUnix);
             // MH was switched off two lines of cases earlier, so the "mh" default cannot apply,
             // and with IMAP on the choice falls to IMAP.
             EXPECT_EQ(p.defaultFolderType, FOLDER_IMAP) << "MH is not in use";
             EXPECT_EQ(p.ViewType(), FOLDER_VIEW_SMALL);
             // The resource text 644 is read as octal.
             EXPECT_EQ(p.folderFileMode, 0644u);
         }},
        {{"Quorvel*folderViewType: Name"},
         false,
         [](const FolderPrefC& p) {
             EXPECT_EQ(p.defaultFolderType, FOLDER_UNIX);
             EXPECT_EQ(p.ViewType(), FOLDER_VIEW_NAMES);
             EXPECT_EQ(p.SmallPicture(0), nullptr);
         }},
        {{"Quorvel*folderViewType: Large_Icon", "Quorvel*usingMh: True",
          "Quorvel*defaultFolderType: MH", "Quorvel*initialFolders: /a, /b\t/c"},
         false,
         [](const FolderPrefC& p) {
             EXPECT_EQ(p.ViewType(), FOLDER_VIEW_LARGE);
             // showMHFolders: False is still in the database, so this shows that usingMh takes
             // precedence over it.
             EXPECT_EQ(p.defaultFolderType, FOLDER_MH);
             // The comma with its blank and the tab both separate, giving /a, /b and /c.
             EXPECT_EQ(p.InitialFolderWords().Size(), 3u);
         }},
        {{"Quorvel*folderViewType: whatever", "Quorvel*defaultFolderType: other"},
         false,
         [](const FolderPrefC& p) {
             // Words that are not recognised fall back to large icons and to Unix.
             EXPECT_EQ(p.ViewType(), FOLDER_VIEW_LARGE);
             EXPECT_EQ(p.defaultFolderType, FOLDER_UNIX);
         }},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(n++);
        for (const char* line : c.lines)
            Put(line);
        host.imap = c.imap;
        // Built after the lines are put and the IMAP switch is set, because the constructor is
        // what reads them.
        FolderPrefC prefs;
        c.check(prefs);
    }

    // What the record stores in the database, a new record reads.
    FolderPrefC prefs;
    prefs.usingUnix = false;
    prefs.SetSortFolders(false);
    prefs.SetInitialFolders("+x +y");
    prefs.SetViewType(FOLDER_VIEW_NAMES);
    EXPECT_TRUE(prefs.WriteDatabase());
    FolderPrefC again;
    EXPECT_FALSE(again.usingUnix);
    EXPECT_FALSE(again.SortFolders());
    EXPECT_EQ(Str(again.InitialFolders()), "+x +y");
    EXPECT_EQ(again.ViewType(), FOLDER_VIEW_NAMES);
    // The writing record had Unix as its default from the last case. Unix is now off, so the new
    // record moves on to MH.
    EXPECT_EQ(again.defaultFolderType, FOLDER_MH);
}

TEST(FolderTypeWin, AsksAmongTheFormatsInUse)
{
    StartApp();
    Put("Quorvel*folderTypeWin*mmdfFolderTB.imapLabelString: MMDF here");
    Put("Quorvel*defaultFolderType: ");
    ShellHost host;
    FolderPrefC prefs;
    // Set by hand, since the database may still hold settings from the test before that turn
    // formats off.
    prefs.usingMh = prefs.usingUnix = prefs.usingMmdf = true;
    prefs.defaultFolderType = FOLDER_UNIX;
    SetQueryResponder(Respond, nullptr);

    std::vector<std::string> shown;
    // Collects the labels of the managed toggles in the fixed order of the names, so a format that
    // is not offered is simply absent from shown.
    auto record = [&](Widget dialog) {
        shown.clear();
        for (const char* name : {"imapFolderTB", "unixFolderTB", "mhFolderTB", "mmdfFolderTB"}) {
            Widget toggle = Child(dialog, name);
            if (XtIsManaged(toggle))
                shown.push_back(ResourceText(toggle, XmNlabelString));
        }
    };
    std::string message;
    respond = [&](Widget dialog) {
        record(dialog);
        message = ResourceText(dialog, XmNmessageString);
        EXPECT_TRUE(XmToggleButtonGetState(Child(dialog, "unixFolderTB"))) << "the default";
        // The last argument asks for notification, so the toggle's callbacks run as they would
        // after a click.
        XmToggleButtonSetState(Child(dialog, "mhFolderTB"), True, True);
        return QUERY_OK;
    };
    EXPECT_EQ(prefs.AskFolderType("/tmp/new"), FOLDER_MH);
    EXPECT_EQ(shown, (std::vector<std::string>{"Unix", "MH", "MMDF"}));
    EXPECT_EQ(message, "Which type of folder is /tmp/new to be?");

    // The default is chosen again, whatever was chosen last; Cancel gives
    // nothing.
    respond = [&](Widget dialog) {
        EXPECT_TRUE(XmToggleButtonGetState(Child(dialog, "unixFolderTB")));
        EXPECT_FALSE(XmToggleButtonGetState(Child(dialog, "mhFolderTB")));
        return QUERY_OK;
    };
    EXPECT_EQ(prefs.AskFolderType("/tmp/new"), FOLDER_UNIX);
    respond = [](Widget) { return QUERY_CANCEL; };
    EXPECT_EQ(prefs.AskFolderType("/tmp/new"), FOLDER_UNKNOWN);

    // MH, chosen before, is not in use now: its hidden toggle does not
    // count.
    host.imap = true;
    // The MH toggle was set in the first dialog, so a choice read from the hidden button would
    // give FOLDER_MH here.
    prefs.usingMh = false;
    respond = [&](Widget dialog) {
        record(dialog);
        return QUERY_OK;
    };
    EXPECT_EQ(prefs.AskFolderType("/tmp/new"), FOLDER_UNIX);
    respond = [&](Widget dialog) {
        record(dialog);
        XmToggleButtonSetState(Child(dialog, "imapFolderTB"), True, True);
        return QUERY_OK;
    };
    EXPECT_EQ(prefs.AskFolderType("/tmp/new"), FOLDER_IMAP);
    // With IMAP on, the toggles take their imapLabelString texts, such as the one put above for
    // MMDF. The IMAP toggle shows its widget name, the Motif default when no label is set.
    EXPECT_EQ(shown,
              (std::vector<std::string>{"imapFolderTB", "Unix on local machine", "MMDF here"}));

    // One choice, or no confirmation wanted: nothing asked.
    asked = 0;
    host.imap = false;
    // MH is still off, so Unix is the single choice. Turning MMDF on again below gives two, and
    // then the missing confirmation is what prevents the question.
    prefs.usingMmdf = false;
    prefs.defaultFolderType = FOLDER_UNIX;
    EXPECT_EQ(prefs.AskFolderType("/tmp/new"), FOLDER_UNIX);
    prefs.usingMmdf = true;
    host.confirm = false;
    EXPECT_EQ(prefs.AskFolderType("/tmp/new"), FOLDER_UNIX);
    EXPECT_EQ(asked, 0);

    // A default the user chose (every written resource file names one) is
    // offered first, and the question is still asked.
    host.confirm = true;
    Put("Quorvel*defaultFolderType: unix");
    respond = [&](Widget dialog) {
        EXPECT_TRUE(XmToggleButtonGetState(Child(dialog, "unixFolderTB")));
        return QUERY_OK;
    };
    EXPECT_EQ(prefs.AskFolderType("/tmp/new"), FOLDER_UNIX);
    EXPECT_EQ(asked, 1);
    Put("Quorvel*defaultFolderType: ");
    // Takes the responder out again, so that later tests do not have their queries answered by it.
    SetQueryResponder(nullptr, nullptr);
}

// A folder that does not exist yet gets the format the user picks.
class FolderTypeAsked : public StoreFiles {};

TEST_F(FolderTypeAsked, NewFolderOfTheChosenFormat)
{
    StartApp();
    Put("Quorvel*defaultFolderType: ");
    ShellHost host;
    host.folderDir = dir;
    FolderPrefC prefs;
    prefs.usingMh = prefs.usingUnix = true;
    SetQueryResponder(Respond, nullptr);
    respond = [](Widget dialog) {
        XmToggleButtonSetState(Child(dialog, "mhFolderTB"), True, True);
        return QUERY_OK;
    };
    asked = 0;
    // Without create a missing folder is just null, and the count shows that no dialog came up for
    // it.
    EXPECT_EQ(prefs.GetFolder("+never", false), nullptr);
    EXPECT_EQ(asked, 0);
    FolderC* folder = prefs.GetFolder("+new", true);
    EXPECT_EQ(asked, 1);
    ASSERT_NE(folder, nullptr);
    EXPECT_TRUE(folder->IsMh());
    respond = [](Widget) { return QUERY_CANCEL; };
    // A cancelled question gives null with errno 0, so a caller can tell the user's choice from a
    // failure. The EINVAL beforehand proves that GetFolder resets it.
    errno = EINVAL;
    EXPECT_EQ(prefs.GetFolder("+other", true), nullptr);
    EXPECT_EQ(errno, 0);
    // The record must let go of the folder before it is deleted, as the list holds bare pointers.
    prefs.KnownFolders().RemoveAll();
    delete folder;
    SetQueryResponder(nullptr, nullptr);
}
