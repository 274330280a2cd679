// The preference dialog frame and the confirmations dialog on a real
// display: the toggle-to-switch pairing, the apply scope's effect on the
// resource file, OK against a refusing Apply, and Edit through the dialog
// layer's host.
#include <gtest/gtest.h>

#include "prefs/ConfirmPrefC.h"
#include "prefdialogs/ConfirmWinC.h"
#include "prefdialogs/PrefDialogsC.h"
#include "tests/support/AppDefaults.h"
#include "tests/support/DialogTestApp.h"
#include "tests/support/PrefFileTest.h"
#include "tests/support/Screenshot.h"

#include <Xm/ToggleB.h>

#include <memory>
#include <string>

namespace {

// Toggle and resource, in the dialog's order.
const std::pair<const char*, const char*> pairing[] = {
    {"exitTB", "confirmExit"},
    {"saveOnExitTB", "confirmSaveOnExit"},
    {"folderTypeTB", "confirmFolderType"},
    {"folderDelTB", "confirmDeleteFolder"},
    {"sendNoSubjectTB", "confirmSendNoSubject"},
    {"sendNoBodyTB", "confirmSendNoBody"},
    {"clearSendTB", "confirmClearSend"},
    {"closeSendTB", "confirmCloseSend"},
    {"sendPlainTB", "confirmSendPlain"},
    {"eightBitPlainTB", "confirm8BitPlain"},
    {"deleteGraphicTB", "confirmDeleteGraphic"},
};

// Runs the activate callbacks at once, without a pointer event, so the result can be checked on
// the next line and the button need not be on screen.
void Press(Widget button)
{
    XtCallCallbacks(button, XmNactivateCallback, nullptr);
}

// The last argument True also runs the value-changed callbacks; without it, two toggles that
// switch each other off could both stay set.
void SetToggle(Widget toggle, bool on)
{
    XmToggleButtonSetState(toggle, on, True);
}

// The value of the resource's line in the file text, "(none)" without one.
std::string FileValue(const std::string& file, const std::string& name)
{
    // The head includes the star before the name and the colon and tab behind it, so a name cannot
    // match inside a longer one.
    std::string head = "Quorvel*" + name + ":\t";
    size_t at = file.find(head);
    if (at == std::string::npos)
        return "(none)";
    at += head.size();
    // On a last line without a newline find gives npos, and the count is then so large that substr
    // stops at the end of the text.
    return file.substr(at, file.find('\n', at) - at);
}

// The dialog works on the record, so the record is declared first: members are destroyed in
// reverse order, the dialog before its record.
class ConfirmWinTest : public PrefFileTest {
protected:
    void SetUp() override
    {
        PrefFileTest::SetUp();
        StartApp({}, AppDefaultLines());
        record = std::make_unique<ConfirmPrefC>();
        win = std::make_unique<ConfirmWinC>(vekApp->AppShell(), *record);
    }

