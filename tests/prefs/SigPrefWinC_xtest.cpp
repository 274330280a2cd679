// The signature dialog on a real display over a real composition window:
// it shows the caller's add-signature switch, refuses a missing file name
// the signature type needs, writes the record as the resource file reads
// back, Done changes nothing, and the edit buttons run the edit command
// with the file name intact, one edit at a time.
#include <gtest/gtest.h>

// Before X's headers, whose macros (None, Status) would meet its names.
#include "mailstore/MsgC.h"

#include "shell/ModalQuery.h"
#include "shell/XtText.h"
#include "prefs/MailPrefC.h"
#include "prefs/SendPrefC.h"
#include "prefs/SigPrefC.h"
#include "prefdialogs/OpenWindowsHostC.h"
#include "prefdialogs/PrefDialogsC.h"
#include "prefdialogs/SigPrefWinC.h"
#include "tests/support/AppDefaults.h"
#include "tests/support/DialogTestApp.h"
#include "tests/support/PrefFileTest.h"
#include "tests/support/Screenshot.h"
#include "tests/support/SignalLoop.h"
#include "windows/SendWinC.h"

#include <Xm/MessageB.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include <csignal>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The fixture offers one composition window to the dialog through a host object and opens the
// dialog by the record's Edit, over either that window or the main shell. Tests set toggles and
// file fields, then Apply, press Done or start an edit. They check the record, the window's
// switch, the rc file and the processes started. This vector collects the text of each message
// box, which RecordError answers at once, so an empty vector means that nothing was refused.
std::vector<std::string> errors;

int RecordError(Widget dialog, void*)
{
    errors.push_back(ResourceText(dialog, XmNmessageString));
    return QUERY_OK;
}

// Registers itself as the host for as long as it lives and then puts the former one back, so
// nested hosts have to end in the reverse order of their making.
class WindowsHost : public OpenWindowsHostC {
public:
    WindowsHost() : previous(SetOpenWindowsHost(this)) {}
    ~WindowsHost() override { SetOpenWindowsHost(previous); }
    std::vector<SendWinC*> SendWindows() override { return windows; }
    Widget MainShell() override { return vekApp->AppShell(); }

    std::vector<SendWinC*> windows;

private:
    OpenWindowsHostC* previous;
};

std::string Field(Widget field)
{
    // The string belongs to the caller, so it is copied before XtFree.
    char* value = XmTextFieldGetString(field);
    std::string text = value;
    XtFree(value);
    return text;
}

void Type(Widget field, const std::string& text)
{
    XmTextFieldSetString(field, XtText(text.c_str()));
}

bool On(Widget toggle)
{
    return XmToggleButtonGetState(toggle);
}

class SigPrefWinTest : public PrefFileTest {
protected:
    void SetUp() override
    {
        PrefFileTest::SetUp();
        StartApp({}, AppDefaultLines());
        // This fixture owns no mail or composition record, so the shared ones are changed, and
        // that before the window below is built.
        MailPrefs().saveOnInterrupt = false;
        SendPrefs().composeAutoSave = false;
        record = std::make_unique<SigPrefC>();
        composition = std::make_unique<SendWinC>("sendWin", vekApp->AppShell());
        // Apply reaches composition windows through this list.
        windows.windows = {composition.get()};
        errors.clear();
        SetQueryResponder(RecordError, nullptr);
    }
    void TearDown() override
    {
        SetQueryResponder(nullptr, nullptr);
        // The host keeps a plain pointer to the composition window, so the dialogs, which could
        // ask for it, have to go first.
        dialogs.reset();
        composition.reset();
        record.reset();
        PrefFileTest::TearDown();
    }
    SigPrefWinC& Open(Widget over)
    {
        if (!dialogs)
            dialogs = std::make_unique<PrefDialogsC>();
        record->Edit(over);
        Settle();
        return *static_cast<SigPrefWinC*>(dialogs->Dialog(PrefDialog::Signature));
    }
    static void Press(Widget button) { XtCallCallbacks(button, XmNactivateCallback, nullptr); }

    WindowsHost windows;
    std::unique_ptr<SigPrefC> record;
    std::unique_ptr<SendWinC> composition;
    std::unique_ptr<PrefDialogsC> dialogs;
};

using F = SigPrefWinC::SigFile;

