// The reply preferences dialog on a real display: loaded from the record
// at every opening, the templates stored as text/enriched ("<" as "<<"),
// stripping off taking the composition record's space switch with it, the
// record read back from the resource file, and Done dropping edits.
#include <gtest/gtest.h>

#include "shell/XtText.h"
#include "prefs/ReplyPrefC.h"
#include "prefs/SendPrefC.h"
#include "prefdialogs/PrefDialogsC.h"
#include "prefdialogs/ReplyPrefWinC.h"
#include "richtext/MimeRichTextC.h"
#include "tests/support/AppDefaults.h"
#include "tests/support/DialogTestApp.h"
#include "tests/support/PrefFileTest.h"
#include "tests/support/Screenshot.h"

#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include <memory>
#include <string>

namespace {

// Edits the reply preferences dialog on the display, presses Apply or Done, and compares the
// record and the resource file with the result. The composition record is part of the fixture
// because the strip toggle changes it as well; it is created before the reply record and outlives
// it. Open goes through the record's Edit, lets the display settle and then fetches the dialog by
// its kind.
class ReplyPrefWinTest : public PrefFileTest {
protected:
    void SetUp() override
    {
        PrefFileTest::SetUp();
        StartApp({}, AppDefaultLines());
        send = std::make_unique<SendPrefC>();
        record = std::make_unique<ReplyPrefC>();
        dialogs = std::make_unique<PrefDialogsC>();
    }
    void TearDown() override
    {
        dialogs.reset();
        record.reset();
        send.reset();
        PrefFileTest::TearDown();
    }
    ReplyPrefWinC& Open()
    {
        record->Edit(vekApp->AppShell());
        Settle();
        return *static_cast<ReplyPrefWinC*>(dialogs->Dialog(PrefDialog::Reply));
    }

    std::unique_ptr<SendPrefC> send;
    std::unique_ptr<ReplyPrefC> record;
    std::unique_ptr<PrefDialogsC> dialogs;
};

TEST_F(ReplyPrefWinTest, ApplyStoresTheTemplatesAsEnrichedText)
{
    ReplyPrefWinC& win = Open();
    SaveScreenshot("replyPrefWin");
    StringC shown;
    win.AttribText().GetString(shown, RichForm::Plain);
    EXPECT_EQ(Str(shown), "%from wrote:");
    // The default end line reads back whole and is stored as it was.
    shown = "";
    win.EndForwardText().GetString(shown, RichForm::Plain);
    // Each "<<" in the stored text stands for one literal "<", so the ten of the default line show
    // as five.
    EXPECT_EQ(Str(shown), "<<<<< End forwarded message");
    // Taken before Apply, to prove that a template nobody edited goes through the dialog and back
    // unchanged.
    StringC endLine = record->endForwardString;

    win.AttribText().Clear();
    win.AttribText().AddPlainString("On %date <%from> wrote:");  // as typed
    XmTextFieldSetString(win.IndentField(), XtText(" | "));
    // The last argument asks for the value-changed callbacks, so the dialog reacts as it would to
    // a click.
    XmToggleButtonSetState(win.ForwardNoneToggle(), True, True);
    EXPECT_TRUE(win.Apply());
    // Only the opening bracket is doubled; ">" has no special meaning on its own and stays single.
    EXPECT_EQ(Str(record->attributionString), "On %date <<%from> wrote:");
    EXPECT_EQ(Str(record->endForwardString), Str(endLine));
    EXPECT_EQ(Str(record->indentPrefix), " | ") << "not trimmed";
    EXPECT_TRUE(record->forwardNoHeaders);
    EXPECT_FALSE(record->forwardAllHeaders);

    // Read afresh from the file, so that values still in memory cannot satisfy the checks.
    host.Reset(XrmGetFileDatabase(rc.c_str()));
    EXPECT_EQ(host.Value("attributionString"), "On %date <<%from> wrote:");
    EXPECT_EQ(host.Value("forwardHeaders"), "None");
    // Xrm skips blanks after the colon of a resource line, so the leading blank comes back only if
    // the file holds it escaped.
    EXPECT_EQ(host.Value("indentPrefix"), " | ");
}

TEST_F(ReplyPrefWinTest, StrippingOffEndsAddressesAtBlanksNoMore)
{
    // Both switches are set before Open, because the dialog takes its values from the record when
    // it opens.
    send->composeSpaceEndsAddress = true;
    record->stripComments = true;
    ReplyPrefWinC& win = Open();
    EXPECT_TRUE(XmToggleButtonGetState(win.StripToggle()));
    XmToggleButtonSetState(win.StripToggle(), False, True);
    EXPECT_TRUE(win.Apply());
    // The composition record changes in memory too, though the dialog was opened from the reply
    // record.
    EXPECT_FALSE(send->composeSpaceEndsAddress);
    host.Reset(XrmGetFileDatabase(rc.c_str()));
    EXPECT_EQ(host.Value("stripComments"), "False");
    EXPECT_EQ(host.Value("composeSpaceEndsAddress"), "False");
}

TEST_F(ReplyPrefWinTest, DoneDropsTheEditsAndOpeningAgainReloads)
{
    ReplyPrefWinC& win = Open();
    StringC loaded;
    // Read in the enriched form, so the comparison at the end covers the markup as well as the
    // visible text.
    win.EndForwardText().GetString(loaded, RichForm::Enriched);
    // The opposite of the record's value, so this is a real edit whatever the default is.
    XmToggleButtonSetState(win.NumberToggle(), !record->numberReplies, True);
    win.EndForwardText().SetString("changed");
    XtCallCallbacks(win.DoneButton(), XmNactivateCallback, nullptr);
    EXPECT_FALSE(win.IsShown());
    EXPECT_EQ(Read(rc), "");
    // The result is not needed: win already refers to the dialog, which is kept between openings.
    Open();
    EXPECT_EQ(static_cast<bool>(XmToggleButtonGetState(win.NumberToggle())), record->numberReplies);
    StringC shown;
    win.EndForwardText().GetString(shown, RichForm::Enriched);
    EXPECT_EQ(Str(shown), Str(loaded));
    win.Hide();
}

}  // namespace
