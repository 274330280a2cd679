// The button bar on a real display, over a menu bar of its own: which names
// become buttons, the label from the resource database, pressing a button,
// sensitivity through the menu's parent chain, and a destroyed item.
#include <gtest/gtest.h>

#include "shell/Resources.h"
#include "shell/VekMainWinC.h"
#include "prefs/ButtonBarC.h"
#include "tests/support/DialogTestApp.h"

#include <Xm/CascadeB.h>
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>
#include <Xm/ToggleB.h>
#include <X11/IntrinsicP.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Builds a small menu tree under a real main window: one pane with three push buttons and a
// toggle, then a button box for the bar under test to fill.
class BarWindowC : public VekMainWinC {
public:
    BarWindowC() : VekMainWinC("barTest", vekApp->AppShell())
    {
        // The menu bar has to exist before MenuBar() is asked for it, and the pane before the
        // cascade button that names it as its submenu.
        AddMenuBar();
        menuBar = MenuBar();
        pane = XmCreatePulldownMenu(menuBar, const_cast<char*>("filePane"), nullptr, 0);
        XtVaCreateManagedWidget("fileCB", xmCascadeButtonWidgetClass, menuBar, XmNsubMenuId, pane,
                                nullptr);
        for (const char* name : {"openPB", "savePB", "quitPB"})
            XtVaCreateManagedWidget(name, xmPushButtonWidgetClass, pane, nullptr);
        // A toggle in the same pane shows that being a menu item is not enough to become a button.
        XtVaCreateManagedWidget("wrapTB", xmToggleButtonWidgetClass, pane, nullptr);
        AddButtonBox();
    }
    // The lookup starts at the pane, so a plain name reaches a direct child; XtNameToWidget
    // returns null when nothing matches.
    Widget Item(const char* name) const { return XtNameToWidget(pane, name); }

    Widget pane;
};

std::vector<std::string> ChildNames(Widget box)
{
    WidgetList children = nullptr;
    Cardinal count = 0;
    XtVaGetValues(box, XmNchildren, &children, XmNnumChildren, &count, nullptr);
    std::vector<std::string> names;
    // A widget destroyed while an event is being dispatched stays in the child list until the
    // dispatch ends, so such children are left out of the result.
    for (Cardinal i = 0; i < count; i++)
        if (!children[i]->core.being_destroyed)
            names.push_back(XtName(children[i]));
    return names;
}

// The client data is the address of the caller's int, which has to stay alive as long as the
// callback can fire.
void CountCB(Widget, XtPointer count, XtPointer)
{
    ++*static_cast<int*>(count);
}

class ButtonBarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartApp();
        window = std::make_unique<BarWindowC>();
    }

    std::unique_ptr<BarWindowC> window;
};

TEST_F(ButtonBarTest, OnlyNamesOfMenuPushButtonsBecomeButtons)
{
    // "closePB" is no item, "wrapTB" no push button, "filePane.openPB" and
    // "*savePB" no plain names.
    ButtonBarC bar(window.get(), window->MenuBar(), window->ButtonRC(),
                   "openPB closePB\tquitPB wrapTB filePane.openPB *savePB");
    // Two of the six names survive, in list order; the tab separates names just as the blanks do.
    EXPECT_EQ(ChildNames(window->ButtonRC()), (std::vector<std::string>{"openPB", "quitPB"}));
    EXPECT_STREQ(bar.Prefix().data, "Quorvel*barTest.mainWindow*buttonRC.");
    Widget quit = bar.FindButton(window->Item("quitPB"));
    ASSERT_NE(quit, nullptr);
    EXPECT_TRUE(XtIsManaged(quit));
    EXPECT_EQ(bar.FindButton(window->Item("savePB")), nullptr);

    ButtonBarC empty(window.get(), window->MenuBar(), window->ButtonRC(), "");
    EXPECT_EQ(ChildNames(window->ButtonRC()).size(), 2u) << "an empty list adds nothing";
}

TEST_F(ButtonBarTest, TheLabelAndTheHelpComeFromTheDatabase)
{
    XrmDatabase database = XtDatabase(vekApp->display);
    // The line goes in before the bar is built, because a widget reads its label resource when it
    // is created.
    XrmPutStringResource(&database, "Quorvel*barTest.mainWindow*buttonRC.savePB.labelString",
                         "Keep");
    XrmPutStringResource(&database, "Quorvel*filePane.savePB.helpcard", "savecard");
    ButtonBarC bar(window.get(), window->MenuBar(), window->ButtonRC(), "savePB");
    Widget save = bar.FindButton(window->Item("savePB"));
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(ResourceText(save, XmNlabelString), "Keep");

    // The card is filed under filePane, which is not an ancestor of the button, so a plain lookup
    // by the button's own path would not find it.
    StringC card = GetStringResource(save, "helpcard", "");
    EXPECT_STREQ(card.data ? card.data : "", "savecard")
        << "the help system finds the item's card for the button";
}

TEST_F(ButtonBarTest, PressingRunsTheItemOnceAndOnlyWhileItsMenuAllowsIt)
{
    int opened = 0;
    // The counter hangs on the menu item, not on the button, so it moves only if the press is
    // passed on to the item.
    XtAddCallback(window->Item("openPB"), XmNactivateCallback, CountCB, &opened);
    ButtonBarC bar(window.get(), window->MenuBar(), window->ButtonRC(), "openPB");
    Widget open = bar.FindButton(window->Item("openPB"));
    ASSERT_NE(open, nullptr);
    window->Show();
    Settle();
    Click(open);
    Settle();
    EXPECT_EQ(opened, 1);

    // The item stays sensitive; its pane does not.
    XtSetSensitive(window->pane, False);
    EXPECT_TRUE(XtIsSensitive(open)) << "until the window updates the bar";
    // Calling the callback list directly skips the button's own event handling, so the refusal has
    // to come from the bar's callback.
    XtCallCallbacks(open, XmNactivateCallback, nullptr);
    EXPECT_EQ(opened, 1) << "a command its menu forbids is not run";
    bar.UpdateSensitivity();
    EXPECT_FALSE(XtIsSensitive(open));

    XtSetSensitive(window->pane, True);
    bar.UpdateSensitivity();
    EXPECT_TRUE(XtIsSensitive(open));
    // This time the pane is sensitive and the item itself is off; UpdateButton refreshes the
    // button of that one item.
    XtSetSensitive(window->Item("openPB"), False);
    bar.UpdateButton(window->Item("openPB"));
    EXPECT_FALSE(XtIsSensitive(open));
}

TEST_F(ButtonBarTest, ADestroyedItemTakesItsButtonWith)
{
    ButtonBarC bar(window.get(), window->MenuBar(), window->ButtonRC(), "openPB quitPB");
    XtDestroyWidget(window->Item("quitPB"));
    Settle();
    EXPECT_EQ(ChildNames(window->ButtonRC()), (std::vector<std::string>{"openPB"}));

    WidgetList children = nullptr;
    Cardinal count = 0;
    // XmNchildren yields the box's own array, not a copy, so nothing is freed here.
    XtVaGetValues(window->ButtonRC(), XmNchildren, &children, XmNnumChildren, &count, nullptr);
    bar.RemoveButtons(children, count);
    Settle();
    EXPECT_TRUE(ChildNames(window->ButtonRC()).empty());
    XtDestroyWidget(window->Item("openPB"));
    Settle();  // the removed button's hook on its item is gone with it
}

}  // namespace
