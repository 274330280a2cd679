// The column dialog on a real display, applied to a real field view as the
// main window's message list: the defaults, what edited rows do to the
// order, the titles and the widths, the one refusal, and the widths taken
// back from the view at every Show.
#include <gtest/gtest.h>

#include "shell/ModalQuery.h"
#include "shell/XtText.h"
#include "prefs/SummaryPrefC.h"
#include "prefdialogs/MainWinPrefHostC.h"
#include "prefdialogs/PrefDialogsC.h"
#include "prefdialogs/SummaryPrefWinC.h"
#include "tests/support/FieldViewHost.h"
#include "tests/support/PrefFileTest.h"
#include "tests/support/Screenshot.h"

#include <Xm/MessageB.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The main window's side: its message list is the field view.
class MessageListHost : public MainWinPrefHostC {
public:
    // Installs itself as the preference host and keeps the one it replaces, which the destructor
    // puts back. Hosts must therefore go away in the reverse order of their creation.
    MessageListHost(SummaryPrefC& record, FieldViewC& view)
        : record(record), view(view), previous(SetMainWinPrefHost(this))
    {
    }
    ~MessageListHost() override { SetMainWinPrefHost(previous); }

    FieldViewC* MsgFieldView() override { return &view; }
    // Passes the record's columns on to the view and counts the call, so that a test can tell an
    // applied dialog from a refused one.
    void UpdateColumns(bool showPixmaps) override
    {
        record.ApplyColumns(view);
        if (showPixmaps)
            view.ShowPixmaps();
        else
            view.HidePixmaps();
        updates++;
    }

    SummaryPrefC& record;
    FieldViewC& view;
    int updates = 0;

private:
    MainWinPrefHostC* previous;
};

// Shared by the whole file because the query responder is a plain function without access to the
// fixture. SetUp clears it, so each test sees just its own messages.
std::vector<std::string> errors;

// Stands in for the user: it keeps the message text and answers OK, so an error query needs nobody
// to press a button.
int RecordError(Widget dialog, void*)
{
    errors.push_back(ResourceText(dialog, XmNmessageString));
    return QUERY_OK;
}

// The view's columns in display order: title, "L"/"R" and "-" when hidden.
std::string Columns(const FieldViewC& view)
{
    std::string text;
    for (int i = 0; i < view.ColumnCount(); i++) {
        const ColumnC* column = view.Column(i);
        // A hidden right-justified column titled Lines gives "LinesR-|". Hidden columns stay in
        // the text, so their place in the order is checked too.
        text += Str(column->title) + (column->justify == ColumnJustify::Left ? "L" : "R") +
                (column->visible ? "" : "-") + "|";
    }
    return text;
}

class SummaryPrefWinTest : public PrefFileTest {
protected:
    void SetUp() override
    {
        PrefFileTest::SetUp();
        list = std::make_unique<FieldViewHost>(700, 200);
        errors.clear();
        SetQueryResponder(RecordError, nullptr);
    }
    void TearDown() override
    {
        SetQueryResponder(nullptr, nullptr);
        // The dialog was built on the record, and the host holds references to the record and the
        // view. Each goes before what it refers to, and all of them before the base class tears
        // down.
        win.reset();
        main.reset();
        record.reset();
        list.reset();
        PrefFileTest::TearDown();
    }

    // The record from the resources put so far, applied to the list, and
    // its dialog.
    void Open()
    {
        // The constructor reads the resources, so a test must put its values before it calls Open.
        record = std::make_unique<SummaryPrefC>();
        main = std::make_unique<MessageListHost>(*record, *list->view);
        record->ApplyColumns(*list->view);
        win = std::make_unique<SummaryPrefWinC>(vekApp->AppShell(), *record);
        win->Show();
    }
    void Type(Widget field, const char* text) { XmTextFieldSetString(field, XtText(text)); }
    std::string Field(Widget field)
    {
        // The text field returns an allocated copy, which the caller must release with XtFree; it
        // is copied into a string first.
        char* value = XmTextFieldGetString(field);
        std::string text = value;
        XtFree(value);
        return text;
    }

    std::unique_ptr<FieldViewHost> list;
    std::unique_ptr<SummaryPrefC> record;
    std::unique_ptr<MessageListHost> main;
    std::unique_ptr<SummaryPrefWinC> win;
};