TEST_F(SigPrefWinTest, ShowsTheCallersSwitchAndApplyReadsBackFromTheResourceFile)
{
    // The record has the switch off, as the second opening shows, so an enabled toggle can only
    // come from this window.
    composition->SetAddSignature(true);
    SigPrefWinC& win = Open(composition->Shell());
    EXPECT_TRUE(On(win.EnableToggle())) << "the composition window's switch";
    EXPECT_TRUE(On(win.TypeToggle(SIG_PLAIN)));
    for (F file : {F::ExternalPlain, F::ExternalEnriched, F::InternalPlain, F::InternalEnriched})
        EXPECT_EQ(Field(win.FileField(file)), dir + "/.signature");
    SaveScreenshot("sigPrefWin");
    win.Hide();
    Open(vekApp->AppShell());
    EXPECT_FALSE(On(win.EnableToggle())) << "the main window: the record's";

    // Set without callbacks, as Apply takes the toggle's state itself. The type toggles are set
    // with them, as a click would do.
    XmToggleButtonSetState(win.PrefixToggle(), True, False);
    XmToggleButtonSetState(win.TypeToggle(SIG_ENRICHED_IF_MIME), True, True);
    Type(win.FileField(F::ExternalPlain), "~/sig.txt");
    Type(win.FileField(F::ExternalEnriched), "sig.enr");
    // An internal name left empty takes over the external one at Apply: the plain one becomes
    // ~/sig.txt, the enriched one sig.enr.
    Type(win.FileField(F::InternalPlain), "");
    Type(win.FileField(F::InternalEnriched), "");
    EXPECT_TRUE(win.Apply());
    EXPECT_TRUE(errors.empty());
    EXPECT_FALSE(composition->AddSignature()) << "every composition window follows";
    EXPECT_EQ(Str(record->ExpandedSignatureFile()), dir + "/sig.txt");
    EXPECT_EQ(Str(record->InternalEnrichedSignatureFile()), "sig.enr") << "the external one";

    // The database is replaced by the parsed file, so that reread is built from what was written
    // alone.
    host.Reset(XrmGetFileDatabase(rc.c_str()));
    EXPECT_EQ(host.Value("signatureType"), "Enriched_If_Mime");
    SigPrefC reread;
    EXPECT_FALSE(reread.appendSignature);
    EXPECT_TRUE(reread.addSignaturePrefix);
    EXPECT_EQ(reread.signatureType, SIG_ENRICHED_IF_MIME);
    // The name is stored as typed, tilde included; only the Expanded accessors replace it by the
    // home directory.
    EXPECT_EQ(Str(reread.SignatureFile()), "~/sig.txt");
    EXPECT_EQ(Str(reread.EnrichedSignatureFile()), "sig.enr");
    EXPECT_EQ(Str(reread.InternalSignatureFile()), "~/sig.txt");
    EXPECT_EQ(Str(reread.InternalEnrichedSignatureFile()), "sig.enr");
}

TEST_F(SigPrefWinTest, RefusesAMissingFileTheTypeReadsAndDoneKeepsEverything)
{
    const char* const plainMessage = "Please enter a signature file name.";
    const char* const enrichedMessage = "Please enter an enriched signature file name.";
    struct CaseC {
        bool enable;
        int type;
        const char* plain;
        const char* enriched;
        const char* message;  // null: accepted
    };
    // A name is demanded only when the switch is on and the type can read that file: plain needs
    // the first, enriched the second, and enriched-if-MIME both. The last row must stay last,
    // since the checks after the loop expect its "p", its plain type and its enabled switch in the
    // record.
    const CaseC cases[] = {
        {true, SIG_PLAIN, "", "e", plainMessage},
        {true, SIG_ENRICHED, "", "", enrichedMessage},
        {true, SIG_ENRICHED, "", "e", nullptr},
        {true, SIG_ENRICHED_IF_MIME, "", "e", plainMessage},
        {true, SIG_ENRICHED_IF_MIME, "p", "", enrichedMessage},
        {false, SIG_ENRICHED_IF_MIME, "", "", nullptr},
        {true, SIG_PLAIN, "p", "", nullptr},
    };
    SigPrefWinC& win = Open(vekApp->AppShell());
    // Limits each Apply to the running session, so accepted cases change the record while the rc
    // file stays empty.
    XmToggleButtonSetState(win.ApplyCurrentToggle(), True, True);
    for (const CaseC& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " '" + c.plain + "' '" + c.enriched + "'");
        errors.clear();
        // A marker that belongs to no case: a refused Apply has to leave it, an accepted one has
        // to overwrite it, even if two cases in a row have the same type.
        record->signatureType = -1;
        XmToggleButtonSetState(win.EnableToggle(), c.enable, False);
        XmToggleButtonSetState(win.TypeToggle(c.type), True, True);
        Type(win.FileField(F::ExternalPlain), c.plain);
        Type(win.FileField(F::ExternalEnriched), c.enriched);
        EXPECT_EQ(win.Apply(), !c.message);
        EXPECT_EQ(errors,
                  c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{});
        EXPECT_EQ(record->signatureType, c.message ? -1 : c.type);
    }
    EXPECT_EQ(Read(rc), "") << "this session only";

    // The switch, the type and a file name are changed without an Apply, so the record must still
    // hold the last row's values after Done.
    XmToggleButtonSetState(win.EnableToggle(), False, False);
    XmToggleButtonSetState(win.TypeToggle(SIG_ENRICHED), True, True);
    Type(win.FileField(F::ExternalPlain), "other");
    Press(win.DoneButton());
    EXPECT_FALSE(win.IsShown());
    EXPECT_EQ(Str(record->SignatureFile()), "p") << "the last accepted case's";
    EXPECT_TRUE(record->appendSignature);
    EXPECT_EQ(record->signatureType, SIG_PLAIN);
    Open(vekApp->AppShell());
    EXPECT_EQ(Field(win.FileField(F::ExternalPlain)), "p") << "loaded again at every opening";
    EXPECT_TRUE(On(win.EnableToggle()));
    EXPECT_TRUE(On(win.TypeToggle(SIG_PLAIN)));
    EXPECT_FALSE(On(win.TypeToggle(SIG_ENRICHED)));
}

