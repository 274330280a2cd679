// The file chooser on a real display, on a fixture directory whose names
// hold blanks, "$(...)", backquotes, ";" and "~": picked names arrive byte
// for byte and run nothing, directories with blanks can be entered, typed
// names are completed and expanded as one name, the filter and the list
// flags, the OK callback rules, and the mailboxes of a private Dovecot.
#include "tests/support/DialogTestApp.h"
#include "tests/mailstore/ImapPeers.h"
#include "tests/support/AppDefaults.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TempDirTest.h"

#include "shell/ModalQuery.h"
#include "mailstore/ImapServerC.h"
#include "toolkit/FileChooserWinC.h"

#include <Xm/List.h>
#include <Xm/MessageB.h>
#include <Xm/Text.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include <sys/stat.h>
#include <sys/time.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// The cases share a fixture that fills a temporary directory with awkward names and creates a
// chooser over it. They drive the chooser by setting widget values and calling Xt callbacks
// directly, then read its lists back as plain strings. Results arrive by two routes: the query
// responder adds each message to errors, and the OK callback stores the accepted names in the
// fixture. The chooser has to be shown before its lists are read, and it is destroyed before the
// responder and the directory go.
std::vector<std::string> errors;

// Answers a query in place of a user, so a refused input leaves its message in errors and the case
// goes on.
int AnswerAndRecord(Widget dialog, void*)
{
    errors.push_back(ResourceText(dialog, XmNmessageString));
    return QUERY_OK;
}

// Pointer and length are used together, so a blank or an embedded zero byte cannot shorten a name.
// A null pointer is replaced by an empty literal, because std::string must not be built from null.
std::vector<std::string> Texts(const StringListC& list)
{
    std::vector<std::string> texts;
    for (unsigned i = 0; i < list.Size(); i++)
        texts.emplace_back(list[i]->data ? list[i]->data : "", list[i]->length);
    return texts;
}

std::vector<std::string> ListTexts(Widget list)
{
    XmStringTable table = nullptr;
    int count = 0;
    // Motif hands out the list's own item table here, not a copy, so it must not be freed or
    // changed.
    XtVaGetValues(list, XmNitems, &table, XmNitemCount, &count, nullptr);
    std::vector<std::string> texts;
    for (int i = 0; i < count; i++)
        texts.push_back(TextOf(table[i]));
    return texts;
}

// Motif counts list positions from 1, which leaves 0 free to mean "not in the list". With "..",
// "d" and "sub dir" listed, "d" is found at index 1 and gives 2.
int PositionOf(Widget list, const std::string& text)
{
    std::vector<std::string> texts = ListTexts(list);
    auto at = std::find(texts.begin(), texts.end(), text);
    return at == texts.end() ? 0 : static_cast<int>(at - texts.begin()) + 1;
}

// Only the reason and the position are filled in; the item pointer stays null. The position is
// looked up at each call, since entering a directory refills the list.
void DoubleClick(Widget list, const std::string& text)
{
    XmListCallbackStruct click = {};
    click.reason = XmCR_DEFAULT_ACTION;
    click.item_position = PositionOf(list, text);
    ASSERT_GT(click.item_position, 0) << text;
    XtCallCallbacks(list, XmNdefaultActionCallback, &click);
}

// Assigns and does not append, so after several OKs the target holds just the names of the last
// one.
void TakeNames(void* callData, void* clientData)
{
    *static_cast<std::vector<std::string>*>(clientData) = Texts(
        *static_cast<StringListC*>(callData));
}

class FileChooser : public TempDirTest {
protected:
    FileChooser() : TempDirTest("chooser") {}
    void SetUp() override
    {
        // The base class goes first because Path and Write need the temporary directory.
        TempDirTest::SetUp();
        // Precedes StartApp because Xt reads application defaults when it initialises the display.
        UseProgramAppDefaults();
        StartApp();
        // The vector is global and would otherwise carry messages over from an earlier case.
        errors.clear();
        SetQueryResponder(AnswerAndRecord, nullptr);
        for (const char* name : {"with blank", "$(touch P)", "`touch P`", "a;b", "~tilde",
                                 "a$(cmd)~", "notes.c++", "notes.c"})
            Write(name, "x");
        mkdir(Path("sub dir").c_str(), 0700);
        Write("sub dir/inside", "x");
        mkdir(Path("d").c_str(), 0700);
        win = std::make_unique<FileChooserWinC>(vekApp->AppShell(), "testChooser");
        win->AddOkCallback(TakeNames, &accepted);
    }
    void TearDown() override
    {
        // The chooser holds a pointer to accepted and may still use the directory, so it goes
        // while both exist.
        win.reset();
        SetQueryResponder(nullptr, nullptr);
        TempDirTest::TearDown();
    }

    void Browse(const std::string& directory)
    {
        win->Show();
        win->ShowList();
        win->SetDirectory(directory.c_str());
        Settle();
    }
    // XtCallCallbacks runs the callbacks even on an insensitive button, so a case that cares about
    // sensitivity has to check it separately.
    void Press(Widget button) { XtCallCallbacks(button, XmNactivateCallback, nullptr); }

