// The list box on a real display: a sorted, duplicate-free box whose widget
// and items agree after every kind of change, insertion before the last
// selected item, verification (refusing and changing the text), the button
// rules and the notifications.
#include "tests/support/DialogTestApp.h"
#include "tests/support/AppDefaults.h"
#include "tests/support/Screenshot.h"

#include "toolkit/ListBoxC.h"

#include <X11/Shell.h>
#include <Xm/List.h>
#include <Xm/MessageB.h>
#include <Xm/TextF.h>

#include <memory>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The bytes are taken by pointer and length rather than up to a NUL. A null data pointer is
// swapped for "", because std::string must not be built from null.
std::vector<std::string> Texts(const StringListC& list)
{
    std::vector<std::string> texts;
    for (unsigned i = 0; i < list.Size(); i++)
        texts.emplace_back(list[i]->data ? list[i]->data : "", list[i]->length);
    return texts;
}

// Tests zero this in place with counts = {}, so the address given to the callbacks stays good.
struct Counts {
    int selection = 0;
    int items = 0;
};

void CountSelection(void*, void* counts)
{
    static_cast<Counts*>(counts)->selection++;
}
void CountItems(void*, void* counts)
{
    static_cast<Counts*>(counts)->items++;
}

class ListBox : public testing::Test {
protected:
    void SetUp() override
    {
        // The two resources name sortedBox only, so a box made under another name keeps its
        // default sorting and duplicate rule.
        UseProgramAppDefaults();
        StartApp({},
                 {"Quorvel*sortedBox.sorted: True", "Quorvel*sortedBox.allowDuplicates: False"});
        shell = XtVaCreatePopupShell("listBoxTest", topLevelShellWidgetClass, vekApp->AppShell(),
                                     XmNwidth, 320, XmNheight, 300, nullptr);
    }
    void TearDown() override
    {
        // The box goes first, while the shell its widgets were created under still exists.
        box.reset();
        XtDestroyWidget(shell);
    }

    // The name picks the resources that apply. The counters are attached last, so they see only
    // what happens after construction.
    void Make(const char* name)
    {
        box = std::make_unique<ListBoxC>(shell, name);
        XtManageChild(*box);
        XtPopup(shell, XtGrabNone);
        AddCallback(box->selectChangeCallbacks, CountSelection, &counts);
        AddCallback(box->itemChangeCallbacks, CountItems, &counts);
        Settle();
    }

    // Reads what the Motif list itself holds. XmNitems hands back the list's own table, so nothing
    // here is freed.
    std::vector<std::string> WidgetTexts() const
    {
        XmStringTable table = nullptr;
        int count = 0;
        XtVaGetValues(box->ItemList(), XmNitems, &table, XmNitemCount, &count, nullptr);
        std::vector<std::string> texts;
        for (int i = 0; i < count; i++)
            texts.push_back(TextOf(table[i]));
        return texts;
    }
    // Asks the box for its items instead of the widget; comparing the result with WidgetTexts
    // shows whether the two have drifted apart.
    std::vector<std::string> ItemTexts() const
    {
        StringListC items;
        box->Items(items);
        return Texts(items);
    }

    // The user's clicks: selection through the list's own callback.
    void Select(const std::vector<int>& positions)
    {
        // Deselecting runs no callback, while True below runs the list's callback once for each
        // position. Positions count from 1, and an empty vector clears the selection without any
        // callback.
        XmListDeselectAllItems(box->ItemList());
        for (int position : positions)
            XmListSelectPos(box->ItemList(), position, True);
    }
    void Type(const char* text) { XmTextFieldSetString(box->ItemText(), const_cast<char*>(text)); }
    // Runs the callbacks directly, which works on an insensitive button too; a test that cares
    // about the greyed state has to check Sensitive itself.
    void Press(Widget button) { XtCallCallbacks(button, XmNactivateCallback, nullptr); }
    // Removal takes two steps: the button raises the question, and its OK callback does the work.
    // A failed ASSERT here leaves only this helper, and the calling test goes on.
    void ConfirmRemove()
    {
        Press(box->RemoveButton());
        Widget question = XtNameToWidget(box->Form(), "*removeWin");
        ASSERT_NE(question, nullptr);
        EXPECT_TRUE(XtIsManaged(question));
        XtCallCallbacks(question, XmNokCallback, nullptr);
    }
    // XtIsSensitive also takes the ancestors into account, so an insensitive parent gives false.
    bool Sensitive(Widget w) const { return XtIsSensitive(w); }

