// The first-start questions, answered through the query seam as a user
// would answer them: IMAP from a braced spool name, Cancel on to POP, the
// POP type's rewriting of the command, empty servers refused, and a fresh
// start that asks and stores the answers.
// These before X's headers, whose macros clash with their names.
#include <gtest/gtest.h>

#include "mailstore/MsgC.h"

#include "app/MailAppC.h"
#include "app/MailAppPrivC.h"
#include "mailstore/FolderC.h"
#include "mailstore/FolderPrefC.h"
#include "shell/ModalQuery.h"
#include "prefs/GeneralPrefC.h"
#include "tests/support/AppDefaults.h"
#include "tests/support/CaseProcesses.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TempDirTest.h"
#include "toolkit/PixmapC.h"

#include <Xm/Label.h>
#include <Xm/MessageB.h>
#include <Xm/SelectioB.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include <cstdlib>
#include <set>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// One answer: the dialog it is for, the server text to type, the command
// text, the POP type toggle to set, and the button.
struct StepC {
    std::string dialog;
    int answer;
    // Null leaves the field as the dialog filled it; an empty string clears it.
    const char* server = nullptr;
    const char* command = nullptr;
    std::vector<const char*> toggles = {};
};

// The steps to play and a record of what was asked. Whoever replaces only the steps must set next
// back to 0; assigning a fresh ScriptC also empties the records, and the object's address, which
// the responder holds, stays the same.
struct ScriptC {
    std::vector<StepC> steps;
    size_t next = 0;
    std::vector<std::string> asked;
    std::vector<std::string> errors;
    // Dialog names already pictured, so a question asked twice is saved once.
    std::set<std::string> shot;
    std::vector<std::string> offered;  // the default-type question's toggles
    std::string preset;                // the one set when it was asked
};

// The first XSync brings in what the server still owes, so XtAppPending sees it. It is repeated
// after each event because a handler may have sent requests that lead to further events.
void Settle()
{
    XSync(mailApp->display, False);
    while (XtAppPending(mailApp->context)) {
        XtAppProcessEvent(mailApp->context, XtIMAll);
        XSync(mailApp->display, False);
    }
}

// Both the compound string and the plain text taken from it are copies owned here, hence the two
// frees. The result is empty when the dialog has no message text.
std::string MessageOf(Widget dialog)
{
    XmString text = nullptr;
    XtVaGetValues(dialog, XmNmessageString, &text, nullptr);
    char* plain = nullptr;
    std::string result;
    if (text && XmStringGetLtoR(text, XmFONTLIST_DEFAULT_TAG, &plain)) {
        result = plain;
        XtFree(plain);
    }
    XmStringFree(text);
    return result;
}

// Plays the user for each query: it notes the dialog's name, applies the next step to its widgets
// and returns the step's button. Message dialogs are recorded under errors and answered OK without
// using up a step, so a script lists just the questions. Once the steps run out, the answer is
// Cancel.
int Respond(Widget dialog, void* data)
{
    ScriptC* script = static_cast<ScriptC*>(data);
    std::string name = XtName(dialog);
    script->asked.push_back(name);
    if (name == "msgDialog") {
        script->errors.push_back(MessageOf(dialog));
        return QUERY_OK;
    }
    if (script->next >= script->steps.size())
        return QUERY_CANCEL;
    const StepC& step = script->steps[script->next++];
    // EXPECT and not ASSERT, since a fatal assertion can't be used in a function that returns a
    // value.
    EXPECT_EQ(name, step.dialog);
    if (step.server)
        XmTextFieldSetString(XmSelectionBoxGetChild(dialog, XmDIALOG_TEXT),
                             const_cast<char*>(step.server));
    if (step.command)
        XmTextFieldSetString(XtNameToWidget(dialog, "*popCmdTF"), const_cast<char*>(step.command));
    // Read before the step's own toggles are set, so preset shows the program's choice and not the
    // script's.
    if (name == "defFolderTypeWin") {
        for (const char* type : {"imapTB", "unixTB", "mhTB", "mmdfTB"}) {
            Widget toggle = XtNameToWidget(dialog, (std::string("*") + type).c_str());
            if (toggle && XmToggleButtonGetState(toggle))
                script->preset = type;
        }
    }
    // The last True runs the toggle's callbacks as a click would. The command text is already in
    // the field by then, so a callback that rewrites it meets this step's text.
    for (const char* toggle : step.toggles)
        XmToggleButtonSetState(XtNameToWidget(dialog, (std::string("*") + toggle).c_str()), True,
                               True);
    // A type that wasn't offered has no widget. The names come out in this list's order, which is
    // what the tests compare with.
    if (name == "defFolderTypeWin") {
        for (const char* type : {"imapTB", "unixTB", "mhTB", "mmdfTB"}) {
            if (XtNameToWidget(dialog, (std::string("*") + type).c_str()))
                script->offered.push_back(type);
        }
    }
    Settle();
    if (script->shot.insert(name).second)
        SaveScreenshot(name.c_str());
    return step.answer;
}

