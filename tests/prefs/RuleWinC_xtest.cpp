// The rule dialogs on a real display, driven through their buttons with
// the removal question answered through the query seam: the edit sequences
// against the record's rules, their order and the resource file, Cancel
// restoring the record's order, duplicate keys and refused rule texts.
#include <gtest/gtest.h>

#include "shell/ModalQuery.h"
#include "prefs/AlertPrefC.h"
#include "prefs/AutoFilePrefC.h"
#include "prefdialogs/EntryWinC.h"
#include "prefdialogs/RuleWinC.h"
#include "richtext/MimeRichTextC.h"
#include "tests/support/AppDefaults.h"
#include "tests/support/DialogTestApp.h"
#include "tests/support/PrefFileTest.h"
#include "tests/support/Screenshot.h"
#include "toolkit/VBoxC.h"
#include "toolkit/VItemC.h"

#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Works the rule dialog and its entry editor through their button callbacks, and compares the
// record's rules, the displayed list and the resource file after each step. Edits stay in the
// dialog until Apply or OK; Done drops what was not applied. The fixture starts from three alert
// rules, and this responder agrees to every question, so a removal goes through without a user.
int AnswerYes(Widget, void*)
{
    return QUERY_OK;
}

void Press(Widget button)
{
    // The callbacks run before this returns, so a test can check their effect on the next line.
    XtCallCallbacks(button, XmNactivateCallback, nullptr);
}

// The members are public because the edit cases below are lambdas that reach them through a plain
// reference to the fixture.
class RuleWinTest : public PrefFileTest {
public:
    void SetUp() override
    {
        PrefFileTest::SetUp();
        StartApp({}, AppDefaultLines());
        SetQueryResponder(AnswerYes, nullptr);
        // Stored before the record is built, since its constructor reads the rules. A rule is the
        // key, a tab, "::", a blank and the value, ended by ";".
        host.Put("alerts", "ann\t:: one;bob\t:: two;cat\t:: three;");
        record = std::make_unique<AlertPrefC>();
        win = std::make_unique<RuleWinC>(vekApp->AppShell(), *record);
        win->Show();
    }
    void TearDown() override
    {
        SetQueryResponder(nullptr, nullptr);
        PrefFileTest::TearDown();
    }

    // Finds the item whose name is the key and makes it the only selection. An unknown key leaves
    // the selection as it was.
    void Select(const std::string& key)
    {
        for (unsigned i = 0; i < win->Items().Size(); i++)
            if (Str(win->Items()[i]->Name()) == key)
                win->ViewBox()->SelectItemOnly(win->Items()[i]);
    }
    void Type(const std::string& key, const std::string& value)
    {
        // The cast suits Motif headers that declare the text as plain char*; the widget copies the
        // string and does not write to it.
        XmTextFieldSetString(win->EntryWin()->KeyField(), const_cast<char*>(key.c_str()));
        win->EntryWin()->ValueText()->SetString(CharSpanC(value.c_str(), value.size()));
    }
    // Opens the editor with the button, types and presses the editor's OK.
    void Enter(Widget button, const std::string& key, const std::string& value)
    {
        Press(button);
        Type(key, value);
        Press(win->EntryWin()->OkButton());
    }
    // Reads the view's displayed items and not the dialog's own list, so the result is what the
    // user sees, in that order: field 0 is the key, field 1 the value.
    RuleTexts Shown()
    {
        RuleTexts rules;
        const VItemListC& shown = win->ViewBox()->DisplayedItems();
        for (unsigned i = 0; i < shown.Size(); i++)
            rules.push_back({Str(shown[i]->Field(0)), Str(shown[i]->Field(1))});
        return rules;
    }

    // Declared before win, so it is destroyed after the dialog that works on it.
    std::unique_ptr<AlertPrefC> record;
    std::unique_ptr<RuleWinC> win;
};

struct EditCaseC {
    const char* name;
    // Called twice for a case, first cancelled and then applied, so it must work from the original
    // three rules each time.
    std::function<void(RuleWinTest&)> edit;
    RuleTexts applied;
};

const RuleTexts original = {{"ann", "one"}, {"bob", "two"}, {"cat", "three"}};