TEST_F(SummaryPrefWinTest, DefaultsShowFiveColumnsJustifiedByKind)
{
    Open();
    EXPECT_EQ(Columns(*list->view), "NumberR| R|FromL|SubjectL|DateL|LinesR-|BytesR-|");
    const SummaryPrefWinC::RowC& lines = win->Row(COLUMN_LINES);
    EXPECT_FALSE(XmToggleButtonGetState(lines.visibleTB));
    EXPECT_EQ(Field(lines.posTF), "0");
    EXPECT_EQ(Field(lines.minTF), "") << "no limit shows nothing";
    EXPECT_EQ(Field(win->Row(COLUMN_STATUS).titleTF), " ");
    EXPECT_TRUE(XmToggleButtonGetState(win->IconToggle()));
    Settle();
    SaveScreenshot("summaryWin");

    EXPECT_TRUE(win->Apply());
    // Applying unedited rows stores the defaults in full. An empty width field is written as "0",
    // the stored form of no limit.
    EXPECT_EQ(host.Value("msgStatColumnTitle"), " ");
    EXPECT_EQ(host.Value("dateColumnPos"), "0");
    EXPECT_EQ(host.Value("bytesColumnMaxWidth"), "0");
}

TEST_F(SummaryPrefWinTest, EditedRowsOrderAndLimitTheColumns)
{
    struct CaseC {
        const char* what;
        int id;
        const char* pos;
        const char* min;
        const char* max;
        const char* columns;   // the view afterwards
        const char* resource;  // a stored value to check, and its text
        const char* stored;
    };
    // With the other rows at place 0, one edited place decides the order: 1 sorts after them and
    // -1 before them. An empty place is stored as the largest int, so it sorts last, whereas text
    // without leading digits reads as 0.
    const CaseC cases[] = {
        {"a later place puts date last", COLUMN_DATE, "1", "", "",
         "NumberR| R|FromL|SubjectL|LinesR-|BytesR-|DateL|", "dateColumnPos", "1"},
        {"a negative place puts it first", COLUMN_DATE, "-1", "", "",
         "DateL|NumberR| R|FromL|SubjectL|LinesR-|BytesR-|", "dateColumnPos", "-1"},
        {"an empty place sorts last", COLUMN_SUBJECT, "", "", "",
         "NumberR| R|FromL|DateL|LinesR-|BytesR-|SubjectL|", "subjectColumnPos", "2147483647"},
        {"text that is no number is place 0", COLUMN_SENDER, "x1", "", "",
         "NumberR| R|FromL|SubjectL|DateL|LinesR-|BytesR-|", "fromColumnPos", "0"},
        {"a negative minimum is none", COLUMN_SUBJECT, "0", "-4", "30",
         "NumberR| R|FromL|SubjectL|DateL|LinesR-|BytesR-|", "subjectColumnMinWidth", "0"},
        {"a negative maximum is none", COLUMN_SUBJECT, "0", "5", "-2",
         "NumberR| R|FromL|SubjectL|DateL|LinesR-|BytesR-|", "subjectColumnMaxWidth", "0"},
        {"digits then text count as the digits", COLUMN_SUBJECT, "0", "12chars", "",
         "NumberR| R|FromL|SubjectL|DateL|LinesR-|BytesR-|", "subjectColumnMinWidth", "12"},
    };
    Open();
    for (const CaseC& c : cases) {
        SCOPED_TRACE(c.what);
        // One dialog serves all the cases, so places and widths are reset first; otherwise the
        // date's place from one case would still shift the order in the next.
        for (int id = 0; id < COLUMN_COUNT; id++) {
            Type(win->Row(id).posTF, "0");
            Type(win->Row(id).minTF, "");
            Type(win->Row(id).maxTF, "");
        }
        const SummaryPrefWinC::RowC& row = win->Row(c.id);
        Type(row.posTF, c.pos);
        Type(row.minTF, c.min);
        Type(row.maxTF, c.max);
        EXPECT_TRUE(win->Apply());
        EXPECT_EQ(Columns(*list->view), c.columns);
        EXPECT_EQ(host.Value(c.resource), c.stored);
        // Looked up after Apply because the column may have moved: date is at index 4 by default
        // but at 6 once its place is 1.
        int at = record->columnIndex[c.id];
        EXPECT_GE(list->view->ColumnMinWidth(at), 0);
        EXPECT_GE(list->view->ColumnMaxWidth(at), 0);
        // The character limits in the view must equal the record's, while the widths checked above
        // need only not be negative.
        EXPECT_EQ(list->view->ColumnMinChars(at), record->columns[at].minWidth);
        EXPECT_EQ(list->view->ColumnMaxChars(at), record->columns[at].maxWidth);
    }
}