    std::unique_ptr<FileChooserWinC> win;
    std::vector<std::string> accepted;
};

TEST_F(FileChooser, PickedNamesArriveByteForByteAndRunNothing)
{
    Browse(dir);
    EXPECT_EQ(win->CurrentDirectory().data, dir);
    Widget listTB = XtNameToWidget(win->PanedWindow(), "*listTB");
    ASSERT_NE(listTB, nullptr);
    EXPECT_TRUE(XmToggleButtonGetState(listTB));
    std::vector<std::string> files = ListTexts(win->FileList());
    std::vector<std::string> expected = {"$(touch P)", "`touch P`", "a$(cmd)~",   "a;b",
                                         "notes.c",    "notes.c++", "with blank", "~tilde"};
    // Byte order is what the list is held to: "$" sorts before the backquote, "a$(cmd)~" before
    // "a;b", and "~tilde" comes last.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(files, expected);
    EXPECT_EQ(ListTexts(win->DirList()), (std::vector<std::string>{"..", "d", "sub dir"}));

    // Picking every name, as control-clicks would.
    XtVaSetValues(win->FileList(), XmNselectionPolicy, XmMULTIPLE_SELECT, nullptr);
    // Under the multiple policy each call adds its item to the selection; under the extended one
    // it would replace the previous pick. True makes the list notify the chooser as a real click
    // does.
    for (const std::string& name : files)
        XmListSelectPos(win->FileList(), PositionOf(win->FileList(), name), True);
    XtVaSetValues(win->FileList(), XmNselectionPolicy, XmEXTENDED_SELECT, nullptr);
    EXPECT_EQ(Texts(win->SelectedNames()), expected);
    // Each name stays one word of the selection text.
    char* text = XmTextGetString(win->SelectText());
    std::string shown = text;
    XtFree(text);
    // The C literal stands for one backslash before the blank, which keeps the two halves together
    // as one word.
    EXPECT_NE(shown.find("with\\ blank"), std::string::npos) << shown;
    Settle();
    SaveScreenshot("filechooser");

    ASSERT_TRUE(XtIsSensitive(win->OkPB()));
    Press(win->OkPB());
    std::vector<std::string> full;
    for (const std::string& name : expected)
        full.push_back(Path(name));
    EXPECT_EQ(accepted, full);
    EXPECT_FALSE(win->IsShown());
    EXPECT_NE(access(Path("P").c_str(), F_OK), 0);
    // A command run by a shell would create "P" in the working directory of the test, which need
    // not be the fixture directory, so both places are checked.
    EXPECT_NE(access("P", F_OK), 0);
    EXPECT_TRUE(errors.empty());
}

TEST_F(FileChooser, DirectoriesWithBlanksAndTheParentCanBeEntered)
{
    Browse(dir);
    DoubleClick(win->DirList(), "sub dir");
    EXPECT_EQ(win->CurrentDirectory().data, Path("sub dir"));
    EXPECT_EQ(ListTexts(win->FileList()), std::vector<std::string>{"inside"});
    DoubleClick(win->DirList(), "..");
    // Going up gives the plain parent path again, with no "sub dir/.." left in it.
    EXPECT_EQ(win->CurrentDirectory().data, dir);

    // Typed: the whole name, blanks and all; a file is refused.
    XmTextFieldSetString(win->DirNameTF(), const_cast<char*>(Path("sub dir").c_str()));
    win->EnterDirectory();
    EXPECT_EQ(win->CurrentDirectory().data, Path("sub dir"));
    XmTextFieldSetString(win->DirNameTF(), const_cast<char*>(Path("a;b").c_str()));
    win->EnterDirectory();
    // Asserted, not just expected, because the next line indexes the first message.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], Path("a;b") + " is not a directory.");
    // A refused name leaves the chooser in the directory it was showing.
    EXPECT_EQ(win->CurrentDirectory().data, Path("sub dir"));
}

TEST_F(FileChooser, FilterAndListFlagsShapeTheFileList)
{
    Browse(dir);
    XmTextFieldSetString(win->FilterTF(), const_cast<char*>("*.c++"));
    XtCallCallbacks(win->FilterTF(), XmNactivateCallback, nullptr);
    EXPECT_EQ(ListTexts(win->FileList()), std::vector<std::string>{"notes.c++"});
    // The filter is opened again first, so that the next result depends on the two flags alone.
    XmTextFieldSetString(win->FilterTF(), const_cast<char*>("*"));
    XtCallCallbacks(win->FilterTF(), XmNactivateCallback, nullptr);
    win->ShowFilesInFileList(false);
    win->ShowDirsInFileList(true);
    // Directories in the file list carry a trailing slash, and the parent entry is left out.
    EXPECT_EQ(ListTexts(win->FileList()), (std::vector<std::string>{"d/", "sub dir/"}));
}

