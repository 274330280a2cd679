// Before X's headers, which define names the messages use.
#include "mailstore/MsgC.h"

#include "app/ComplexFindWinC.h"

#include "app/BodyTermC.h"
#include "app/ByteTermC.h"
#include "app/DateTermC.h"
#include "app/FromTermC.h"
#include "app/HeadTermC.h"
#include "app/LineTermC.h"
#include "app/MailAppC.h"
#include "app/MainWinC.h"
#include "app/MsgItemC.h"
#include "app/MsgRowSearch.h"
#include "app/MsgTermC.h"
#include "app/NumTermC.h"
#include "app/StatusTermC.h"
#include "app/SubjectTermC.h"
#include "app/ToTermC.h"
#include "content/MailDate.h"
#include "foundation/MessageReporterC.h"
#include "shell/CreateTextField.h"
#include "shell/WidgetColors.h"
#include "shell/WorkingBoxC.h"
#include "shell/XtText.h"
#include "toolkit/ExpNodeC.h"
#include "toolkit/RowColC.h"
#include "toolkit/VBoxC.h"

#include <Xm/Label.h>
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>
#include <Xm/TextF.h>

#include <chrono>

namespace {

// Builds the grid of term rows, turns a row's widgets into a search term, and runs the parsed
// expression over the main window's message rows. Widgets carry their row, operator or status bit
// in XmNuserData; the callbacks store the choices in ops and statusBit, which MakeTerm reads.
// InsertRowTerm checks the text before MakeTerm builds the term. A find goes through Apply to the
// registered apply function, and from there to FindOne or FindAll. Both share position and put the
// row walk between BeginLongSearch and EndLongSearch, while Interrupted counts the rows tested.
struct RowNamesC {
    const char* button;
    const char* middle;  // a label, or the option menu and its pulldown
    const char* pulldown;
    const char* field;
};

// Indexed by TermRow, so the entries must stay in the order of that enum. A null pulldown gives
// the row a plain label in the middle; the null field marks Stat, which has no text.
const RowNamesC rowNames[] = {
    {"fromPB", "fromContLabel", nullptr, "fromTF"}, {"toPB", "toContLabel", nullptr, "toTF"},
    {"subjPB", "subjContLabel", nullptr, "subjTF"}, {"headPB", "headContLabel", nullptr, "headTF"},
    {"bodyPB", "bodyContLabel", nullptr, "bodyTF"}, {"msgPB", "msgContLabel", nullptr, "msgTF"},
    {"datePB", "dateOM", "datePD", "dateTF"},       {"statPB", "statIsLabel", "statOM", nullptr},
    {"numPB", "numOM", "numPD", "numTF"},           {"linePB", "lineOM", "linePD", "lineTF"},
    {"bytePB", "byteOM", "bytePD", "byteTF"},
};

// A button's index is the operator code it sets, so the order must match CompareOp: "gePB" at 3 is
// GreaterEqual.
const char* const opButtons[] = {"ltPB", "lePB", "eqPB", "gePB", "gtPB", "nePB"};

// The bit travels in the button's user data to SetStatusCB, which stores it as statusBit for the
// next status term.
struct StatusButtonC {
    const char* name;
    uint32_t bit;
};

const StatusButtonC statusButtons[] = {
    {"newPB", MSG_NEW},       {"readPB", MSG_READ},       {"deletedPB", MSG_DELETED},
    {"savedPB", MSG_SAVED},   {"repliedPB", MSG_REPLIED}, {"forwardedPB", MSG_FORWARDED},
    {"resentPB", MSG_RESENT}, {"printedPB", MSG_PRINTED}, {"filteredPB", MSG_FILTERED},
    {"mimePB", MSG_MIME},
};

// Above this many rows a search shows the working box and may be stopped.
// The clock is read every checkEvery rows; the box, whose check waits on
// the X server, is looked at once checkInterval has passed since the last.
constexpr unsigned longSearchRows = 2000;
// Counting rows first keeps even the clock out of most tests: in a search of 5000 rows it is read
// at most 25 times.
constexpr unsigned checkEvery = 200;
constexpr std::chrono::milliseconds checkInterval(100);

// Motif returns an allocated copy that the caller must free, so the text is taken into a StringC
// first. XtFree accepts null.
StringC FieldText(Widget field)
{
    char* text = XmTextFieldGetString(field);
    StringC result(text ? text : "");
    XtFree(text);
    return result;
}

}  // namespace