TEST_F(SummaryPrefWinTest, NegativeStoredWidthsReachTheViewAsNone)
{
    // These go straight into the resources, past the dialog's own parsing, so the negative values
    // have to be dropped on the way from the record to the view.
    host.Put("subjectColumnMinWidth", "-6");
    host.Put("subjectColumnMaxWidth", "-1");
    Open();
    int at = record->columnIndex[COLUMN_SUBJECT];
    EXPECT_EQ(list->view->ColumnMinWidth(at), 0);
    EXPECT_EQ(list->view->ColumnMaxWidth(at), 0);
}

TEST_F(SummaryPrefWinTest, SomethingMustBeShown)
{
    Open();
    // The last argument False sets the toggle without calling its value-changed callbacks, so
    // Apply has to find the new state in the widgets themselves.
    for (int id = 0; id < COLUMN_COUNT; id++)
        XmToggleButtonSetState(win->Row(id).visibleTB, False, False);
    Type(win->Row(COLUMN_SUBJECT).titleTF, "Topic");
    EXPECT_TRUE(win->Apply()) << "a list of icons only";
    EXPECT_EQ(Columns(*list->view), "NumberR-| R-|FromL-|TopicL-|DateL-|LinesR-|BytesR-|");
    EXPECT_TRUE(list->view->PixmapsShown());
    EXPECT_TRUE(errors.empty());

    // With the icons off as well, nothing is left to display, and this is the one combination that
    // Apply refuses.
    XmToggleButtonSetState(win->IconToggle(), False, False);
    Type(win->Row(COLUMN_SUBJECT).titleTF, "Changed");
    EXPECT_FALSE(win->Apply());
    EXPECT_EQ(errors,
              std::vector<std::string>{"You must select at least one field to be displayed."});
    // The refusal must come before anything is stored: the title is still the one from the first
    // Apply, and the host has been updated just that once.
    EXPECT_TRUE(record->showPixmaps) << "nothing changes";
    EXPECT_EQ(Str(record->columns[record->columnIndex[COLUMN_SUBJECT]].title), "Topic");
    EXPECT_EQ(main->updates, 1);

    // One visible column is enough for Apply to succeed again, even with the icons off.
    XmToggleButtonSetState(win->Row(COLUMN_DATE).visibleTB, True, False);
    Type(win->DateFormatField(), "%d %b");
    EXPECT_TRUE(win->Apply());
    EXPECT_FALSE(list->view->PixmapsShown());
    EXPECT_EQ(host.Value("showPixmaps"), "False");
    EXPECT_EQ(host.Value("dateFormat"), "%d %b");
}

TEST_F(SummaryPrefWinTest, ShowTakesTheWidthsTheListHasNow)
{
    // Built by hand instead of through Open, because here the dialog has to come from the record's
    // Edit and be found through PrefDialogsC. Being local, dialogs is destroyed before TearDown
    // releases the record.
    record = std::make_unique<SummaryPrefC>();
    main = std::make_unique<MessageListHost>(*record, *list->view);
    record->ApplyColumns(*list->view);
    PrefDialogsC dialogs;
    record->Edit(vekApp->AppShell());
    auto* shown = static_cast<SummaryPrefWinC*>(dialogs.Dialog(PrefDialog::Summary));
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->IsShown());
    shown->Hide();

    int at = record->columnIndex[COLUMN_SENDER];
    // Changes the view alone, as if the list's widths had been altered while the dialog was
    // hidden; the record learns of it at the next Edit.
    list->view->SetColumnMinChars(at, 7);
    list->view->SetColumnMaxChars(at, 20);
    Type(shown->Row(COLUMN_SENDER).titleTF, "Who");
    // The second Edit shows the same dialog again. It takes 7 and 20 from the view into both the
    // fields and the record, but leaves the title that was typed and not yet applied.
    record->Edit(vekApp->AppShell());
    EXPECT_EQ(dialogs.Dialog(PrefDialog::Summary), shown) << "kept for reuse";
    EXPECT_EQ(Field(shown->Row(COLUMN_SENDER).minTF), "7");
    EXPECT_EQ(Field(shown->Row(COLUMN_SENDER).maxTF), "20");
    EXPECT_EQ(record->columns[at].minWidth, 7);
    EXPECT_EQ(Field(shown->Row(COLUMN_SENDER).titleTF), "Who") << "the user's edit stays";
    shown->Hide();
}

}  // namespace