TEST_F(SigPrefWinTest, EditButtonsRunOneEditEachWithTheFileNameIntact)
{
    std::string out = Path("named");
    // $FILE stands without quotes on purpose of the check: printf repeats its format for every
    // further word, so a name split at its blank would give two lines. The sleep keeps the edit
    // running while the button is pressed again.
    SendPrefs().editCommand = ("printf '%s\\n' $FILE > '" + out + "'; sleep 2").c_str();
    // The blank, the apostrophe and the double quotes would each upset a shell line into which the
    // name was merely pasted.
    std::string name = dir + "/my sig's \"file\"";
    SigPrefWinC& win = Open(vekApp->AppShell());
    Type(win.FileField(F::InternalPlain), "");
    Press(win.EditButton(F::InternalPlain));
    EXPECT_EQ(errors, std::vector<std::string>{"Please enter a signature file name."});
    // A refused press starts no process, and 0 stands for none.
    EXPECT_EQ(win.EditPid(F::InternalPlain), 0);

    errors.clear();
    Type(win.FileField(F::InternalPlain), name);
    Press(win.EditButton(F::InternalPlain));
    int pid = win.EditPid(F::InternalPlain);
    ASSERT_GT(pid, 0);
    // The file can exist before it is filled. The full output is the name and a newline, one byte
    // more than the name, so the wait ends only when all of it is there.
    ASSERT_TRUE(DispatchUntil([&] { return Read(out).size() > name.size(); }));
    EXPECT_EQ(Read(out), name + "\n") << "one word, quotes and blank kept";

    // The first edit is still in its sleep of two seconds, so this press must be refused and its
    // process number kept.
    Press(win.EditButton(F::InternalPlain));
    EXPECT_EQ(errors, std::vector<std::string>{"There is already an edit in progress."});
    EXPECT_EQ(win.EditPid(F::InternalPlain), pid);
    errors.clear();
    Press(win.EditButton(F::ExternalPlain));
    EXPECT_TRUE(errors.empty()) << "each button keeps its own edit";
    int other = win.EditPid(F::ExternalPlain);
    EXPECT_GT(other, 0);

    // Signal 0 delivers nothing and only asks whether the process group exists. The events are
    // dispatched meanwhile so that the application can notice its ended children; a child not yet
    // waited for would still count as present.
    ASSERT_TRUE(DispatchUntil([&] { return killpg(pid, 0) != 0 && killpg(other, 0) != 0; }));
    Press(win.EditButton(F::InternalPlain));
    EXPECT_TRUE(errors.empty()) << "the edit is over";
    EXPECT_NE(win.EditPid(F::InternalPlain), pid);
    // This edit writes to the test directory too, so it is waited for before TearDown.
    ASSERT_TRUE(DispatchUntil([&] { return killpg(win.EditPid(F::InternalPlain), 0) != 0; }));
    EXPECT_TRUE(errors.empty());
}

}  // namespace