ComplexFindWinC::ComplexFindWinC(Widget parentWidget) : BoolExpWinC(parentWidget)
{
    BuildTermRows();
    AddFindButtons();
    // FindNextApply is the resting registration: DoFindPrev and DoFindAll take it off for one
    // Apply and then put it back, so it must be registered before either runs.
    AddApplyCallback(FindNextApply, this);
    ShowInfoMsg();
    AddHelpCallbacks(TermForm(), true);
}

// Defined here, where RowColC and WorkingBoxC are complete types; the header only declares them,
// and their unique_ptr members need the full types to delete them.
ComplexFindWinC::~ComplexFindWinC() = default;

void ComplexFindWinC::BuildTermRows()
{
    Arg args[4];
    Cardinal n = 0;
    XtSetArg(args[n], XmNtopAttachment, XmATTACH_FORM);
    n++;
    XtSetArg(args[n], XmNbottomAttachment, XmATTACH_FORM);
    n++;
    XtSetArg(args[n], XmNleftAttachment, XmATTACH_FORM);
    n++;
    XtSetArg(args[n], XmNrightAttachment, XmATTACH_FORM);
    n++;
    termRC = std::make_unique<RowColC>(TermForm(), "termRC", args, n);
    termRC->Defer(true);
    termRC->SetOrientation(GridOrder::RowMajor);
    termRC->SetColCount(3);
    // The settings for all columns come first, then column 2, which holds the fields, is made the
    // exception.
    termRC->SetAllColAlignment(static_cast<unsigned char>(LineAlignment::Center));
    termRC->SetAllColWidthAdjust(static_cast<int>(LineAdjust::Equal));
    termRC->SetColWidthAdjust(2, LineAdjust::Attach);
    termRC->SetAllColResize(false);
    termRC->SetColResize(2, true);
    // The grid is filled row by row with three columns, so each pass of the loop must append
    // exactly three widgets; one more or less would shift every later row.
    WidgetListC children;
    for (int row = 0; row < rowCount; ++row) {
        const RowNamesC& names = rowNames[row];
        Arg user[1];
        // The button and the field of a row carry the same row number, which lets InsertCB serve
        // both and lets UpdateInsertButtonCB find the button from the field.
        XtSetArg(user[0], XmNuserData, static_cast<XtPointer>(reinterpret_cast<void*>(row)));
        buttons[row] = XmCreatePushButton(*termRC, XtText(names.button), user, 1);
        XtAddCallback(buttons[row], XmNactivateCallback, InsertCB, this);
        children.Append(buttons[row]);
        // Stat leaves the loop early: its fields entry stays null, and its button stays sensitive
        // because there is no text to wait for.
        if (row == static_cast<int>(TermRow::Stat)) {
            children.Append(XmCreateLabel(*termRC, XtText(names.middle), nullptr, 0));
            children.Append(MakeStatusMenu());
            continue;
        }
        children.Append(names.pulldown ? MakeOptionMenu(row, names.middle, names.pulldown)
                                       : XmCreateLabel(*termRC, XtText(names.middle), nullptr, 0));
        fields[row] = CreateTextField(*termRC, names.field, user, 1);
        XtAddCallback(fields[row], XmNvalueChangedCallback, UpdateInsertButtonCB, this);
        // Enter in the field inserts the term just as the button does.
        XtAddCallback(fields[row], XmNactivateCallback, InsertCB, this);
        // UpdateInsertButtonCB turns the button on once the field holds text.
        XtSetSensitive(buttons[row], False);
        children.Append(fields[row]);
    }
    termRC->SetChildren(children);
    termRC->Defer(false);
    XtManageChild(*termRC);
}