TEST_F(RuleWinTest, EditSequencesAppliedOrCancelled)
{
    std::vector<EditCaseC> cases = {
        {"add",
         [](RuleWinTest& t) { t.Enter(t.win->AddButton(), "dan", "four"); },
         {{"ann", "one"}, {"bob", "two"}, {"cat", "three"}, {"dan", "four"}}},
        {"insert",
         [](RuleWinTest& t) {
             t.Select("bob");
             // The new rule lands ahead of the selected one, so "xen" comes between "ann" and
             // "bob".
             t.Enter(t.win->InsertButton(), "xen", "new");
         },
         {{"ann", "one"}, {"xen", "new"}, {"bob", "two"}, {"cat", "three"}}},
        {"modify value",
         [](RuleWinTest& t) {
             t.Select("bob");
             t.Enter(t.win->ModifyButton(), "bob", "twenty");
         },
         {{"ann", "one"}, {"bob", "twenty"}, {"cat", "three"}}},
        {"rename",
         [](RuleWinTest& t) {
             t.Select("bob");
             // A new key keeps the rule's place: "yul" stands where "bob" was, not at the end.
             t.Enter(t.win->ModifyButton(), "yul", "two");
         },
         {{"ann", "one"}, {"yul", "two"}, {"cat", "three"}}},
        {"remove",
         [](RuleWinTest& t) {
             t.Select("ann");
             Press(t.win->RemoveButton());
         },
         {{"bob", "two"}, {"cat", "three"}}},
        {"add then remove",
         [](RuleWinTest& t) {
             t.Enter(t.win->AddButton(), "dan", "four");
             // The added rule has not been applied yet, but it can already be selected and removed
             // like the others.
             t.Select("dan");
             Press(t.win->RemoveButton());
         },
         original},
    };
    for (const EditCaseC& c : cases) {
        SCOPED_TRACE(c.name);
        // Cancel first: the record and the view stay as they were, in the
        // record's order, whatever was removed or renamed.
        c.edit(*this);
        Press(win->DoneButton());
        EXPECT_EQ(RulesOf(record->rules), original);
        win->Show();
        EXPECT_EQ(Shown(), original);

        // The same edit again, this time kept. It relies on the cancelled round having brought
        // back all three rules.
        c.edit(*this);
        Press(win->ApplyButton());
        EXPECT_EQ(RulesOf(record->rules), c.applied);
        EXPECT_EQ(Shown(), c.applied);
        EXPECT_EQ(host.Value("alerts"), Str(PrefC::DictText(record->rules)));
        std::string file = Read(rc);
        // Zero will do as a start: the resource name comes before the first rule in the file, so
        // even that rule is found at a higher offset.
        size_t last = 0;
        for (const auto& rule : c.applied) {
            size_t at = file.find(rule.first + "\t:: " + rule.second + ";");
            // Stops the test here, because a missing rule would give npos, and that would pass as
            // a later position.
            ASSERT_NE(at, std::string::npos) << rule.first;
            EXPECT_GT(at, last) << "the file holds the dialog's order";
            last = at;
        }
        Press(win->DoneButton());
        EXPECT_EQ(RulesOf(record->rules), c.applied) << "Done after Apply undoes nothing";

        // Back to the original rules for the next case. The old dialog is destroyed before its
        // successor is built, so two never share the record, and the new one starts without
        // leftovers of this case.
        record->rules = RuleDict(original);
        record->WriteFile();
        win.reset();
        win = std::make_unique<RuleWinC>(vekApp->AppShell(), *record);
        win->Show();
    }
}

TEST_F(RuleWinTest, ADuplicateKeyIsRefusedAndSelected)
{
    Press(win->AddButton());
    Type("bob", "again");
    // The editor's own Apply, not the rule dialog's: the entry is refused before it reaches the
    // list.
    Press(win->EntryWin()->ApplyButton());
    EXPECT_EQ(Shown(), original);
    // Has to hold before the first element is read on the next line.
    ASSERT_EQ(win->ViewBox()->SelectedItems().Size(), 1u);
    EXPECT_EQ(Str(win->ViewBox()->SelectedItems()[0]->Name()), "bob");
    EXPECT_TRUE(win->EntryWin()->IsShown()) << "Apply keeps the editor with the typed text";
    Settle();
    SaveScreenshot("alertWin");
}

TEST_F(RuleWinTest, TextsARuleLineCannotCarryAreRefused)
{
    // Blank keys and values are refused, and so is whatever would break the line format: ";" ends
    // a rule, "::" parts key from value, and a rule has to stay on one line.
    const std::pair<const char*, const char*> refused[] = {
        {"  ", "value"}, {"key", " \n "}, {"a;b", "value"},
        {"key", "x;y"},  {"key", "x::y"}, {"key", "two\nlines"},
    };
    for (const auto& [key, value] : refused) {
        SCOPED_TRACE(std::string(key) + "|" + value);
        Enter(win->AddButton(), key, value);
        EXPECT_EQ(Shown(), original);
        EXPECT_TRUE(win->EntryWin()->IsShown());
    }
    // Outer blanks are trimmed and not refused, so this entry is accepted as "dan" and "four".
    Enter(win->AddButton(), "  dan ", " four  ");
    Press(win->OkButton());
    // The rule dialog's OK hands the edits to the record as Apply does, with the added rule last.
    EXPECT_EQ(RulesOf(record->rules).back(), (std::pair<std::string, std::string>("dan", "four")));
}

TEST_F(RuleWinTest, TheFilingSwitchStaysAsLeftTheAlertSwitchFollowsTheRecord)
{
    // A second dialog over another kind of record; its switch starts on, as the record's enabled
    // flag is.
    AutoFilePrefC filing;
    RuleWinC filingWin(vekApp->AppShell(), filing);
    filingWin.Show();
    ASSERT_NE(filingWin.SwitchToggle(), nullptr);
    EXPECT_TRUE(XmToggleButtonGetState(filingWin.SwitchToggle()));
    XmToggleButtonSetState(filingWin.SwitchToggle(), False, True);
    Press(filingWin.DoneButton());
    filingWin.Show();
    EXPECT_FALSE(XmToggleButtonGetState(filingWin.SwitchToggle()));
    // The toggle kept its new state over Done and reopening, but without an Apply the record must
    // not change.
    EXPECT_TRUE(filing.enabled);

    // The same steps on the alert dialog end the other way: reopening sets the switch from the
    // record again.
    XmToggleButtonSetState(win->SwitchToggle(), False, True);
    Press(win->DoneButton());
    win->Show();
    EXPECT_TRUE(XmToggleButtonGetState(win->SwitchToggle()));
}

}  // namespace
