// The composition window's address fields: address lists written into
// them, the Cc and Bcc rows following their contents, the automatic comma,
// alias expansion in a field, the alias picker, and the Other field with
// the additional header lines.
#include "tests/support/SendWinFixture.h"

#include "prefs/AliasPrefC.h"
#include "prefs/ReplyPrefC.h"
#include "tests/support/Screenshot.h"
#include "toolkit/VBoxC.h"
#include "windows/PickAliasWinC.h"

#include <Xm/ToggleB.h>

namespace {

// Drives the header fields of a composition window and compares the text each one shows
// afterwards. Each test sets its preferences or aliases first and only then calls NewWindow, so
// the window is made with them in force. Text goes in through the window's setters, through
// typing, or through an action or picker, and is read back with Field and Text. Some tests put
// preferences back at their end, because these are shared by the whole program and not owned by a
// window.
class SendAddressTest : public SendWinTest {};

TEST_F(SendAddressTest, AddressListsAreFormattedForTheField)
{
    struct CaseC {
        const char* what;
        bool stripComments;
        int rows;
        const char* given;
        const char* shown;
    };
    const CaseC cases[] = {
        {"bare, stripped", true, 1, "Ann <ann@example.org>, (Bob) bob@example.org",
         "ann@example.org, bob@example.org"},
        {"names on their lines", false, 2,
         "Ann Example <ann@example.org>, Bob Smith <bob@example.org>",
         "Ann Example <ann@example.org>\nBob Smith <bob@example.org>"},
        {"names in one row", false, 1, "Ann Example <ann@example.org>, Bob Smith <bob@example.org>",
         "Ann Example <ann@example.org>, Bob Smith <bob@example.org>"},
        {"twice is once", true, 1, "ann@example.org, Ann <ann@example.org>", "ann@example.org"},
    };
    // Every row gets its own window. Stripping drops both name forms, "Ann <...>" and "(Bob)";
    // unstripped lists are joined by a newline with two rows and by a comma with one. The last row
    // shows that duplicates are matched by address, not by their full text.
    for (const CaseC& c : cases) {
        ReplyPrefs().stripComments = c.stripComments;
        SendPrefs().composeHeaderRows = c.rows;
        SendWinC* w = NewWindow();
        w->SetTo(c.given);
        EXPECT_EQ(Text(Field(w, HeaderRow::To)), c.shown) << c.what;
    }
    ReplyPrefs().stripComments = true;
    SendPrefs().composeHeaderRows = 1;
}

TEST_F(SendAddressTest, CcAndBccRowsFollowTheirText)
{
    // With both rows switched off by preference, only the text itself can bring them up.
    SendPrefs().composeShowCc = false;
    SendPrefs().composeShowBcc = false;
    SendWinC* w = NewWindow();
    EXPECT_FALSE(w->showCc);
    w->SetCc("carl@example.org");
    EXPECT_TRUE(w->showCc);
    EXPECT_TRUE(XtIsManaged(w->Private()->currentLayout->FieldWidget(HeaderRow::Cc)));
    w->SetCc("");
    EXPECT_FALSE(w->showCc);
    w->SetBcc("dora@example.org");
    EXPECT_TRUE(w->showBcc);
}

TEST_F(SendAddressTest, ABlankEndsAnAddressWithAComma)
{
    SendPrefs().composeSpaceEndsAddress = true;
    SendWinC* w = NewWindow();
    w->Show();
    MimeRichTextC* to = Field(w, HeaderRow::To);
    to->MoveCursor(MimeRichTextC::Motion::FileEnd);
    to->TypeText("ann@example.org");
    to->TypeText(" ");
    EXPECT_EQ(Text(to), "ann@example.org, ");
    // The field now ends in a comma and a blank, so a second blank goes in as it is and adds no
    // other comma.
    to->TypeText(" ");
    EXPECT_EQ(Text(to), "ann@example.org,  ");
    SendPrefs().composeSpaceEndsAddress = false;
}

TEST_F(SendAddressTest, AliasesExpandAndArePicked)
{
    AliasPrefC& aliases = AliasPrefs();
    aliases.personalAliases.Add(StringC("team"), StringC("ann@example.org, bob@example.org"));
    aliases.personalAliases.Add(StringC("boss"), StringC("carl@example.org"));
    SendWinC* w = NewWindow();
    w->Show();
    MimeRichTextC* to = Field(w, HeaderRow::To);
    to->SetString("team");
    XtCallActionProc(to->TextArea(), "SendWinC-expand-aliases", nullptr, nullptr, 0);
    EXPECT_EQ(Text(to), "ann@example.org, bob@example.org");

    // The trailing comma matters: the picked names follow it directly, with no second separator.
    to->SetString("dora@example.org,");
    w->Private()->ShowAliasPicker(HeaderRow::To);
    PickAliasWinC* picker = w->Private()->aliasPicker.get();
    ASSERT_NE(picker, nullptr);
    picker->Box()->SelectItem(picker->Box()->DisplayedItems()[0]);
    picker->Box()->SelectItem(picker->Box()->DisplayedItems()[1]);
    picker->DoApply();
    EXPECT_EQ(Text(to), "dora@example.org,boss, team");
    // The last argument suppresses the toggle's callbacks, so DoApply has to go by the toggle's
    // state. The selection outlasts the first apply, and boss and team now give their addresses in
    // that order.
    XmToggleButtonSetState(picker->ExpandToggle(), True, False);
    to->SetString("");
    picker->DoApply();
    EXPECT_EQ(Text(to), "carl@example.org, ann@example.org, bob@example.org");
    Settle();
    SaveScreenshot("pickaliaswin");
}

TEST_F(SendAddressTest, OtherHeadersStartWithTheAdditionalLines)
{
    MailPrefs().additionalHeaders = "X-Org: Example";
    SendPrefs().composeShowOther = false;
    SendWinC* w = NewWindow();
    w->Show();
    w->SetOtherHeaders("");
    EXPECT_EQ(Text(Field(w, HeaderRow::Other)), "X-Org: Example");
    EXPECT_FALSE(w->showOther);
    // Here the callbacks do run, as on a click. The additional line alone still counts as an empty
    // composition.
    XmToggleButtonSetState(w->Private()->optOtherTB, True, True);
    EXPECT_TRUE(w->IsEmpty());
    w->SetOtherHeaders("X-Face: xyz");
    EXPECT_EQ(Text(Field(w, HeaderRow::Other)), "X-Org: Example\nX-Face: xyz");
    EXPECT_TRUE(w->showOther);
    EXPECT_FALSE(w->IsEmpty());
    MailPrefs().additionalHeaders = "";
}

}  // namespace