    std::unique_ptr<ConfirmPrefC> record;
    std::unique_ptr<ConfirmWinC> win;
};

TEST_F(ConfirmWinTest, EachToggleWritesExactlyItsOwnSwitch)
{
    win->Show();
    for (const auto& [toggle, resource] : pairing) {
        SCOPED_TRACE(toggle);
        // All toggles are set again before one is cleared, so the previous pass leaves no trace. A
        // swapped pair would show up as two wrong values: the toggle's own switch True and the
        // other one False.
        for (const auto& other : pairing)
            SetToggle(win->Toggle(other.first), true);
        SetToggle(win->Toggle(toggle), false);
        Press(win->ApplyButton());
        std::string file = Read(rc);
        for (const auto& other : pairing) {
            // Converting to std::string compares the characters; two plain char pointers would
            // compare addresses.
            std::string wanted = other.second == std::string(resource) ? "False" : "True";
            EXPECT_EQ(FileValue(file, other.second), wanted) << other.second;
            EXPECT_EQ(host.Value(other.second), wanted) << other.second;
        }
    }
    EXPECT_TRUE(win->IsShown()) << "Apply keeps the dialog open";
}

TEST_F(ConfirmWinTest, ShowLoadsTheRecordEveryTime)
{
    win->Show();
    for (const auto& entry : pairing)
        EXPECT_TRUE(XmToggleButtonGetState(win->Toggle(entry.first))) << entry.first;
    SetToggle(win->Toggle("folderDelTB"), false);
    Press(win->DoneButton());
    EXPECT_FALSE(win->IsShown());
    EXPECT_TRUE(record->confirmDeleteFolder) << "Done applies nothing";

    // The record is changed behind the closed dialog, so the next Show must take the value from
    // there and not from the toggles as they were left.
    record->confirmExit = false;
    win->Show();
    EXPECT_FALSE(XmToggleButtonGetState(win->Toggle("exitTB")));
    EXPECT_TRUE(XmToggleButtonGetState(win->Toggle("folderDelTB")));
    Settle();
    SaveScreenshot("confirmWin");
}

TEST_F(ConfirmWinTest, CurrentScopeWritesTheDatabaseButNotTheFile)
{
    win->Show();
    SetToggle(win->ApplyCurrentToggle(), true);
    EXPECT_FALSE(XmToggleButtonGetState(win->ApplyAllToggle())) << "one of the two is set";
    SetToggle(win->Toggle("exitTB"), false);
    Press(win->OkButton());
    EXPECT_FALSE(win->IsShown());
    EXPECT_FALSE(record->confirmExit);
    EXPECT_EQ(host.Value("confirmExit"), "False");
    EXPECT_EQ(Read(rc), "") << "the resource file is untouched";

    // The record already holds False, so this pass shows that the wider scope writes the file even
    // when the value is not new.
    win->Show();
    SetToggle(win->ApplyAllToggle(), true);
    Press(win->ApplyButton());
    EXPECT_EQ(FileValue(Read(rc), "confirmExit"), "False");
}

// A dialog whose Apply refuses or takes its one value.
class OneValueWinC : public PrefWinC {
public:
    explicit OneValueWinC(Widget parent) : PrefWinC(parent, "oneValueWin") {}
    bool Apply() override
    {
        // Counted before the refusal, so a refused attempt counts too: one refused and one
        // accepted press give 2.
        applies++;
        if (refuse)
            return false;
        stored = pending;
        return true;
    }
    bool refuse = false;
    int pending = 0;
    int stored = 0;
    int applies = 0;
};

TEST_F(ConfirmWinTest, OkKeepsTheDialogOpenWhileApplyRefuses)
{
    OneValueWinC one(vekApp->AppShell());
    one.Show();
    one.refuse = true;
    one.pending = 7;
    Press(one.OkButton());
    EXPECT_TRUE(one.IsShown());
    EXPECT_EQ(one.stored, 0);
    one.refuse = false;
    Press(one.OkButton());
    EXPECT_FALSE(one.IsShown());
    EXPECT_EQ(one.stored, 7);
    EXPECT_EQ(one.applies, 2);
}

TEST_F(ConfirmWinTest, EditOpensOneDialogThroughTheInstalledHost)
{
    // Edit is given just a parent widget and reaches this object through the installed host, so
    // the object must exist before Edit is called.
    PrefDialogsC dialogs;
    record->confirmSendNoBody = false;
    record->Edit(vekApp->AppShell());
    VekDialogC* shown = dialogs.Dialog(PrefDialog::Confirm);
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->IsShown());
    // The cast is unchecked and relies on PrefDialog::Confirm always yielding a ConfirmWinC.
    ConfirmWinC* confirm = static_cast<ConfirmWinC*>(shown);
    EXPECT_FALSE(XmToggleButtonGetState(confirm->Toggle("sendNoBodyTB")));
    shown->Hide();
    record->Edit(vekApp->AppShell());
    EXPECT_EQ(dialogs.Dialog(PrefDialog::Confirm), shown) << "kept for reuse";
}

}  // namespace
