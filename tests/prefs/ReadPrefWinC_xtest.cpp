// The reading preferences dialog on a real display over two real reading
// windows: it shows the values of the window that opens it, refuses sizes
// below 1 with the field named, pushes an Apply into every window, writes
// the record as the resource file reads back, and Done changes nothing.
#include <gtest/gtest.h>

#include "shell/ModalQuery.h"
#include "shell/XtText.h"
#include "prefs/ReadPrefC.h"
#include "prefdialogs/OpenWindowsHostC.h"
#include "prefdialogs/PrefDialogsC.h"
#include "prefdialogs/ReadPrefWinC.h"
#include "tests/support/AppDefaults.h"
#include "tests/support/DialogTestApp.h"
#include "tests/support/PrefFileTest.h"
#include "tests/support/Screenshot.h"
#include "windows/ReadWinC.h"

#include <Xm/MessageB.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Drives the reading preferences dialog against two live reading windows, then compares the
// record, the windows and the resource file. The fixture opens the dialog through the record's
// Edit and sets the widgets directly, without simulated input. Messages the dialog raises go
// through the query responder into this list, which outlives a single test, so SetUp has to empty
// it.
std::vector<std::string> errors;

// Answers in place of a user: the text is kept and OK is returned at once, so the code that asked
// carries on.
int RecordError(Widget dialog, void*)
{
    errors.push_back(ResourceText(dialog, XmNmessageString));
    return QUERY_OK;
}

// The application's side: two reading windows and a main shell.
class WindowsHost : public OpenWindowsHostC {
public:
    // The old host is kept and put back by the destructor, so nested hosts have to go in reverse
    // order of creation. The window list is declared before previous and therefore already exists
    // when the host is registered.
    WindowsHost() : previous(SetOpenWindowsHost(this)) {}
    ~WindowsHost() override { SetOpenWindowsHost(previous); }
    std::vector<ReadWinC*> ReadWindows() override { return windows; }
    Widget MainShell() override { return vekApp->AppShell(); }

    // Borrowed pointers, filled in by SetUp. The fixture's first and second own the windows, so an
    // entry is good only as long as they are.
    std::vector<ReadWinC*> windows;

private:
    OpenWindowsHostC* previous;
};

// "wrap view" of a window.  (Its sizes are the rich texts' geometry, which
// a window shown without a window manager does not change.)
std::string State(const ReadWinC& w)
{
    // Same form as the fixture's Shown, with the view as its number: wrapping off in the source
    // view gives "nowrap 3".
    return std::string(w.Wrap() ? "wrap " : "nowrap ") + std::to_string(w.ViewType());
}

class ReadPrefWinTest : public PrefFileTest {
protected:
    void SetUp() override
    {
        PrefFileTest::SetUp();
        // The application has to be up before the windows are built, since they hang from its
        // shell.
        StartApp({}, AppDefaultLines());
        record = std::make_unique<ReadPrefC>();
        first = std::make_unique<ReadWinC>("readWin", vekApp->AppShell());
        second = std::make_unique<ReadWinC>("readWin", vekApp->AppShell());
        first->Show();
        second->Show();
        Settle();
        // The second window is made to differ, "nowrap 3" against the first one's "wrap 0", so a
        // test can tell whose values the dialog loaded.
        second->SetWrap(false);
        second->SetViewType(READ_VIEW_SOURCE);
        Settle();
        windows.windows = {first.get(), second.get()};
        errors.clear();
        SetQueryResponder(RecordError, nullptr);
    }
    void TearDown() override
    {
        // Taken down against the order of creation: the dialogs go before the windows they were
        // opened over, and the record goes after both.
        SetQueryResponder(nullptr, nullptr);
        dialogs.reset();
        second.reset();
        first.reset();
        record.reset();
        PrefFileTest::TearDown();
    }
    // The dialog as the record's Edit shows it over w.
    ReadPrefWinC& Open(Widget w)
    {
        // Made on the first call and kept, so a second Open within a test meets the same set of
        // dialogs.
        if (!dialogs)
            dialogs = std::make_unique<PrefDialogsC>();
        record->Edit(w);
        // The cast is unchecked and relies on the Read kind being a ReadPrefWinC.
        return *static_cast<ReadPrefWinC*>(dialogs->Dialog(PrefDialog::Read));
    }
    static std::string Field(Widget field)
    {
        // Motif hands out an allocated copy that the caller must free, hence the std::string made
        // before XtFree.
        char* value = XmTextFieldGetString(field);
        std::string text = value;
        XtFree(value);
        return text;
    }
    static void Type(Widget field, const char* text) { XmTextFieldSetString(field, XtText(text)); }
    // "wrap view" as the dialog shows them.
    static std::string Shown(ReadPrefWinC& win)
    {
        // Stays -1 when none of the four view toggles is set, which gives "wrap -1" or "nowrap
        // -1". Should several be set, the highest number wins.
        int view = -1;
        for (int type = 0; type < 4; type++)
            if (XmToggleButtonGetState(win.ViewToggle(type)))
                view = type;
        return std::string(XmToggleButtonGetState(win.WrapToggle()) ? "wrap " : "nowrap ") +
               std::to_string(view);
    }