// Packs row and operator code into one number, since user data holds a single value: row * 8 +
// code. Eight leaves room for the six codes, so Num (8) with GreaterEqual (3) gives 67, and
// SetOpCB gets back 67 / 8 = 8 and 67 % 8 = 3.
Widget ComplexFindWinC::MakeOptionMenu(int row, const char* menuName, const char* pulldownName)
{
    Widget pulldown = XmCreatePulldownMenu(*termRC, XtText(pulldownName), nullptr, 0);
    Widget first = nullptr;
    for (int code = 0; code < 6; ++code) {
        Arg args[1];
        XtSetArg(
            args[0], XmNuserData,
            static_cast<XtPointer>(reinterpret_cast<void*>(static_cast<long>(row * 8 + code))));
        Widget button = XmCreatePushButton(pulldown, XtText(opButtons[code]), args, 1);
        XtAddCallback(button, XmNactivateCallback, SetOpCB, this);
        XtManageChild(button);
        // The menu starts on its first button, Less, which agrees with the zeros that ops starts
        // with.
        if (!first)
            first = button;
    }
    Arg args[2];
    XtSetArg(args[0], XmNsubMenuId, pulldown);
    XtSetArg(args[1], XmNmenuHistory, first);
    return XmCreateOptionMenu(*termRC, XtText(menuName), args, 2);
}

// Works like MakeOptionMenu, but the user data is the status bit itself, with no row packed in,
// because only one row has such a menu.
Widget ComplexFindWinC::MakeStatusMenu()
{
    Widget pulldown = XmCreatePulldownMenu(*termRC, XtText("statPD"), nullptr, 0);
    Widget first = nullptr;
    for (const StatusButtonC& status : statusButtons) {
        Arg args[1];
        XtSetArg(args[0], XmNuserData,
                 static_cast<XtPointer>(reinterpret_cast<void*>(static_cast<long>(status.bit))));
        Widget button = XmCreatePushButton(pulldown, XtText(status.name), args, 1);
        XtAddCallback(button, XmNactivateCallback, SetStatusCB, this);
        XtManageChild(button);
        if (!first)
            first = button;
    }
    Arg args[2];
    XtSetArg(args[0], XmNsubMenuId, pulldown);
    XtSetArg(args[1], XmNmenuHistory, first);
    return XmCreateOptionMenu(*termRC, XtText("statOM"), args, 2);
}

// Adapts the base window's button row: OK is taken out of view, the two extra finds are added, and
// Apply, which finds the next match, becomes the default button. The base's buttons are looked up
// by name, and a missing one is skipped.
void ComplexFindWinC::AddFindButtons()
{
    Widget okPB = XtNameToWidget(buttonRC, "okPB");
    Widget applyPB = XtNameToWidget(buttonRC, "applyPB");
    if (okPB)
        XtUnmanageChild(okPB);
    Widget prevPB = XtVaCreateManagedWidget("findPrevPB", xmPushButtonWidgetClass, buttonRC,
                                            XmNpositionIndex, 2, nullptr);
    Widget allPB = XtVaCreateManagedWidget("findAllPB", xmPushButtonWidgetClass, buttonRC,
                                           XmNpositionIndex, 3, nullptr);
    XtAddCallback(prevPB, XmNactivateCallback, FindPrevCB, this);
    XtAddCallback(allPB, XmNactivateCallback, FindAllCB, this);
    if (applyPB)
        XtVaSetValues(topForm, XmNdefaultButton, applyPB, nullptr);
}

void ComplexFindWinC::Show()
{
    // Each showing starts the finds from position 0 again; between finds in one showing the
    // position is kept.
    position = 0;
    BoolExpWinC::Show();
}

// ---- Terms.

bool ComplexFindWinC::Refuse(TermRow row, const StringC& text)
{
    // Stat has no field to mark. The constant false lets callers refuse and return in one
    // statement.
    if (Widget field = Field(row))
        SetInvalidColors(field, true, true);
    ReportMessage(text.data, ERROR_MESSAGE);
    return false;
}

// Expects text that InsertRowTerm has already accepted, and so checks nothing again. The operator
// matters only to Date, Num, Line and Byte, and Stat ignores the text and takes statusBit.
std::unique_ptr<ExpTermC> ComplexFindWinC::MakeTerm(TermRow row, const StringC& text)
{
    int op = ops[static_cast<int>(row)];
    int64_t number = 0;
    switch (row) {
    case TermRow::From:
        return std::make_unique<FromTermC>(text);
    case TermRow::To:
        return std::make_unique<ToTermC>(text);
    case TermRow::Subject:
        return std::make_unique<SubjectTermC>(text);
    case TermRow::Head:
        return std::make_unique<HeadTermC>(text);
    case TermRow::Body:
        return std::make_unique<BodyTermC>(text);
    case TermRow::Msg:
        return std::make_unique<MsgTermC>(text);
    case TermRow::Date:
        return std::make_unique<DateTermC>(op, text, ParseDate(text.data));
    case TermRow::Stat:
        return std::make_unique<StatusTermC>(statusBit);
    case TermRow::Num:
    case TermRow::Line:
    case TermRow::Byte:
        CompareTermC::ParseNumber(text, number);
        if (row == TermRow::Num)
            return std::make_unique<NumTermC>(op, number);
        if (row == TermRow::Line)
            return std::make_unique<LineTermC>(op, number);
        return std::make_unique<ByteTermC>(op, number);
    }
    return nullptr;
}

