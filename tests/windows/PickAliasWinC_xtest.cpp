// The alias picker over fixture mailrc, elm and pine files: the list in
// name order, find next, previous and all with their wrapping and their
// errors, refilling, and the picked aliases landing in a composition's
// To, Cc and Bcc fields, expanded one level when asked.
#include "tests/support/SendWinFixture.h"

#include "prefs/AliasPrefC.h"
#include "tests/support/Screenshot.h"
#include "toolkit/VBoxC.h"
#include "toolkit/VItemC.h"
#include "windows/PickAliasWinC.h"

#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

namespace {

// Fills the process-wide alias preferences with six aliases from four small files, then lets each
// test drive the picker that belongs to a composition window. Error dialogs are answered by
// Record, so a test reads their text from errors instead of waiting for a click.
class PickAliasTest : public SendWinTest {
protected:
    // The base class comes first because the files are written and the dialogs answered with what
    // it sets up. The elm and pine files both go into otherAliases, and the second load adds to
    // the first: alpha and nick are both listed later.
    void SetUp() override
    {
        SendWinTest::SetUp();
        SetQueryResponder(Record, this);
        AliasPrefC& aliases = AliasPrefs();
        Load(aliases.personalAliases, "mailrc",
             "alias team joe sue\nalias joe joe@example.org\nalias sue sue@example.org\n", false);
        Load(aliases.groupAliases, "group", "alias staff boss@example.org\n", false);
        Load(aliases.otherAliases, "elm", "alpha = Alpha Centauri = star@example.org\n", true);
        Load(aliases.otherAliases, "pine", "nick\tNick Name\tnick@example.org\n", true);
    }
    // The dictionaries outlive the test, so they are emptied here; otherwise the next test's list
    // would begin with these aliases.
    void TearDown() override
    {
        AliasPrefC& aliases = AliasPrefs();
        for (StringDictC* dict :
             {&aliases.personalAliases, &aliases.groupAliases, &aliases.otherAliases})
            *dict = StringDictC();
        SendWinTest::TearDown();
    }

    // The last argument is true for the elm and pine files and false for those in mailrc form. A
    // file that fails to load ends this helper only, with the failure recorded.
    void Load(StringDictC& dict, const std::string& name, const std::string& text, bool other)
    {
        ASSERT_TRUE(AliasPrefs().ReadAliases(Write(name, text).c_str(), dict, other));
    }

    // Static because it is handed over as a plain function; the fixture comes back through self.
    // Returning QUERY_OK answers the dialog at once.
    static int Record(Widget dialog, void* self)
    {
        static_cast<PickAliasTest*>(self)->errors.push_back(ResourceText(dialog, XmNmessageString));
        return QUERY_OK;
    }

    // Showing the picker also ties it to the header row that DoOk will fill. The window keeps
    // ownership, so the pointer must not be deleted or used after the window is gone.
    PickAliasWinC* Picker(SendWinC* w, HeaderRow row)
    {
        w->Private()->ShowAliasPicker(row);
        return w->Private()->aliasPicker.get();
    }

    static std::vector<std::string> Names(const VItemListC& items)
    {
        std::vector<std::string> names;
        for (unsigned i = 0; i < items.Size(); i++)
            names.push_back(items[i]->Name().data);
        return names;
    }

    static void Search(PickAliasWinC* picker, const char* text)
    {
        XmTextFieldSetString(picker->FindField(), const_cast<char*>(text));
    }