    WindowsHost windows;
    std::unique_ptr<ReadPrefC> record;
    std::unique_ptr<ReadWinC> first;
    std::unique_ptr<ReadWinC> second;
    std::unique_ptr<PrefDialogsC> dialogs;
};

TEST_F(ReadPrefWinTest, ShowsTheValuesOfTheWindowThatOpensIt)
{
    // Set apart from the first window's view 0: a dialog loaded from the record would show "wrap
    // 1" here and fail the check.
    record->viewType = READ_VIEW_OUTLINE;
    ReadPrefWinC& win = Open(first->Shell());
    EXPECT_EQ(Shown(win), "wrap 0");
    EXPECT_EQ(Field(win.ColumnsField()), std::to_string(first->BodyColumns()));
    Settle();
    SaveScreenshot("readPrefWin");
    win.Hide();

    EXPECT_EQ(&Open(second->Shell()), &win) << "kept for reuse";
    EXPECT_EQ(Shown(win), "nowrap 3") << "the second window's, not the first's";
    Widget over = nullptr;
    // Reopening over another window has to move the dialog's transient parent too, not just its
    // values.
    XtVaGetValues(win.Shell(), XmNtransientFor, &over, nullptr);
    EXPECT_EQ(over, second->Shell());
    win.Hide();

    // The application shell is no reading window, so the values come from the record: view 1 as
    // set above and 80 columns.
    Open(vekApp->AppShell());
    EXPECT_EQ(Shown(win), "wrap 1") << "the main window: the record's";
    EXPECT_EQ(Field(win.ColumnsField()), "80");
    win.Hide();
}

TEST_F(ReadPrefWinTest, SizesBelowOneAreRefusedWithTheFieldNamed)
{
    struct CaseC {
        const char* columns;
        const char* headerRows;
        const char* bodyRows;
        const char* message;
    };
    // One bad field per case, so exactly one message is due: zero as the nearest refused number, a
    // text that does not start with a digit, and a negative number. Both row fields share one
    // wording.
    const CaseC cases[] = {
        {"80", "6", "0", "Number of rows must be greater than 0"},
        {"x80", "6", "30", "Number of columns must be greater than 0"},
        {"80", "-2", "30", "Number of rows must be greater than 0"},
    };
    ReadPrefWinC& win = Open(first->Shell());
    // Valid changes that would show if a refused Apply got through halfway: the first window would
    // turn from "wrap 0" to "nowrap 3".
    XmToggleButtonSetState(win.WrapToggle(), False, True);
    XmToggleButtonSetState(win.ViewToggle(READ_VIEW_SOURCE), True, True);
    for (const CaseC& c : cases) {
        SCOPED_TRACE(c.message);
        errors.clear();
        Type(win.ColumnsField(), c.columns);
        Type(win.HeaderRowsField(), c.headerRows);
        Type(win.BodyRowsField(), c.bodyRows);
        EXPECT_FALSE(win.Apply());
        // Comparing the whole list also catches a second message for the same Apply.
        EXPECT_EQ(errors, std::vector<std::string>{c.message});
        EXPECT_EQ(State(*first), "wrap 0") << "no window changes";
        EXPECT_EQ(record->columns, 80);
        EXPECT_TRUE(record->wrap);
    }
    // A refusal must leave no trace in the resource database or in the file.
    EXPECT_EQ(host.Value("readingColumns"), "(none)");
    EXPECT_EQ(Read(rc), "");
}