void SetModified(const std::string& path, time_t when)
{
    // Access and modification time both get whole seconds, so two calls with the same value leave
    // identical times.
    timeval times[2] = {{when, 0}, {when, 0}};
    ASSERT_EQ(utimes(path.c_str(), times), 0);
}

TEST_F(FileChooser, ShowingAgainRereadsOnlyAChangedDirectory)
{
    // Lies well in the past, so neither old nor old + 1 can equal the time the system gives a
    // fresh change.
    time_t old = time(nullptr) - 100;
    SetModified(dir, old);
    Browse(dir);
    win->Hide();
    Write("later", "x");
    // Creating "later" changed the directory's modification time. Putting the old time back hides
    // that change, so a missing "later" shows that the list was not read again.
    SetModified(dir, old);
    win->Show();
    std::vector<std::string> files = ListTexts(win->FileList());
    EXPECT_EQ(std::find(files.begin(), files.end(), "later"), files.end());
    win->Hide();
    // One second's difference is enough to have the directory read again.
    SetModified(dir, old + 1);
    win->Show();
    files = ListTexts(win->FileList());
    EXPECT_NE(std::find(files.begin(), files.end(), "later"), files.end());
}

void KeepUp(void*, void* chooser)
{
    static_cast<FileChooserWinC*>(chooser)->SetAccepted(false);
}

TEST_F(FileChooser, TypedNamesAreCompletedAndExpandedAsOneName)
{
    setenv("HOME", dir.c_str(), 1);
    win->SingleSelect(true);
    win->SetDefaultDir(dir.c_str());
    win->Show();
    EXPECT_TRUE(XtIsManaged(win->SelectTF()));
    // The outer blanks are dropped and the inner one stays. With HOME set to the fixture
    // directory, "~/My File" becomes "My File" under it.
    XmTextFieldSetString(win->SelectTF(), const_cast<char*>("  ~/My File "));
    XtCallCallbacks(win->SelectTF(), XmNactivateCallback, nullptr);
    EXPECT_EQ(accepted, std::vector<std::string>{Path("My File")});

    // A callback that clears the flag keeps the dialog up.
    win->AddOkCallback(KeepUp, win.get());
    win->Show();
    XmTextFieldSetString(win->SelectTF(), const_cast<char*>("plain"));
    Press(win->OkPB());
    EXPECT_EQ(accepted, std::vector<std::string>{Path("plain")});
    EXPECT_TRUE(win->IsShown());
}

TEST_F(FileChooser, NoCallbacksWithoutAServer)
{
    win->ShowImapField();
    win->Show();
    // The final False suppresses the value-changed callback, so ImapChosen has to be true from the
    // button's state alone.
    XmToggleButtonSetState(win->ImapTB(), True, False);
    ASSERT_TRUE(win->ImapChosen());
    XmTextSetString(win->SelectText(), const_cast<char*>("box"));
    Press(win->OkPB());
    EXPECT_EQ(errors, std::vector<std::string>{"Please enter the name of an IMAP server."});
    EXPECT_TRUE(accepted.empty());
    EXPECT_TRUE(win->IsShown());
}

TEST_F(FileChooser, BrowsesTheMailboxesOfAServer)
{
    DovecotPeer dovecot;
    ASSERT_TRUE(dovecot.Start({{"tester", "secret"}}, ""));
    std::string mail = dovecot.dir + "/home/tester/mail";
    mkdir((mail + "/lists").c_str(), 0700);
    for (const char* box : {"/work", "/lists/alpha", "/lists/beta gamma"})
        std::ofstream(mail + box) << "";
    // The quotes keep the path one shell word. Giving files to another user needs root, so without
    // it the case stops here.
    ASSERT_EQ(std::system(("chown -R nobody:nogroup '" + mail + "'").c_str()), 0);
    TestAsker asker;
    asker.logins.push_back({"tester", "secret"});

    win->ShowImapField();
    XmTextFieldSetString(win->ImapTF(), const_cast<char*>(dovecot.address.c_str()));
    // Filling in the server name is enough to choose IMAP; the toggle is not touched in this case.
    ASSERT_TRUE(win->ImapChosen());
    Browse("");
    std::vector<std::string> top = ListTexts(win->FileList());
    // Looks for each mailbox separately, so further ones on the server do no harm. At the top,
    // nested mailboxes appear with their path.
    for (const char* box : {"INBOX", "work", "lists/alpha", "lists/beta gamma"})
        EXPECT_NE(std::find(top.begin(), top.end(), box), top.end()) << box;
    win->SetDirectory("lists");
    EXPECT_EQ(ListTexts(win->FileList()), (std::vector<std::string>{"alpha", "beta gamma"}));
    Settle();
    SaveScreenshot("filechooser-imap");

    // Position 2 is "beta gamma", as the list just compared shows.
    XmListSelectPos(win->FileList(), 2, True);
    Press(win->OkPB());
    EXPECT_EQ(accepted, std::vector<std::string>{"{" + dovecot.address + "}lists/beta gamma"});
    // Connections are closed while the server still runs; dovecot is destroyed when the case ends.
    CloseImapServers();
}

}  // namespace
