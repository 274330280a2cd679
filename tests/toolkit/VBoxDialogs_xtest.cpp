// A view box's own Sort, Filter and Find dialogs, found by their widget
// names and driven through their buttons, and their replacement.
#include <gtest/gtest.h>

#include "tests/support/AppDefaults.h"
#include "tests/support/DialogTestApp.h"
#include "tests/support/RecordingView.h"
#include "shell/VekDialogC.h"
#include "toolkit/VBoxC.h"
#include "toolkit/VItemC.h"

#include <X11/Shell.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Compares in the manner of qsort: the arguments point to list entries, which are themselves item
// pointers. The lengths are made int before subtracting, so 1 - 4 gives -3 and not a huge unsigned
// number.
int ByLength(const void* a, const void* b)
{
    return static_cast<int>((*static_cast<VItemC* const*>(a))->Name().length) -
           static_cast<int>((*static_cast<VItemC* const*>(b))->Name().length);
}

// Joins the names with single blanks in list order, so one string comparison checks both content
// and order.
std::string Names(const VItemListC& list)
{
    std::string names;
    for (unsigned i = 0; i < list.Size(); ++i)
        names += std::string(i ? " " : "") + list[i]->Name().data;
    return names;
}

// The message widget may be a text field or a label, and each keeps its text differently. The text
// field hands out a copy that the caller must free, which is done once the string has its own. A
// dialog without a message widget gives an empty string.
std::string InfoText(VekShellC* dialog)
{
    Widget info = dialog->InfoMsg();
    if (!info)
        return "";
    if (!XmIsTextField(info))
        return ResourceText(info, XmNlabelString);
    char* text = XmTextFieldGetString(info);
    std::string result = text;
    XtFree(text);
    return result;
}

// Does nothing unless QRV_SHOT_DIR is set, so ordinary runs take no pictures.
void Shoot(const char* name)
{
    if (const char* dir = std::getenv("QRV_SHOT_DIR"))
        std::system((std::string("import -window root ") + dir + "/" + name + ".png").c_str());
}

class BoxDialogsTest : public ::testing::Test {
protected:
    // The box is given plain pointers to these items and to the view, so TearDown deletes it while
    // they are still alive.
    std::vector<std::unique_ptr<VItemC>> items;
    Widget shell = nullptr;
    std::unique_ptr<VBoxC> box;
    std::unique_ptr<RecordingView> view;

    void SetUp() override
    {
        StartApp({}, AppDefaultLines());
        // The boxes here show the test's own views alone.
        XrmDatabase db = XtDatabase(vekApp->display);
        for (const char* line :
             {"*boxTest*hasLargeIconView: False", "*boxTest*hasSmallIconView: False"})
            XrmPutLineResource(&db, line);
        shell = XtVaAppCreateShell("boxTest", "Quorvel", topLevelShellWidgetClass, vekApp->display,
                                   XmNwidth, 300, XmNheight, 200, XmNx, 0, XmNy, 0, nullptr);
        box = MakeBox("box");
        view.reset(new RecordingView(box.get()));
        box->AddView(view.get());
        XtRealizeWidget(shell);
        Settle();
    }
    void TearDown() override
    {
        box.reset();
        XtDestroyWidget(shell);
        Settle();
    }

    // Boxes made here share the fixture's shell and must be gone before TearDown destroys it.
    std::unique_ptr<VBoxC> MakeBox(const char* name)
    {
        return std::unique_ptr<VBoxC>(new VBoxC(shell, name));
    }
    void Add(VBoxC* into, std::initializer_list<const char*> names)
    {
        VItemListC list;
        for (const char* name : names) {
            items.emplace_back(new VItemC(name));
            list.Append(items.back().get());
        }
        into->AddItems(list);
    }
    // Searches at any depth below the dialog's shell. A missing widget is reported by name with
    // EXPECT, since gtest's ASSERT macros cannot be used in a function that returns a value; the
    // caller then gets null.
    static Widget Child(VekDialogC* dialog, const char* name)
    {
        Widget w = XtNameToWidget(dialog->Shell(), (std::string("*") + name).c_str());
        EXPECT_NE(nullptr, w) << name;
        return w;
    }
    // Replaces the whole text at once. Motif calls the field's value-changed callbacks for this
    // too, so the dialog can react before a button is pressed.
    static void Type(VekDialogC* dialog, const char* text)
    {
        XmTextFieldSetString(Child(dialog, "patField"), const_cast<char*>(text));
        Settle();
    }
    static void Press(VekDialogC* dialog, const char* name)
    {
        Click(Child(dialog, name));
        Settle();
    }
};

}  // namespace

TEST_F(BoxDialogsTest, SortOrdersByNameFromTheStartAndApplyKeepsACallersComparison)
{
    Add(box.get(), {"b", "a", "c"});
    // Added as b, a, c: the order by name holds before the Sort dialog has been asked for.
    EXPECT_EQ("a b c", Names(box->DisplayedItems()));
    VekDialogC* sort = box->SortWin();
    ASSERT_NE(nullptr, sort);
    EXPECT_STREQ("Sort", XtName(sort->Shell()));
    sort->Show();
    Settle();
    EXPECT_TRUE(XmToggleButtonGetState(Child(sort, "sortAZ")));
    Shoot("sort");
    Press(sort, "sortZA");
    Press(sort, "applyPB");
    EXPECT_EQ("c b a", Names(box->DisplayedItems()));
    // Apply leaves the dialog up, while OK, pressed further down, closes it.
    EXPECT_TRUE(sort->IsShown());

    box->SetCompareFunction(ByLength);
    Add(box.get(), {"long", "mid"});
    Press(sort, "okPB");
    EXPECT_EQ(ByLength, box->CompareFunction());
    // The fifth of b, a, c, long and mid is long only when sorted by length. By name the last
    // would be mid, or a when reversed, so a length of 4 shows that OK kept the caller's function.
    EXPECT_EQ(4u, box->DisplayedItems()[4]->Name().length);
    EXPECT_FALSE(sort->IsShown());
}