// Each test starts the program on its own home, spool, mailcap and settings file in the temporary
// directory, then calls the questions directly or lets the start ask them.
class FirstStartTest : public TempDirTest {
protected:
    FirstStartTest() : TempDirTest("firststart") {}

    void TearDown() override
    {
        // The responder holds a pointer to this fixture's script, so it is taken away before the
        // fixture goes.
        SetQueryResponder(nullptr, nullptr);
        TempDirTest::TearDown();
    }

    // Starts the program; rcLines without a version give the questions.
    void Start(const std::string& rcLines)
    {
        mkdir(Path("home").c_str(), 0700);
        Write("spool", "");
        Write("mailcap", "text/plain; cat %s; copiousoutput\n");
        Write("quorvelrc", rcLines);
        setenv("HOME", Path("home").c_str(), 1);
        setenv("MAIL", Path("spool").c_str(), 1);
        setenv("QUORVELRC", Path("quorvelrc").c_str(), 1);
        setenv("MAILCAPS", Path("mailcap").c_str(), 1);
        setenv("XAPPLRESDIR", (SourceTop() + "/app/resources").c_str(), 1);
        // Set before the application is made, because its constructor may already ask the
        // questions. For the same reason a test of the start itself fills in the steps before
        // calling Start.
        SetQueryResponder(Respond, &script);
        // Static, so that the strings last as long as the application object, which isn't deleted
        // here.
        static char name[] = "quorvel";
        static char* argv[] = {name, nullptr};
        int argc = 1;
        ClaimProcess("", dir);
        new MailAppC(argc, argv, "quorvel", "Quorvel");
        Settle();
    }
    // With a version number in the settings the start asks nothing, which leaves the script
    // untouched for the questions a test calls itself.
    void StartAnswered()
    {
        Start("Quorvel*versionNumber:\t1.3.3\nQuorvel*confirmFolderType:\tFalse\n");
    }

    GeneralPrefC& Prefs() { return *mailApp->generalPrefs; }

    ScriptC script;
};

TEST_F(FirstStartTest, ImapServerFromABracedSpoolAsksNothing)
{
    StartAnswered();
    // Set after the start, which was given a plain file as spool. Only the part between the braces
    // is the server: "{imap.example.org}INBOX" gives "imap.example.org".
    mailApp->spool = "{imap.example.org}INBOX";
    mailApp->Priv()->QueryImap();
    EXPECT_TRUE(script.asked.empty());
    EXPECT_TRUE(Prefs().usingImap);
    EXPECT_STREQ(Prefs().imapServer.data, "imap.example.org");
    EXPECT_NE(Read(Path("quorvelrc")).find("imap.example.org"), std::string::npos);
}