    Widget shell = nullptr;
    std::unique_ptr<ListBoxC> box;
    Counts counts;
};

TEST_F(ListBox, SortedBoxWidgetAndItemsAgreeAfterEveryChange)
{
    Make("sortedBox");
    ASSERT_TRUE(box->Sorted());
    ASSERT_FALSE(box->AllowDuplicates());
    const char* words[] = {"cc",       "Subject", "from",         "To",     "date", "x-mailer",
                           "reply-to", "Bcc",     "organization", "sender", "A",    "zz"};
    // A fixed seed gives the same sequence on each run, so a failing step number can be
    // reproduced. With only twelve words, duplicates and repeated removals come up often.
    std::mt19937 random(118);
    auto word = [&] { return words[random() % (sizeof words / sizeof *words)]; };
    for (int step = 0; step < 300; step++) {
        int count = static_cast<int>(WidgetTexts().size());
        switch (random() % 5) {
        case 0:
            box->AddItem(word());
            break;
        case 1: {  // add with a selection: filed in order all the same
            std::vector<int> picked;
            for (int p = 1; p <= count; p++)
                if (random() % 3 == 0)
                    picked.push_back(p);
            Select(picked);
            Type(word());
            Press(box->AddButton());
            break;
        }
        // An empty box is skipped, since random() % 0 is undefined. With count 3 the position
        // falls in 1 to 3.
        case 2:
            if (count > 0) {
                Select({1 + static_cast<int>(random() % count)});
                Type(word());
                Press(box->ReplaceButton());
            }
            break;
        // The picked set may be empty, and the question is expected to appear even then.
        case 3: {
            std::vector<int> picked;
            for (int p = 1; p <= count; p++)
                if (random() % 4 == 0)
                    picked.push_back(p);
            Select(picked);
            ConfirmRemove();
            break;
        }
        // The word may not be in the box; widget and items must agree after that as well.
        default:
            box->RemoveItem(word());
        }
        SCOPED_TRACE(step);
        std::vector<std::string> items = ItemTexts();
        ASSERT_EQ(WidgetTexts(), items);
        // Strictly less proves both order and absence of duplicates. Comparison is by byte, so
        // capitals come first: "To" before "cc".
        for (size_t i = 1; i < items.size(); i++)
            ASSERT_LT(items[i - 1], items[i]);
    }
}

TEST_F(ListBox, ReplaceInASortedBoxRefilesTheTextAndKeepsItSelected)
{
    Make("sortedBox");
    StringListC start;
    for (const char* text : {"b", "d", "f"})
        start.Append(text);
    box->SetItems(start);
    // Position 1 is "b". Its replacement "e" belongs between "d" and "f", so it moves to position
    // 2 and the selection has to follow it there.
    Select({1});
    Type("e");
    Press(box->ReplaceButton());
    EXPECT_EQ(WidgetTexts(), (std::vector<std::string>{"d", "e", "f"}));
    EXPECT_EQ(ItemTexts(), WidgetTexts());
    StringListC selected;
    box->SelectedItems(selected);
    EXPECT_EQ(Texts(selected), (std::vector<std::string>{"e"}));
}

