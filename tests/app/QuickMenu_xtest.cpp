// Quick folder menus over real directories: the buttons and cascades made,
// the column count, the texts for empty and unreadable directories, the
// buttons reused by a rebuild, and the working directory left alone.
#include <gtest/gtest.h>

#include "mailstore/FolderPrefC.h"

#include "app/QuickMenuDataC.h"
#include "prefs/GeneralPrefC.h"
#include "tests/support/AppDefaults.h"
#include "tests/support/DialogTestApp.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TempDirTest.h"

#include <Xm/CascadeB.h>
#include <Xm/RowColumn.h>
#include <X11/Shell.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

#include <cmath>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Fills a Motif pulldown from a temporary directory and reads the result back through widget
// resources. Fill stores the path in record and passes it to FillQuickMenu; Children, Label and
// Labels then turn the pulldown into lists the tests compare. Plain buttons carry record as user
// data, while a cascade carries a record of its own for the directory below it. The address of
// activations is the client data of the buttons, and its value counts the calls.
int activations = 0;

void ActivateCB(Widget, XtPointer client, XtPointer)
{
    // Only a call bearing the right client data counts, so a count of 1 also proves that
    // FillQuickMenu passed its last argument on.
    activations += client == &activations;
}
void CascadingCB(Widget, XtPointer, XtPointer)
{
}

class QuickMenuTest : public TempDirTest {
protected:
    QuickMenuTest() : TempDirTest("quick") {}

    void SetUp() override
    {
        TempDirTest::SetUp();
        // The application must be running first, because its shell is the parent of the pulldown.
        StartApp({}, AppDefaultLines(), dir);
        record.pulldown = XmCreatePulldownMenu(vekApp->appShell, const_cast<char*>("quickPD"),
                                               nullptr, 0);
        FolderPrefC& folders = FolderPrefs();
        // Set for each test, since a test below turns MH on.
        folders.usingUnix = true;
        folders.usingMh = false;
        folders.usingMmdf = false;
        GeneralPrefs().SetFolderDirectory(dir.c_str());
    }

    void Fill(const std::string& directory)
    {
        record.dir = directory.c_str();
        FillQuickMenu(&record, ActivateCB, CascadingCB, &activations);
    }

    // Gives the pulldown's buttons in order, or just the managed ones, which are those the menu
    // shows. Xt hands out its own child array here, not a copy, so the widgets are copied into a
    // vector and the array is not freed.
    std::vector<Widget> Children(bool managedOnly) const
    {
        WidgetList children = nullptr;
        Cardinal count = 0;
        XtVaGetValues(record.pulldown, XmNchildren, &children, XmNnumChildren, &count, nullptr);
        std::vector<Widget> list;
        for (Cardinal i = 0; i < count; ++i) {
            if (!managedOnly || XtIsManaged(children[i]))
                list.push_back(children[i]);
        }
        return list;
    }

    // Returns the first text segment with the default tag, or an empty string if there is none.
    // Both the compound string and the plain text are allocated for the caller and freed here.
    static std::string Label(Widget w)
    {
        XmString text = nullptr;
        XtVaGetValues(w, XmNlabelString, &text, nullptr);
        char* plain = nullptr;
        std::string result;
        if (text && XmStringGetLtoR(text, XmFONTLIST_DEFAULT_TAG, &plain)) {
            result = plain;
            XtFree(plain);
        }
        XmStringFree(text);
        return result;
    }

    std::vector<std::string> Labels() const
    {
        std::vector<std::string> labels;
        for (Widget w : Children(true))
            labels.push_back(Label(w));
        return labels;
    }

    QuickMenuDataC record;
};

TEST_F(QuickMenuTest, FoldersInColumnsAndButtonsReused)
{
    std::vector<std::string> expected;
    for (int i = 0; i < 20; ++i) {
        // Padding to two digits makes name order equal number order: folder02 comes before
        // folder10.
        std::string name = "folder" + std::string(i < 10 ? "0" : "") + std::to_string(i);
        Write(name, "");
        expected.push_back(name);
    }
    char before[4096];
    ASSERT_NE(getcwd(before, sizeof before), nullptr);
    Fill(dir);
    EXPECT_EQ(Labels(), expected);
    // As many columns as make the menu square.
    int widest = 0, tallest = 0;
    for (Widget w : Children(true)) {
        Dimension width = 0, height = 0;
        XtVaGetValues(w, XmNwidth, &width, XmNheight, &height, nullptr);
        widest = std::max<int>(widest, width);
        tallest = std::max<int>(tallest, height);
        void* data = nullptr;
        XtVaGetValues(w, XmNuserData, &data, nullptr);
        EXPECT_EQ(data, &record);
    }
    short columns = 0;
    XtVaGetValues(record.pulldown, XmNnumColumns, &columns, nullptr);
    // A square menu needs columns * widest = (20 / columns) * tallest. With buttons 80 wide and 20
    // high, sqrt(20 * 20 / 80) is 2.2, cut to 2 columns of 10. Very wide buttons would give 0,
    // hence the minimum of 1.
    EXPECT_EQ(columns, std::max(1, static_cast<int>(std::sqrt(20.0 * tallest / widest))));
    EXPECT_GT(record.buildTime, 0);
    XtCallCallbacks(Children(true)[3], XmNactivateCallback, nullptr);
    EXPECT_EQ(activations, 1);

    // Fewer entries, then more: the same buttons serve.
    for (int i = 0; i < 5; ++i)
        unlink(Path(expected[i]).c_str());
    Fill(dir);
    // Five files are gone, so 15 buttons show, while the other 5 stay as unmanaged children ready
    // for the next fill.
    EXPECT_EQ(Labels().size(), 15u);
    EXPECT_EQ(Children(false).size(), 20u);
    for (int i = 0; i < 5; ++i)
        Write(expected[i], "");
    Fill(dir);
    EXPECT_EQ(Labels(), expected);
    EXPECT_EQ(Children(false).size(), 20u);
    char after[4096];
    ASSERT_NE(getcwd(after, sizeof after), nullptr);
    EXPECT_STREQ(before, after);
}