TEST_F(BoxDialogsTest, FilterChoicesShowOrSelectTheMatchingOrTheOtherNames)
{
    Add(box.get(), {"ab", "abc", "xab", "b"});
    VekDialogC* filter = box->FilterWin();
    ASSERT_NE(nullptr, filter);
    filter->Show();
    Settle();
    EXPECT_TRUE(XmToggleButtonGetState(Child(filter, "selectTB")));
    // A pattern must match from the start of the name: ab takes ab and abc but not xab. Displayed
    // names come in sorted order, selected ones here in the order they were added, hence xab
    // before b.
    struct {
        const char* pattern;
        const char* toggle;
        const char* displayed;
        const char* selected;
    } cases[] = {
        {"ab", "selectTB", "ab abc b xab", "ab abc"},
        {"ab", "pickFailTB", "ab abc b xab", "xab b"},
        {"ab", "hidePassTB", "b xab", ""},
        {"ab", "displayTB", "ab abc", ""},
        {"", "displayTB", "ab abc b xab", ""},
        {"", "hidePassTB", "", ""},
        {"a.c", "displayTB", "abc", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " with " + c.toggle);
        // A selection left by the case before would otherwise show up in this one's result.
        box->DeselectAll();
        Type(filter, c.pattern);
        Press(filter, c.toggle);
        Press(filter, "applyPB");
        EXPECT_EQ(c.displayed, Names(box->DisplayedItems()));
        EXPECT_EQ(c.selected, Names(box->SelectedItems()));
    }
    Shoot("filter");

    // A pattern that does not compile says so and changes nothing.
    Type(filter, "a[");
    Press(filter, "okPB");
    EXPECT_TRUE(filter->IsShown());
    EXPECT_NE(std::string::npos, InfoText(filter).find("Pattern error: "));
    // This is still the result of the last case above, whose pattern was a.c, so the failed
    // pattern has left the display alone.
    EXPECT_EQ("abc", Names(box->DisplayedItems()));
    Shoot("filter-error");
    Type(filter, "x");
    Press(filter, "okPB");
    // The choice to display matches is still set from the last case; only the pattern has changed.
    EXPECT_EQ("xab", Names(box->DisplayedItems()));
    EXPECT_FALSE(filter->IsShown());
}

TEST_F(BoxDialogsTest, EachBoxFiltersWithItsOwnPattern)
{
    std::unique_ptr<VBoxC> other = MakeBox("other");
    Add(box.get(), {"ab", "cd"});
    Add(other.get(), {"ab", "cd"});
    VekDialogC* filter = box->FilterWin();
    filter->Show();
    Settle();
    Type(filter, "a");
    Press(filter, "displayTB");
    Press(filter, "okPB");
    EXPECT_EQ("ab", Names(box->DisplayedItems()));
    other->SetFilterMode(1);
    other->Filter();
    // The pattern a, typed for the first box, does not match cd. Seeing both names here shows that
    // the other box did not pick it up.
    EXPECT_EQ("ab cd", Names(other->DisplayedItems()));
    other.reset();
}

TEST_F(BoxDialogsTest, FindFlashesTheNextMatchAtEachPressAndWraps)
{
    Add(box.get(), {"apple", "banana", "blue", "cherry"});
    VekDialogC* find = box->FindWin();
    ASSERT_NE(nullptr, find);
    find->Show();
    Settle();
    // Two names start with b. First gives banana, next gives blue, and the next after that comes
    // round to banana again. Changing the pattern to ch then makes the same button find cherry.
    Type(find, "b");
    Press(find, "firstPB");
    Press(find, "nextPB");
    Press(find, "nextPB");
    Type(find, "ch");
    Press(find, "nextPB");
    ASSERT_EQ(4u, view->flashed.size());
    EXPECT_STREQ("banana", view->flashed[0]->Name().data);
    EXPECT_STREQ("blue", view->flashed[1]->Name().data);
    EXPECT_STREQ("banana", view->flashed[2]->Name().data);
    EXPECT_STREQ("cherry", view->flashed[3]->Name().data);
    Type(find, "\\(");
    // No button is pressed between typing and this check: the Find dialog reports a bad pattern as
    // it is entered, where the filter test looks only after OK.
    EXPECT_NE(std::string::npos, InfoText(find).find("Pattern error: "));
    Shoot("find");
    Press(find, "donePB");
    EXPECT_FALSE(find->IsShown());
}

TEST_F(BoxDialogsTest, AReplacementTakesThePopupsPlaceAndNullBringsTheOwnBack)
{
    VekDialogC* own = box->SortWin();
    VekDialogC mine("mySort", shell);
    box->SetSortWin(&mine);
    Widget sortButton = XtNameToWidget(box->ViewDA(), "*viewPopup*sortButton");
    ASSERT_NE(nullptr, sortButton);
    // Runs the menu entry's callbacks directly, without posting the popup.
    XtCallCallbacks(sortButton, XmNactivateCallback, nullptr);
    Settle();
    EXPECT_TRUE(mine.IsShown());
    EXPECT_FALSE(own->IsShown());
    // The replacement lives on this test's stack and the box lives until TearDown, so the box must
    // let go of it before the test returns.
    box->SetSortWin(nullptr);
    Settle();
    EXPECT_FALSE(mine.IsShown());
    // The replacement was up when it was taken away, so the box's own dialog comes up in its
    // place.
    EXPECT_TRUE(own->IsShown());
    EXPECT_EQ(own, box->SortWin());
}
