// The alias dialog on a real display: an edit sequence against the
// dictionary and the rewritten mailrc file, Cancel leaving no trace, the
// sort toggle, and list-mode values edited one address per line.
#include <gtest/gtest.h>

#include "prefs/AliasPrefC.h"
#include "prefdialogs/AliasWinC.h"
#include "prefdialogs/EntryWinC.h"
#include "richtext/MimeRichTextC.h"
#include "tests/support/AppDefaults.h"
#include "tests/support/DialogTestApp.h"
#include "tests/support/PrefFileTest.h"
#include "tests/support/Screenshot.h"
#include "toolkit/VBoxC.h"
#include "toolkit/VItemC.h"
#include "shell/ModalQuery.h"

#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Keys = std::vector<std::string>;

// Answers each question the dialog puts to the user with OK, so that no modal query waits for a
// click.
int AnswerYes(Widget, void*)
{
    return QUERY_OK;
}

// Runs the button's callbacks directly, without an X event. This works on an insensitive button
// too, so sensitivity has to be checked separately.
void Press(Widget button)
{
    XtCallCallbacks(button, XmNactivateCallback, nullptr);
}

class AliasWinTest : public PrefFileTest {
protected:
    void SetUp() override
    {
        PrefFileTest::SetUp();
        StartApp({}, AppDefaultLines());
        SetQueryResponder(AnswerYes, nullptr);
        // The file's order, cat, ann, bob, is not alphabetical, so the tests can tell file order
        // from sorted order. The file has to exist before the record that reads it is made.
        Write(".mailrc",
              "set ask\nalias cat c@x.org\nalias ann a@x.org\nalias bob b@x.org m@x.org\n");
        record = std::make_unique<AliasPrefC>();
        win = std::make_unique<AliasWinC>(vekApp->AppShell(), *record, record->personalAliases);
        win->Show();
    }
    void TearDown() override
    {
        SetQueryResponder(nullptr, nullptr);
        PrefFileTest::TearDown();
    }
    // Does nothing if no item has the key, so the earlier selection then stays.
    void Select(const std::string& key)
    {
        for (unsigned i = 0; i < win->Items().Size(); i++)
            if (Str(win->Items()[i]->Name()) == key)
                win->ViewBox()->SelectItemOnly(win->Items()[i]);
    }
    // The button, Add or Modify, decides whether the entry window's contents make a new item or
    // replace the selected one. The value holds one address per line.
    void Enter(Widget button, const std::string& key, const std::string& value)
    {
        Press(button);
        XmTextFieldSetString(win->EntryWin()->KeyField(), const_cast<char*>(key.c_str()));
        win->EntryWin()->ValueText()->SetString(CharSpanC(value.c_str(), value.size()));
        Press(win->EntryWin()->OkButton());
    }
    std::vector<std::string> KeysOf(const StringDictC& dict)
    {
        std::vector<std::string> keys;
        for (unsigned i = 0; i < dict.Size(); i++)
            keys.push_back(Str(*dict.KeyAt(i)));
        return keys;
    }
    // Reads the rows on display, which can differ from the record's dictionary until the edits are
    // applied.
    std::vector<std::string> ShownKeys()
    {
        std::vector<std::string> keys;
        const VItemListC& shown = win->ViewBox()->DisplayedItems();
        for (unsigned i = 0; i < shown.Size(); i++)
            keys.push_back(Str(shown[i]->Name()));
        return keys;
    }

    // Members are destroyed in reverse order, so the window goes before the record it was given.
    std::unique_ptr<AliasPrefC> record;
    std::unique_ptr<AliasWinC> win;
};

TEST_F(AliasWinTest, AddRenameAndRemoveRewriteTheMailrcFile)
{
    Enter(win->AddButton(), "dan", "d@x.org\ne@x.org");
    Select("bob");
    Enter(win->ModifyButton(), "rob", "b@x.org\nm@x.org");
    Select("cat");
    Press(win->RemoveButton());
    // Done closes without applying, so the edits above must reach neither the dictionary nor the
    // list shown next time.
    Press(win->DoneButton());
    EXPECT_EQ(KeysOf(record->personalAliases), (Keys{"cat", "ann", "bob"})) << "untouched";
    win->Show();
    EXPECT_EQ(ShownKeys(), (Keys{"cat", "ann", "bob"})) << "in the file's order again";

    Enter(win->AddButton(), "dan", "d@x.org\ne@x.org");
    Select("bob");
    Enter(win->ModifyButton(), "rob", "b@x.org\nm@x.org");
    Select("cat");
    Press(win->RemoveButton());
    Press(win->OkButton());
    // The renamed item keeps its place, the new one goes to the end and "cat" is gone: cat, ann,
    // bob becomes ann, rob, dan.
    EXPECT_EQ(KeysOf(record->personalAliases), (Keys{"ann", "rob", "dan"}));
    EXPECT_EQ(Str(*record->personalAliases.ValueOf(StringC("dan"))), "d@x.org, e@x.org");
    std::string file = Read(Path(".mailrc"));
    EXPECT_EQ(file.find("alias cat"), std::string::npos);
    EXPECT_EQ(file.find("alias bob"), std::string::npos);
    EXPECT_NE(file.find("alias rob\tb@x.org m@x.org\n"), std::string::npos) << file;
    EXPECT_NE(file.find("alias dan\td@x.org e@x.org\n"), std::string::npos) << file;
    EXPECT_NE(file.find("set ask\n"), std::string::npos);
}

TEST_F(AliasWinTest, ListModeEditsOneAddressPerLine)
{
    win->EntryWin()->SetValue(StringC("a@x.org,b@x.org, c@x.org"));
    EXPECT_EQ(Str(win->EntryWin()->Value()), "a@x.org\nb@x.org\nc@x.org");
    Select("ann");
    Press(win->ModifyButton());
    // The length 24 is three lines of 8 characters, the last line feed included; that final line
    // feed must not add an empty fourth address.
    win->EntryWin()->ValueText()->SetString(CharSpanC("a@x.org\nb@x.org\nc@x.org\n", 24));
    Press(win->EntryWin()->ApplyButton());
    // Item 1 is "ann" in the file's order, and its field 1 holds the value, joined again with
    // commas.
    EXPECT_EQ(Str(win->Items()[1]->Field(1)), "a@x.org, b@x.org, c@x.org");
    Settle();
    SaveScreenshot("aliasWin");
}

TEST_F(AliasWinTest, SortingOrdersByNameAndOffBringsTheFileOrderBack)
{
    // The last argument makes the toggle run its callbacks, as a click would; without it only the
    // button's look would change.
    XmToggleButtonSetState(win->SortToggle(), True, True);
    EXPECT_EQ(ShownKeys(), (Keys{"ann", "bob", "cat"}));
    EXPECT_FALSE(XtIsSensitive(win->InsertButton()));
    XmToggleButtonSetState(win->SortToggle(), False, True);
    EXPECT_EQ(ShownKeys(), (Keys{"cat", "ann", "bob"}));
    XmToggleButtonSetState(win->SortToggle(), True, True);
    Press(win->ApplyButton());
    EXPECT_TRUE(record->sortAliases);
    // Applying while sorted puts the sorted order into the record itself, not just on the display.
    EXPECT_EQ(KeysOf(record->personalAliases), (Keys{"ann", "bob", "cat"}));
}

}  // namespace