// Checks the text by kind of row and inserts a term only when it passes, so a refused value leaves
// the expression as it was.
bool ComplexFindWinC::InsertRowTerm(TermRow row)
{
    Widget field = Field(row);
    StringC text = field ? FieldText(field) : StringC();
    // Relies on the enum's order: From to Msg are the pattern rows. A new kind of term placed
    // before Msg would be checked as a pattern too.
    if (row <= TermRow::Msg) {
        if (const char* error = PatternTermC::CheckPattern(text))
            return Refuse(row, "The pattern \"" + text + "\" cannot be used:\n" + error);
    } else if (row == TermRow::Date) {
        // ParseDate reports unreadable text by a negative result.
        if (ParseDate(text.data) < 0)
            return Refuse(row, "The date \"" + text + "\" cannot be read.");
    } else if (row != TermRow::Stat) {
        int64_t number = 0;
        if (!CompareTermC::ParseNumber(text, number))
            return Refuse(row, "\"" + text + "\" is not a whole number that fits 64 bits.");
    }
    InsertTerm(MakeTerm(row, text));
    return true;
}

// ---- The find operations.

void ComplexFindWinC::BeginLongSearch()
{
    // Interrupted counts from here, so each search starts its count afresh.
    tested = 0;
    VBoxC* box = mailApp->MainWin()->MsgVBox();
    // Exactly 2000 displayed rows still count as a short search.
    longSearch = box->DisplayedItems().Size() > longSearchRows;
    if (!longSearch)
        return;
    // Created by the first long search and then kept, so it can be null whenever longSearch is
    // false.
    if (!workingBox)
        workingBox = std::make_unique<WorkingBoxC>(shell);
    // Set, not waited on: the search's first check comes at once and draws
    // the text.
    workingBox->SetMessage("Searching messages...");
    workingBox->Show(shell);
    // Dated back by one interval so that the first clock reading, at row 200, passes the time
    // test.
    lastCheck = std::chrono::steady_clock::now() - checkInterval;
}

// Must follow every BeginLongSearch, or the box stays up. The flag guards workingBox, which may
// not exist after short searches.
void ComplexFindWinC::EndLongSearch()
{
    if (longSearch)
        workingBox->Hide();
    longSearch = false;
}

// Called once per row, with the cheapest tests first: the flag, then the row count, then the
// clock, and last the box. A Cancel is therefore noticed only at a multiple of 200 rows, and at
// least 100 ms after the previous look.
bool ComplexFindWinC::Interrupted()
{
    if (!longSearch)
        return false;
    if (++tested % checkEvery != 0)
        return false;
    auto now = std::chrono::steady_clock::now();
    if (now - lastCheck < checkInterval)
        return false;
    lastCheck = now;
    return workingBox->CheckForInterrupt();
}

// Every term of the expression takes what it reads of the message from
// one read: the test of the row's message spans them all.
static bool Holds(const ExpNodeC& expression, MsgItemC* row)
{
    return row->Msg()->TestAndLetGo([&] { return expression.Evaluate(row); });
}

void ComplexFindWinC::FindNext(ExpNodeC* expression)
{
    FindOne(expression, RowDirection::Next);
}

void ComplexFindWinC::FindPrev(ExpNodeC* expression)
{
    FindOne(expression, RowDirection::Previous);
}

// Walks the rows from position in the given direction until one satisfies the expression. The old
// message is cleared first, so it goes even when there is no expression to search with.
void ComplexFindWinC::FindOne(ExpNodeC* expression, RowDirection direction)
{
    ClearMessage();
    if (!expression)
        return;
    BeginLongSearch();
    SearchPassC pass(mailApp->MainWin()->CurFolder());
    bool stopped = false;
    FindRow(*this, position, direction, [&](MsgItemC* row) {
        // Once stopped is set it stays set: the remaining rows are refused without evaluating the
        // expression or asking the box again.
        stopped = stopped || Interrupted();
        return !stopped && Holds(*expression, row);
    });
    EndLongSearch();
    if (stopped)
        Message("Search interrupted");
}