    std::vector<std::string> errors;
};

// The cases share one picker, and each search starts from the selection the step before it left.
// Reordering the cases or steps changes what is expected.
TEST_F(PickAliasTest, FindsByNameOrValueAndWraps)
{
    SendWinC* w = NewWindow();
    w->Show();
    PickAliasWinC* picker = Picker(w, HeaderRow::To);
    VBoxC* box = picker->Box();
    ASSERT_EQ(Names(box->DisplayedItems()),
              (std::vector<std::string>{"alpha", "joe", "nick", "staff", "sue", "team"}));
    // Nothing is selected yet, so there is nothing for OK to insert; it becomes sensitive once a
    // search has selected an alias.
    EXPECT_FALSE(XtIsSensitive(picker->OkButton()));
    Settle();
    SaveScreenshot("pickAliasWin");

    using Step = std::pair<void (PickAliasWinC::*)(), std::vector<std::string>>;
    struct CaseC {
        const char* text;
        std::vector<Step> steps;
    };
    // In the first case the step back from alpha wraps to sue and not to team, the last item,
    // because team's value is "joe sue" and holds no address. The third case begins at alpha,
    // finds sue by name, then team by its value, and wraps.
    const CaseC cases[] = {
        // "example" is in every value: next walks down and wraps to the top.
        {"EXAMPLE",
         {{&PickAliasWinC::FindNext, {"alpha"}},
          {&PickAliasWinC::FindNext, {"joe"}},
          {&PickAliasWinC::FindPrev, {"alpha"}},
          {&PickAliasWinC::FindPrev, {"sue"}}}},
        // In a value only ("Centauri"), and in a name or value ("sue").
        {"centauri", {{&PickAliasWinC::FindNext, {"alpha"}}}},
        {"sue",
         {{&PickAliasWinC::FindNext, {"sue"}},
          {&PickAliasWinC::FindNext, {"team"}},
          {&PickAliasWinC::FindNext, {"sue"}},
          {&PickAliasWinC::FindPrev, {"team"}}}},
    };
    for (const CaseC& c : cases) {
        SCOPED_TRACE(c.text);
        Search(picker, c.text);
        for (const Step& step : c.steps) {
            (picker->*step.first)();
            EXPECT_EQ(Names(box->SelectedItems()), step.second);
        }
    }
    EXPECT_TRUE(XtIsSensitive(picker->OkButton()));

    // Find all adds every match to what is selected.
    Search(picker, "boss");
    picker->FindAll();
    EXPECT_EQ(Names(box->SelectedItems()), (std::vector<std::string>{"team", "staff"}));

    // No match rings and says so; no text is an error; the selection stays.
    Search(picker, "nobody");
    picker->FindNext();
    EXPECT_EQ(Names(box->SelectedItems()), (std::vector<std::string>{"team", "staff"}));
    Search(picker, "  \t ");
    picker->FindPrev();
    // A count of one also shows that the failed search for "nobody" opened no dialog.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Please enter a search string");
    EXPECT_EQ(box->SelectedItems().Size(), 2u);
}

// Names and values outside ASCII are found in any case of every letter.
TEST_F(PickAliasTest, FindIgnoresTheCaseOfEveryLetter)
{
    Load(AliasPrefs().otherAliases, "elm2",
         "juergen = J\xc3\xbcrgen Wei\xc3\x9f = jw@example.org\n"
         "eleni = \xce\x95\xce\xbb\xce\xad\xce\xbd\xce\xb7 = eleni@example.org\n",
         true);
    SendWinC* w = NewWindow();
    w->Show();
    PickAliasWinC* picker = Picker(w, HeaderRow::To);
    // Letters are matched one for one: the capital sharp s finds the small one, but "weiss" does
    // not, since the two letters ss are not taken for it. The aliases loaded by SetUp are still
    // there, so alpha can be found too.
    const struct {
        const char* text;
        std::vector<std::string> selected;
    } cases[] = {
        {"J\xc3\x9cRGEN", {"juergen"}},  // JÜRGEN
        {"j\xc3\xbcrgen", {"juergen"}},
        {"WEI\xe1\xba\x9e", {"juergen"}},  // WEIẞ
        {"weiss", {}},
        {"\xce\x95\xce\x9b\xce\x88\xce\x9d\xce\x97", {"eleni"}},  // ΕΛΈΝΗ
        {"CENTAURI", {"alpha"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Without this, "weiss" would appear to match, as a failed search leaves the earlier
        // selection in place.
        picker->Box()->DeselectAll();
        Search(picker, c.text);
        picker->FindNext();
        EXPECT_EQ(Names(picker->Box()->SelectedItems()), c.selected);
    }
}

TEST_F(PickAliasTest, PickedAliasesLandInTheirFields)
{
    SendWinC* w = NewWindow();
    w->Show();
    SendWinP* p = w->Private();
    // The last True makes the toggle run its callbacks, as a click would, so the window itself
    // reacts to the Cc and Bcc options being turned on.
    XmToggleButtonSetState(p->optCcTB, True, True);
    XmToggleButtonSetState(p->optBccTB, True, True);
    struct CaseC {
        HeaderRow row;
        const char* search;
        bool expand;
        std::string want;
    };
    // "pine" is the name of a fixture file and occurs in no alias, so that case selects nothing.
    // The same Bcc row is then used for nick, whose expansion gives the address followed by the
    // full name in parentheses.
    const CaseC cases[] = {
        {HeaderRow::To, "team", false, "team"},
        // One level: team's members stay alias names.
        {HeaderRow::Cc, "team", true, "joe, sue"},
        {HeaderRow::Bcc, "pine", false, ""},
        {HeaderRow::Bcc, "nick", true, "nick@example.org (Nick Name)"},
    };
    for (const CaseC& c : cases) {
        SCOPED_TRACE(c.search);
        PickAliasWinC* picker = Picker(w, c.row);
        picker->Box()->DeselectAll();
        XmToggleButtonSetState(picker->ExpandToggle(), c.expand, False);
        Search(picker, c.search);
        picker->FindNext();
        if (c.want.empty()) {
            EXPECT_EQ(picker->Box()->SelectedItems().Size(), 0u);
            // The picker is left open here; the next case calls Picker on it again.
            continue;
        }
        picker->DoOk();
        EXPECT_EQ(Text(Field(w, c.row)), c.want);
        EXPECT_FALSE(picker->IsShown());
    }

    // Refilling after aliases went away drops their items.
    AliasPrefs().otherAliases = StringDictC();
    // Showing the picker again rebuilds its list from the preferences. alpha and nick came from
    // otherAliases, so four names remain.
    PickAliasWinC* picker = Picker(w, HeaderRow::To);
    EXPECT_EQ(Names(picker->Box()->DisplayedItems()),
              (std::vector<std::string>{"joe", "staff", "sue", "team"}));
}

}  // namespace