TEST_F(ReadPrefWinTest, ApplyReachesEveryWindowAndTheResourceFile)
{
    // Opened over the second window, whose wrapping and view both differ from what is applied; the
    // first differs in its view only, so each window has something to change.
    ReadPrefWinC& win = Open(second->Shell());
    Type(win.ColumnsField(), "90");
    Type(win.HeaderRowsField(), "5");
    Type(win.BodyRowsField(), "20");
    XmToggleButtonSetState(win.WrapToggle(), True, True);
    XmToggleButtonSetState(win.ViewToggle(READ_VIEW_OUTLINE), True, True);
    Type(win.WebField(), "browser '%s'");
    EXPECT_TRUE(win.Apply());
    EXPECT_TRUE(errors.empty());
    Settle();
    for (ReadWinC* w : {first.get(), second.get()})
        EXPECT_EQ(State(*w), "wrap 1");
    EXPECT_EQ(record->columns, 90);
    EXPECT_EQ(Str(record->webBrowserCommand), "browser '%s'");

    // The database is replaced by one parsed from the file, so the checks below see what was
    // written and not what Apply left in memory.
    host.Reset(XrmGetFileDatabase(rc.c_str()));
    // The view is stored as a word, "Outline" for view 1. The dividers were not touched in this
    // test, yet their value has to be in the file as well.
    const std::pair<const char*, const char*> stored[] = {
        {"readingColumns", "90"},         {"readingHeaderRows", "5"},
        {"readingBodyRows", "20"},        {"readingWrapText", "True"},
        {"readingViewType", "Outline"},   {"webBrowserCommand", "browser '%s'"},
        {"readingTextDividers", "False"},
    };
    for (const auto& [name, value] : stored)
        EXPECT_EQ(host.Value(name), value) << name;
}

TEST_F(ReadPrefWinTest, AHiddenContainerViewSurvivesAndDoneKeepsEverything)
{
    record->viewType = READ_VIEW_CONTAINER;
    ReadPrefWinC& win = Open(vekApp->AppShell());
    // The container view is none of these three choices, so all of them stay off instead of one
    // being picked in its place.
    for (int type : {READ_VIEW_FLAT, READ_VIEW_OUTLINE, READ_VIEW_SOURCE})
        EXPECT_FALSE(XmToggleButtonGetState(win.ViewToggle(type)));
    Type(win.ColumnsField(), "40");
    // Runs the button's callbacks directly, as a press would, with no call data.
    XtCallCallbacks(win.DoneButton(), XmNactivateCallback, nullptr);
    EXPECT_FALSE(win.IsShown());
    EXPECT_EQ(record->columns, 80);
    EXPECT_EQ(State(*first), "wrap 0");
    EXPECT_EQ(Read(rc), "");

    Open(vekApp->AppShell());
    EXPECT_EQ(Field(win.ColumnsField()), "80") << "loaded again at every opening";
    // No view was chosen, so Apply has to keep the record's container view and still push it out:
    // the second window goes from "nowrap 3" to "wrap 2".
    EXPECT_TRUE(win.Apply());
    Settle();
    EXPECT_EQ(record->viewType, READ_VIEW_CONTAINER);
    EXPECT_EQ(State(*second), "wrap 2");
}

}  // namespace