TEST_F(FirstStartTest, TheDialogSymbolsAndIconAreMade)
{
    StartAnswered();
    ASSERT_NE(mailApp->AppIcon(), nullptr);
    EXPECT_EQ(mailApp->AppIcon()->Width(), 96u);
    EXPECT_EQ(mailApp->AppIcon()->Height(), 46u);
    MailAppPrivC* priv = mailApp->Priv();
    // A label that is never managed, made just to learn the background colour such widgets get
    // under this shell.
    Widget probe = XtVaCreateWidget("probe", xmLabelWidgetClass, mailApp->AppShell(), nullptr);
    Pixel background = 0;
    XtVaGetValues(probe, XmNbackground, &background, nullptr);
    XtDestroyWidget(probe);
    for (PixmapC* symbol :
         {priv->infoPixmap, priv->questionPixmap, priv->warningPixmap, priv->errorPixmap}) {
        ASSERT_NE(symbol, nullptr);
        ASSERT_NE(symbol->Mask(), 0u);
        // Outside its shape a symbol has the dialogs' background.
        XImage* image = XGetImage(mailApp->display, symbol->Reg(), 0, 0, symbol->Width(),
                                  symbol->Height(), AllPlanes, ZPixmap);
        // The mask is one bit deep, so its single plane is read; a 0 marks a pixel outside the
        // shape.
        XImage* shape = XGetImage(mailApp->display, symbol->Mask(), 0, 0, symbol->Width(),
                                  symbol->Height(), 1, XYPixmap);
        ASSERT_TRUE(image && shape);
        int outside = 0, wrong = 0;
        for (unsigned y = 0; y < symbol->Height(); y++)
            for (unsigned x = 0; x < symbol->Width(); x++)
                if (!XGetPixel(shape, static_cast<int>(x), static_cast<int>(y))) {
                    outside++;
                    wrong += XGetPixel(image, static_cast<int>(x), static_cast<int>(y)) !=
                             background;
                }
        XDestroyImage(image);
        XDestroyImage(shape);
        // Without a pixel outside the shape, the count of wrong ones would be 0 whatever the
        // picture held.
        EXPECT_GT(outside, 0);
        EXPECT_EQ(wrong, 0);
    }
    // The message dialogs show them.
    EXPECT_EQ(mailApp->questionPixmap, priv->questionPixmap->Reg());
    EXPECT_EQ(mailApp->errorPixmap, priv->errorPixmap->Reg());
    EXPECT_EQ(mailApp->warningPixmap, priv->warningPixmap->Reg());
    EXPECT_EQ(mailApp->messagePixmap, priv->infoPixmap->Reg());
}

TEST_F(FirstStartTest, ImapServerIsAskedUntilGivenAndStoredTrimmed)
{
    StartAnswered();
    // The blanks count as no server, so the error appears and the same question comes again. The
    // third step's text is then stored without its leading spaces and its tab.
    script.steps = {{"queryImapWin", QUERY_OK},
                    {"queryImapServerWin", QUERY_OK, "   "},
                    {"queryImapServerWin", QUERY_OK, "  mail.example.org\t"}};
    mailApp->Priv()->QueryImap();
    EXPECT_EQ(script.errors,
              (std::vector<std::string>{"Please enter the host name of your IMAP server."}));
    EXPECT_TRUE(Prefs().usingImap);
    EXPECT_STREQ(Prefs().imapServer.data, "mail.example.org");

    // IMAP is on from the run above. Cancel at the server question turns it off, even though the
    // first question was answered OK.
    script.steps = {{"queryImapWin", QUERY_OK}, {"queryImapServerWin", QUERY_CANCEL}};
    script.next = 0;
    mailApp->Priv()->QueryImap();
    EXPECT_FALSE(Prefs().usingImap);
}

TEST_F(FirstStartTest, PopTypeRewritesTheCommand)
{
    StartAnswered();
    // The toggle changes the type option and leaves the others: "popclient -3 -s -u %user" with
    // popType2TB becomes "popclient -2 -s -u %user". Outer blanks are dropped, and an empty
    // command becomes popclient with the chosen type.
    struct {
        const char* command;
        const char* toggle;
        const char* stored;
    } cases[] = {
        {"popclient -3 -s -u %user", "popType2TB", "popclient -2 -s -u %user"},
        {"  mypop -2 -x  ", "popType3TB", "mypop -3 -x"},
        {"", "popType3TB", "popclient -3"},
        {"", "popType2TB", "popclient -2"},
    };
    for (const auto& entry : cases) {
        script.steps = {
            {"queryPopWin", QUERY_OK},
            {"queryPopServerWin", QUERY_OK, " pop.example.org ", entry.command, {entry.toggle}}};
        script.next = 0;
        mailApp->Priv()->QueryPop();
        EXPECT_TRUE(Prefs().usingPop);
        EXPECT_STREQ(Prefs().popServer.data, "pop.example.org");
        EXPECT_STREQ(Prefs().popclientCommand.data, entry.stored) << entry.command;
    }
    // The loop left POP on, so this shows that Cancel at the first question turns it off.
    script.steps = {{"queryPopWin", QUERY_CANCEL}};
    script.next = 0;
    mailApp->Priv()->QueryPop();
    EXPECT_FALSE(Prefs().usingPop);
}