TEST_F(QuickMenuTest, EmptyUnreadableAndSubdirectories)
{
    Fill(dir);
    EXPECT_EQ(Labels(), (std::vector<std::string>{"No entries in " + dir}));
    mkdir(Path("sub").c_str(), 0700);
    mkdir(Path("sub/inner").c_str(), 0700);
    // The inner directory is used because sub itself has an entry.
    Fill(Path("sub/inner"));
    EXPECT_EQ(Labels(), (std::vector<std::string>{"No entries"}));
    Fill(Path("missing"));
    EXPECT_EQ(Labels(),
              (std::vector<std::string>{"Cannot read directory.  No such file or directory"}));

    // With MH in use a writable subdirectory is a folder and a cascade;
    // ".lock" files are listed like any other file.
    FolderPrefs().usingMh = true;
    Write("inbox.lock", "");
    Fill(dir);
    // The name sub appears twice, first as a button for the folder and then as the cascade, which
    // is why index 2 is taken below.
    EXPECT_EQ(Labels(), (std::vector<std::string>{"inbox.lock", "sub", "sub"}));
    Widget cascade = Children(true)[2];
    ASSERT_TRUE(XmIsCascadeButton(cascade));
    QuickMenuDataC* sub = nullptr;
    XtVaGetValues(cascade, XmNuserData, &sub, nullptr);
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(std::string(sub->dir.data), Path("sub"));
    // Zero marks a submenu not yet filled. The 5 set next makes the return to zero visible after
    // the reset.
    EXPECT_EQ(sub->buildTime, 0);
    sub->buildTime = 5;

    Widget top = XmCreateCascadeButton(vekApp->appShell, const_cast<char*>("topCB"), nullptr, 0);
    XtVaSetValues(top, XmNuserData, &record, nullptr);
    // The reset finds the record through the user data of the cascade and carries the new path
    // down to the submenu's record, keeping the last name: sub becomes /elsewhere/sub.
    ResetQuickMenu(top, "/elsewhere");
    EXPECT_STREQ(record.dir.data, "/elsewhere");
    EXPECT_STREQ(sub->dir.data, "/elsewhere/sub");
    EXPECT_EQ(sub->buildTime, 0);
}

// The records of sub-cascades, at every depth, are freed with their
// buttons: the address sanitizer marks freed memory.
TEST_F(QuickMenuTest, SubCascadeRecordsGoWithTheirButtons)
{
#if defined(__SANITIZE_ADDRESS__)
    mkdir(Path("sub").c_str(), 0700);
    mkdir(Path("sub/inner").c_str(), 0700);
    Fill(dir);
    QuickMenuDataC* sub = nullptr;
    // MH is off here, so the directory gives a cascade and no folder button, and the cascade is
    // the first child.
    XtVaGetValues(Children(true).at(0), XmNuserData, &sub, nullptr);
    ASSERT_NE(sub, nullptr);
    // Filling the submenu by hand creates the record one level deeper.
    FillQuickMenu(sub, ActivateCB, CascadingCB, &activations);
    WidgetList children = nullptr;
    Cardinal count = 0;
    XtVaGetValues(sub->pulldown, XmNchildren, &children, XmNnumChildren, &count, nullptr);
    ASSERT_EQ(count, 1u);
    QuickMenuDataC* inner = nullptr;
    XtVaGetValues(children[0], XmNuserData, &inner, nullptr);
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(std::string(inner->dir.data), Path("sub/inner"));

    // Outside event dispatch, Xt finishes the destruction before this call returns, so the records
    // can be checked at once.
    XtDestroyWidget(record.pulldown);
    record.pulldown = nullptr;
    // Only the addresses are examined; the freed records are not read.
    EXPECT_TRUE(__asan_address_is_poisoned(sub));
    EXPECT_TRUE(__asan_address_is_poisoned(inner));
#else
    GTEST_SKIP() << "needs the address sanitizer";
#endif
}

// The menu as the user sees it, posted from a menu bar.
TEST_F(QuickMenuTest, PostedMenuPicture)
{
    for (int i = 0; i < 20; ++i)
        Write("folder" + std::to_string(i + 10), "");
    Widget shell = XtVaAppCreateShell("quickShell", "Quorvel", topLevelShellWidgetClass,
                                      vekApp->display, XmNx, 40, XmNy, 40, nullptr);
    Widget bar = XmCreateMenuBar(shell, const_cast<char*>("menuBar"), nullptr, 0);
    // Replaces the pulldown from SetUp with one whose parent is the menu bar, so that the cascade
    // there can post it.
    record.pulldown = XmCreatePulldownMenu(bar, const_cast<char*>("quickPD"), nullptr, 0);
    Widget cascade = XmCreateCascadeButton(bar, const_cast<char*>("quickCB"), nullptr, 0);
    XtVaSetValues(cascade, XmNsubMenuId, record.pulldown, XmNuserData, &record, nullptr);
    XtManageChild(cascade);
    XtManageChild(bar);
    XtRealizeWidget(shell);
    Fill(dir);
    Settle();
    Click(cascade);
    Settle();
    // Motif manages a pulldown when it is posted, so this shows that the click opened the menu.
    EXPECT_TRUE(XtIsManaged(record.pulldown));
    SaveScreenshot("quickMenu");
}

}  // namespace