// Differs from FindOne in walking all rows through FindAllRows and in showing the busy cursor. The
// cursor is turned on after the null check, so the early return has nothing to undo.
void ComplexFindWinC::FindAll(ExpNodeC* expression)
{
    ClearMessage();
    if (!expression)
        return;
    mailApp->MainWin()->BusyCursor(true);
    BeginLongSearch();
    SearchPassC pass(mailApp->MainWin()->CurFolder());
    bool stopped = false;
    FindAllRows(*this, position, [&](MsgItemC* row) {
        stopped = stopped || Interrupted();
        return !stopped && Holds(*expression, row);
    });
    EndLongSearch();
    if (stopped)
        Message("Search interrupted");
    mailApp->MainWin()->BusyCursor(false);
}

// Apply takes no argument saying which find is meant, so the registered function is swapped around
// the call. FindNextApply has to come off first, or both searches would run, and has to be back
// afterwards for the Apply button.
void ComplexFindWinC::DoFindPrev()
{
    RemoveApplyCallback(FindNextApply, this);
    AddApplyCallback(FindPrevApply, this);
    Apply();
    RemoveApplyCallback(FindPrevApply, this);
    AddApplyCallback(FindNextApply, this);
}

void ComplexFindWinC::DoFindAll()
{
    RemoveApplyCallback(FindNextApply, this);
    AddApplyCallback(FindAllApply, this);
    Apply();
    RemoveApplyCallback(FindAllApply, this);
    AddApplyCallback(FindNextApply, this);
}

// ---- Callbacks.

static int RowOf(Widget w)
{
    XtPointer data = nullptr;
    XtVaGetValues(w, XmNuserData, &data, nullptr);
    // Gives back whatever number the widget was created with: a row for buttons and fields, row *
    // 8 + code for operator buttons, a bit for status buttons.
    return static_cast<int>(reinterpret_cast<long>(data));
}

// Runs at each change of a field's text, so a row's button is sensitive only while its field is
// not empty.
void ComplexFindWinC::UpdateInsertButtonCB(Widget w, XtPointer self, XtPointer)
{
    auto* dialog = static_cast<ComplexFindWinC*>(self);
    char* text = XmTextFieldGetString(w);
    XtSetSensitive(dialog->buttons[RowOf(w)], text && *text);
    XtFree(text);
}

void ComplexFindWinC::InsertCB(Widget w, XtPointer self, XtPointer)
{
    auto* dialog = static_cast<ComplexFindWinC*>(self);
    int row = RowOf(w);
    // Enter in an empty field arrives here too; the button's state stops it, as it would stop a
    // click.
    if (XtIsSensitive(dialog->buttons[row]))
        dialog->InsertRowTerm(static_cast<TermRow>(row));
}

void ComplexFindWinC::SetOpCB(Widget w, XtPointer self, XtPointer)
{
    int data = RowOf(w);
    static_cast<ComplexFindWinC*>(self)->ops[data / 8] = data % 8;
}

void ComplexFindWinC::SetStatusCB(Widget w, XtPointer self, XtPointer)
{
    static_cast<ComplexFindWinC*>(self)->statusBit = static_cast<uint32_t>(RowOf(w));
}

void ComplexFindWinC::FindPrevCB(Widget, XtPointer self, XtPointer)
{
    static_cast<ComplexFindWinC*>(self)->DoFindPrev();
}

void ComplexFindWinC::FindAllCB(Widget, XtPointer self, XtPointer)
{
    static_cast<ComplexFindWinC*>(self)->DoFindAll();
}

void ComplexFindWinC::FindNextApply(void* expression, void* self)
{
    static_cast<ComplexFindWinC*>(self)->FindNext(static_cast<ExpNodeC*>(expression));
}

void ComplexFindWinC::FindPrevApply(void* expression, void* self)
{
    static_cast<ComplexFindWinC*>(self)->FindPrev(static_cast<ExpNodeC*>(expression));
}

void ComplexFindWinC::FindAllApply(void* expression, void* self)
{
    static_cast<ComplexFindWinC*>(self)->FindAll(static_cast<ExpNodeC*>(expression));
}