TEST_F(ListBox, AddingWithASelectionGoesBeforeTheLastSelectedItem)
{
    Make("plainBox");
    StringListC start;
    for (const char* text : {"one", "two", "three", "four"})
        start.Append(text);
    box->SetItems(start);
    // The last selected item is "three" at position 3, so the new text takes position 3 and
    // "three" moves to 4.
    Select({1, 3});
    Type("new");
    EXPECT_TRUE(Sensitive(box->AddButton()));
    Press(box->AddButton());
    EXPECT_EQ(WidgetTexts(), (std::vector<std::string>{"one", "two", "new", "three", "four"}));
    EXPECT_EQ(ItemTexts(), WidgetTexts());
    // Motif returns a copy that the caller must release with XtFree.
    char* field = XmTextFieldGetString(box->ItemText());
    EXPECT_STREQ(field, "");
    XtFree(field);
    Settle();
    SaveScreenshot("listbox");
}

void Refuse(void* callData, void*)
{
    static_cast<ListBoxVerifyStruct*>(callData)->ok = False;
}
// Edits the text in place and keeps its length: "from" becomes "From". Empty text and anything not
// starting with a to z pass unchanged.
void Capitalize(void* callData, void*)
{
    StringC& text = static_cast<ListBoxVerifyStruct*>(callData)->text;
    if (text.length > 0 && text.data[0] >= 'a' && text.data[0] <= 'z')
        text.data[0] = static_cast<char>(text.data[0] - 'a' + 'A');
}

TEST_F(ListBox, VerifyCallbacksRefuseOrChangeTheText)
{
    Make("plainBox");
    box->SetAllowDuplicates(false);
    box->AddItem("From");
    // Drops whatever adding "From" counted, so the zeros below speak for the refused add alone.
    counts = {};
    AddCallback(box->verifyCallbacks, Refuse, nullptr);
    Type("subject");
    Press(box->AddButton());
    EXPECT_EQ(WidgetTexts(), (std::vector<std::string>{"From"}));
    EXPECT_EQ(counts.items, 0);
    EXPECT_EQ(counts.selection, 0);

    RemoveCallback(box->verifyCallbacks, Refuse, nullptr);
    AddCallback(box->verifyCallbacks, Capitalize, nullptr);
    // Nothing is typed again: the refused "subject" must still be in the field for this press to
    // add "Subject".
    Press(box->AddButton());
    EXPECT_EQ(WidgetTexts(), (std::vector<std::string>{"From", "Subject"}));
    EXPECT_EQ(counts.items, 1);

    // The changed text has the length of the typed one and is already an
    // item: it is refused like a typed duplicate.
    Type("from");
    // "from" differs from "From" by case, so the button is still on; only the callback's change
    // makes it a duplicate.
    ASSERT_TRUE(Sensitive(box->AddButton()));
    Press(box->AddButton());
    EXPECT_EQ(ItemTexts(), (std::vector<std::string>{"From", "Subject"}));
    EXPECT_EQ(WidgetTexts(), ItemTexts());
    char* field = XmTextFieldGetString(box->ItemText());
    EXPECT_STREQ(field, "From");
    XtFree(field);
    EXPECT_FALSE(Sensitive(box->AddButton()));
}

TEST_F(ListBox, ButtonsFollowTheTextTheSelectionAndTheDuplicateRule)
{
    Make("plainBox");
    EXPECT_FALSE(Sensitive(box->ClearButton()));
    box->AddItem("To");
    box->AddItem("Cc");
    Type("To");
    EXPECT_TRUE(Sensitive(box->AddButton()));  // duplicates allowed by default
    box->SetAllowDuplicates(false);
    // Going through "To " makes the next "To" a real change of text under the new rule.
    Type("To ");
    Type("To");
    EXPECT_FALSE(Sensitive(box->AddButton()));
    EXPECT_TRUE(Sensitive(box->ClearButton()));

    // Selecting a single item copies it into the field. Replace stays off while the field equals
    // that item, and comes on once the text differs.
    Select({2});
    char* field = XmTextFieldGetString(box->ItemText());
    EXPECT_STREQ(field, "Cc");
    XtFree(field);
    EXPECT_TRUE(Sensitive(box->RemoveButton()));
    EXPECT_FALSE(Sensitive(box->ReplaceButton()));
    Type("Bcc");
    EXPECT_TRUE(Sensitive(box->ReplaceButton()));
    // With two items selected there is no single one to replace or show, so the field is emptied.
    Select({1, 2});
    EXPECT_FALSE(Sensitive(box->ReplaceButton()));
    field = XmTextFieldGetString(box->ItemText());
    EXPECT_STREQ(field, "");
    XtFree(field);

    Press(box->ClearButton());
    Widget question = XtNameToWidget(box->Form(), "*clearWin");
    ASSERT_NE(question, nullptr);
    XtCallCallbacks(question, XmNokCallback, nullptr);
    EXPECT_TRUE(WidgetTexts().empty());
    EXPECT_FALSE(Sensitive(box->ClearButton()));
    EXPECT_FALSE(Sensitive(box->RemoveButton()));
}