TEST_F(FirstStartTest, AFreshStartAsksAndStores)
{
    // The empty server is refused, so its question is listed twice. Only one folder type is chosen
    // and IMAP is declined, so no default-type question follows.
    script.steps = {
        {"queryImapWin", QUERY_CANCEL},
        {"queryPopWin", QUERY_OK},
        {"queryPopServerWin", QUERY_OK, ""},
        {"queryPopServerWin", QUERY_OK, "pop.example.org", "popclient -3", {"popType3TB"}},
        {"queryFolderTypeWin", QUERY_OK, nullptr, nullptr, {"mhTB"}}};
    Start("Quorvel*confirmFolderType:\tFalse\n");
    // No step may be left over: a question that didn't come would leave next short of the end.
    EXPECT_EQ(script.next, script.steps.size());
    EXPECT_EQ(script.errors,
              (std::vector<std::string>{"Please enter the host name of your POP server."}));
    std::string rc = Read(Path("quorvelrc"));
    EXPECT_NE(rc.find("versionNumber"), std::string::npos) << rc;
    EXPECT_NE(rc.find("pop.example.org"), std::string::npos) << rc;
    EXPECT_FALSE(Prefs().usingImap);
    EXPECT_TRUE(Prefs().usingPop);
    EXPECT_TRUE(mailApp->folderPrefs->usingMh);
    EXPECT_EQ(mailApp->folderPrefs->defaultFolderType, FOLDER_MH);
}

TEST_F(FirstStartTest, FolderTypesAndTheDefaultOfSeveral)
{
    StartAnswered();
    FolderPrefC& folders = *mailApp->folderPrefs;
    Prefs().usingImap = false;
    // The type that is the default already is the one offered.
    folders.defaultFolderType = FOLDER_MMDF;
    // The first OK, with no type chosen, brings the error and the question again. Two types then
    // lead to the default question, where the MMDF set above is still valid and so is preset.
    script.steps = {{"queryFolderTypeWin", QUERY_OK},
                    {"queryFolderTypeWin", QUERY_OK, nullptr, nullptr, {"mhTB", "mmdfTB"}},
                    {"defFolderTypeWin", QUERY_OK}};
    mailApp->Priv()->QueryFolderTypes();
    EXPECT_EQ(script.preset, "mmdfTB");
    EXPECT_EQ(script.next, script.steps.size());
    EXPECT_EQ(script.errors, (std::vector<std::string>{"Please select at least one folder type."}));
    EXPECT_EQ(script.offered, (std::vector<std::string>{"mhTB", "mmdfTB"}));
    EXPECT_FALSE(folders.usingUnix);
    EXPECT_TRUE(folders.usingMh);
    EXPECT_TRUE(folders.usingMmdf);
    EXPECT_EQ(folders.defaultFolderType, FOLDER_MMDF);
    EXPECT_NE(Read(Path("quorvelrc")).find("usingMmdf"), std::string::npos);

    // With IMAP, choosing nothing local (or "none") is enough.
    Prefs().usingImap = true;
    script = ScriptC{};
    // The "none" toggle is set after the Unix one and wins, so no local type stays in use. IMAP is
    // then the only type and becomes the default without a second question.
    script.steps = {{"queryFolderTypeWin", QUERY_OK, nullptr, nullptr, {"unixTB", "noneTB"}}};
    mailApp->Priv()->QueryFolderTypes();
    EXPECT_EQ(script.next, script.steps.size());
    EXPECT_TRUE(script.errors.empty());
    EXPECT_FALSE(folders.usingUnix || folders.usingMh || folders.usingMmdf);
    EXPECT_EQ(folders.defaultFolderType, FOLDER_IMAP);

    // IMAP and a local type: the second question offers both.
    script = ScriptC{};
    // The default is still IMAP from the part above, hence the preset expected below.
    script.steps = {{"queryFolderTypeWin", QUERY_OK, nullptr, nullptr, {"unixTB"}},
                    {"defFolderTypeWin", QUERY_OK}};
    mailApp->Priv()->QueryFolderTypes();
    EXPECT_EQ(script.offered, (std::vector<std::string>{"imapTB", "unixTB"}));
    EXPECT_EQ(script.preset, "imapTB");
    EXPECT_EQ(folders.defaultFolderType, FOLDER_IMAP);

    // A default that is no longer in use leaves the first of the order.
    script = ScriptC{};
    Prefs().usingImap = false;
    // IMAP is switched off yet still the default, so it can't be preset. Of the two chosen types,
    // MH comes first and takes its place.
    folders.defaultFolderType = FOLDER_IMAP;
    script.steps = {{"queryFolderTypeWin", QUERY_OK, nullptr, nullptr, {"mhTB", "mmdfTB"}},
                    {"defFolderTypeWin", QUERY_OK}};
    mailApp->Priv()->QueryFolderTypes();
    EXPECT_EQ(script.preset, "mhTB");
    EXPECT_EQ(folders.defaultFolderType, FOLDER_MH);
}

}  // namespace