TEST_F(ListBox, NotificationsComeOncePerOperation)
{
    Make("plainBox");
    StringListC texts;
    for (const char* text : {"a", "b", "c"})
        texts.Append(text);
    box->SetItems(texts);  // into an empty box: no item notice
    EXPECT_EQ(counts.items, 0);
    // Replacing the contents of a filled box counts as one change, as does adding three items at
    // once below.
    box->SetItems(texts);
    EXPECT_EQ(counts.items, 1);
    box->AddItems(texts);
    EXPECT_EQ(counts.items, 2);

    counts = {};
    // The box holds a b c a b c, so positions 1, 2 and 4 are a, b and a, which leaves c b c.
    Select({1, 2, 4});
    EXPECT_EQ(counts.selection, 3);  // one per click
    counts = {};
    ConfirmRemove();
    EXPECT_EQ(counts.items, 1);
    EXPECT_EQ(WidgetTexts(), (std::vector<std::string>{"c", "b", "c"}));
    EXPECT_EQ(ItemTexts(), WidgetTexts());
    StringListC gone;
    gone.Append("c");
    gone.Append("nothing");
    // Each text given removes one match, the first: c b c becomes b c. "nothing" matches no item
    // and is passed over, and the whole call gives one notice.
    box->RemoveItems(gone);
    EXPECT_EQ(counts.items, 2);
    EXPECT_EQ(WidgetTexts(), (std::vector<std::string>{"b", "c"}));
}

}  // namespace

// The wheel over the list, through XTEST: a step down moves the top item
// down by a few, a step up back.
TEST_F(ListBox, WheelScrollsTheList)
{
    Make("wheelBox");
    StringListC items;
    // The list must hold more than it can show, or the top item could not move.
    for (int i = 1; i <= 60; i++)
        items.Add(("item " + std::to_string(i)).c_str());
    box->SetItems(items);
    Settle();
    Widget list = box->ItemList();
    auto top = [list] {
        int position = 0;
        XtVaGetValues(list, XmNtopItemPosition, &position, nullptr);
        return position;
    };
    ASSERT_EQ(top(), 1);
    Position x = 0, y = 0;
    // XTEST motion takes root coordinates, and the wheel events go to the window under the
    // pointer, so a point inside the list is translated first.
    XtTranslateCoords(list, 10, 10, &x, &y);
    Display* display = XtDisplay(list);
    XTestFakeMotionEvent(display, -1, x, y, 0);
    // Button 5 is a step down and 4 a step up. Down comes first because at item 1 there is nothing
    // above to scroll to.
    for (unsigned button : {5u, 4u}) {
        int before = top();
        XTestFakeButtonEvent(display, button, True, 0);
        XTestFakeButtonEvent(display, button, False, 0);
        // Polls until the top item moves, sleeping at most 400 times 10 ms, about 4 seconds; if it
        // never moves, the check below fails.
        for (int i = 0; i < 400 && top() == before; i++) {
            Settle();
            usleep(10000);
        }
        // One step is three items: 1 to 4, then back to 1.
        EXPECT_EQ(top(), button == 5 ? 4 : 1) << "button " << button;
    }
}
