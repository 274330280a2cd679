// Before X's headers, which define names the messages use.
#include "mailstore/MsgC.h"

#include "app/ComplexImapFindWinC.h"

#include "app/MailAppC.h"
#include "app/MainWinC.h"
#include "app/MsgItemC.h"
#include "app/MsgRowSearch.h"
#include "content/MailText.h"
#include "foundation/MessageReporterC.h"
#include "foundation/StringListC.h"
#include "shell/CreateTextField.h"
#include "shell/VekAppC.h"
#include "shell/WidgetColors.h"
#include "shell/XtText.h"
#include "mailstore/ImapFolderC.h"
#include "mailstore/ImapText.h"
#include "toolkit/RowColC.h"

#include <Xm/PushB.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include <cctype>
#include <cstring>

namespace {

// Turns the window's toggles and fields into an IMAP SEARCH criteria string, has the server search
// the current folder, and walks the main window's rows by the message numbers found. Each DoFind
// method runs Prepare, then a row walk if that succeeded, then EndFind. Prepare searches only when
// matches says it is needed, so repeated finds can share one result. Changes to a field or toggle
// reach matches through SearchChangedCB. BuildCriteria joins the keys of the rows switched on, and
// the first row it refuses ends the find before anything is sent.
struct TextRowC {
    const char* toggle;
    const char* field;
    const char* key;
};

// Indexed by the row number kept in the widgets' user data. The three date rows must stay together
// at the end, because BuildCriteria treats every row from firstDateRow on as a date.
const TextRowC textRowNames[] = {
    {"toTB", "toTF", "TO"},          {"ccTB", "ccTF", "CC"},
    {"bccTB", "bccTF", "BCC"},       {"fromTB", "fromTF", "FROM"},
    {"subjTB", "subjTF", "SUBJECT"}, {"bodyTB", "bodyTF", "BODY"},
    {"msgTB", "msgTF", "TEXT"},      {"befDateTB", "befDateTF", "BEFORE"},
    {"onDateTB", "onDateTF", "ON"},  {"aftDateTB", "aftDateTF", "SINCE"},
};
constexpr int firstDateRow = 7;

// Two opposite toggles and their keys; side 0 asks for the flag and side 1 for its absence.
struct FlagRowC {
    const char* toggles[2];
    const char* keys[2];
};

const FlagRowC flagRowNames[] = {
    {{"recTB", "notRecTB"}, {"RECENT", "OLD"}},
    {{"seenTB", "notSeenTB"}, {"SEEN", "UNSEEN"}},
    {{"repTB", "notRepTB"}, {"ANSWERED", "UNANSWERED"}},
    {{"delTB", "notDelTB"}, {"DELETED", "UNDELETED"}},
};

StringC FieldText(Widget field)
{
    char* text = XmTextFieldGetString(field);
    StringC result(text ? text : "");
    XtFree(text);
    return result;
}

// Null while there is no application object or no main window, so callers must be ready for no
// folder.
FolderC* CurrentFolder()
{
    return mailApp && mailApp->MainWin() ? mailApp->MainWin()->CurFolder() : nullptr;
}

}  // namespace

// Accepts a day of one or two digits, an English month abbreviation in either case and a
// four-digit year, as in "1-jan-2026". Blanks at either end make it fail, so AddDateKey trims the
// text first.
bool IsImapDate(const StringC& text)
{
    static const char* const months[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                         "jul", "aug", "sep", "oct", "nov", "dec"};
    const char* p = text.data ? text.data : "";
    const char* dash = strchr(p, '-');
    // With a one-digit day, p[0] and dash[-1] are the same character; with two digits, the pair
    // covers both.
    if (!dash || dash - p < 1 || dash - p > 2 || !isdigit(static_cast<unsigned char>(p[0])) ||
        !isdigit(static_cast<unsigned char>(dash[-1])))
        return false;
    const char* month = dash + 1;
    // What follows the first dash must be exactly 8 characters, such as "Dec-2026". This also
    // keeps the reads of month[3] to month[7] below inside the text.
    if (strlen(month) != 8 || month[3] != '-')
        return false;
    bool known = false;
    for (const char* name : months)
        known = known || strncasecmp(month, name, 3) == 0;
    for (int i = 4; i < 8; ++i)
        known = known && isdigit(static_cast<unsigned char>(month[i]));
    return known;
}

ComplexImapFindWinC::ComplexImapFindWinC(Widget parentWidget)
    : VekDialogC("complexImapFindWin", parentWidget)
{
    BuildRows();
    BuildButtons();
    ShowInfoMsg();
    AddHelpCallbacks();
}

ComplexImapFindWinC::~ComplexImapFindWinC() = default;

void ComplexImapFindWinC::BuildRows()
{
    Arg args[4];
    Cardinal n = 0;
    for (const char* side :
         {XmNtopAttachment, XmNbottomAttachment, XmNleftAttachment, XmNrightAttachment}) {
        XtSetArg(args[n], XtText(side), XmATTACH_FORM);
        n++;
    }
    termRC = std::make_unique<RowColC>(appForm, "termRC", args, n);
    termRC->Defer(true);
    termRC->SetOrientation(GridOrder::RowMajor);
    termRC->SetColCount(2);
    termRC->SetAllColAlignment(static_cast<unsigned char>(LineAlignment::Center));
    termRC->SetColAlignment(0, LineAlignment::Beginning);
    termRC->SetAllColWidthAdjust(static_cast<int>(LineAdjust::Equal));
    termRC->SetColWidthAdjust(1, LineAdjust::Attach);
    termRC->SetAllColResize(false);
    termRC->SetColResize(1, true);
    // The grid has two columns, so a text row appends its toggle and its field, and a flag row its
    // two opposite toggles.
    WidgetListC children;
    for (int row = 0; row < textRows; ++row) {
        Arg user[1];
        XtSetArg(user[0], XmNuserData, static_cast<XtPointer>(reinterpret_cast<void*>(row)));
        textTBs[row] = XmCreateToggleButton(*termRC, XtText(textRowNames[row].toggle), user, 1);
        textTFs[row] = CreateTextField(*termRC, textRowNames[row].field, user, 1);
        XtAddCallback(textTFs[row], XmNvalueChangedCallback, FieldChangedCB, this);
        // The field needs this callback as well as the toggle: going from "a" to "ab" changes the
        // criteria but leaves the toggle on.
        XtAddCallback(textTFs[row], XmNvalueChangedCallback, SearchChangedCB, this);
        XtAddCallback(textTBs[row], XmNvalueChangedCallback, SearchChangedCB, this);
        children.Append(textTBs[row]);
        children.Append(textTFs[row]);
    }
    for (int row = 0; row < flagRows; ++row) {
        for (int side = 0; side < 2; ++side) {
            Arg user[1];
            // One number names both row and side: notSeenTB is row 1, side 1, so 1 * 2 + 1 = 3.
            // ExcludeOtherCB takes it apart again.
            XtSetArg(user[0], XmNuserData,
                     static_cast<XtPointer>(reinterpret_cast<void*>(row * 2 + side)));
            Widget toggle = XmCreateToggleButton(*termRC, XtText(flagRowNames[row].toggles[side]),
                                                 user, 1);
            XtAddCallback(toggle, XmNvalueChangedCallback, ExcludeOtherCB, this);
            XtAddCallback(toggle, XmNvalueChangedCallback, SearchChangedCB, this);
            flagTBs[row][side] = toggle;
            children.Append(toggle);
        }
    }
    termRC->SetChildren(children);
    termRC->Defer(false);
    XtManageChild(*termRC);
}

void ComplexImapFindWinC::BuildButtons()
{
    AddButtonBox();
    const char* names[] = {"findNextPB", "findPrevPB", "findAllPB", "clearPB", "donePB", "helpPB"};
    // Runs parallel to names. The null belongs to helpPB, whose callback takes the help card's
    // name instead of this and is added after the loop.
    XtCallbackProc actions[] = {FindNextCB, FindPrevCB, FindAllCB, ClearCB, DoHide, nullptr};
    Widget buttons[6];
    for (int i = 0; i < 6; ++i) {
        buttons[i] = XmCreatePushButton(buttonRC, XtText(names[i]), nullptr, 0);
        if (actions[i])
            XtAddCallback(buttons[i], XmNactivateCallback, actions[i], this);
    }
    XtAddCallback(buttons[5], XmNactivateCallback, VekAppC::DoHelp, const_cast<char*>("helpcard"));
    XtManageChildren(buttons, 6);
}

void ComplexImapFindWinC::Show()
{
    // The first find after each showing starts from position 0.
    position = 0;
    VekDialogC::Show();
}

// Only the fields and flag toggles are set here; the text toggles follow by FieldChangedCB, which
// sees each field become empty. Notification is on for the flags so that SearchChangedCB hears of
// the change.
void ComplexImapFindWinC::DoClear()
{
    for (Widget field : textTFs)
        XmTextFieldSetString(field, const_cast<char*>(""));
    for (auto& pair : flagTBs)
        for (Widget toggle : pair)
            XmToggleButtonSetState(toggle, False, True);
}

// ---- The criteria.

bool ComplexImapFindWinC::Refuse(int row, const char* text)
{
    SetInvalidColors(textTFs[row], true, true);
    ReportMessage(text, ERROR_MESSAGE);
    return false;
}

// Each piece between unescaped commas is one key with its text as a
// literal: a message must satisfy all of them.
bool ComplexImapFindWinC::AddTextKey(int row, StringC& criteria)
{
    StringC text = FieldText(textTFs[row]);
    text.Trim();
    if (text.length == 0)
        return Refuse(row, "Please enter a search string.");
    StringListC pieces;
    // Duplicates are allowed, so a piece typed twice simply becomes two equal keys.
    pieces.AllowDuplicates(true);
    ExtractList(CharSpanC(text), pieces, ",");
    for (unsigned i = 0; i < pieces.Size(); ++i) {
        StringC piece;
        const StringC& raw = *pieces[i];
        for (unsigned k = 0; k < raw.length; ++k) {
            // Drops the backslash only in front of a comma; the comma itself is added on the next
            // pass. Any other backslash stays, including one at the end of the piece, where the
            // length test prevents a read past it.
            if (raw.data[k] == '\\' && k + 1 < raw.length && raw.data[k + 1] == ',')
                continue;
            piece += raw.data[k];
        }
        criteria += textRowNames[row].key;
        criteria += " ";
        // A literal carries its length, so quotes or blanks in the piece cannot end the key early.
        criteria += ImapLiteral(CharSpanC(piece));
        criteria += " ";
    }
    return true;
}

// A date goes as one atom, never split.
bool ComplexImapFindWinC::AddDateKey(int row, StringC& criteria)
{
    StringC text = FieldText(textTFs[row]);
    text.Trim();
    if (text.length == 0)
        return Refuse(row, "Please enter a search string.");
    if (!IsImapDate(text))
        return Refuse(row, "Please enter the date as day-month-year, such as 14-Dec-2026.");
    criteria += textRowNames[row].key;
    criteria += " ";
    criteria += text;
    criteria += " ";
    return true;
}

// Joins the keys of all rows switched on, each followed by a blank; SEARCH takes them as joined by
// "and". With SINCE filled and notSeenTB set the result is "SINCE 1-Jan-2026 UNSEEN ". On false
// the criteria may hold the keys of earlier rows and must not be used.
bool ComplexImapFindWinC::BuildCriteria(StringC& criteria)
{
    criteria.Clear();
    for (int row = 0; row < textRows; ++row) {
        if (!XmToggleButtonGetState(textTBs[row]))
            continue;
        bool added = row >= firstDateRow ? AddDateKey(row, criteria) : AddTextKey(row, criteria);
        if (!added)
            return false;
    }
    for (int row = 0; row < flagRows; ++row) {
        for (int side = 0; side < 2; ++side) {
            if (XmToggleButtonGetState(flagTBs[row][side])) {
                criteria += flagRowNames[row].keys[side];
                criteria += " ";
            }
        }
    }
    // SEARCH needs at least one key.
    if (criteria.length == 0)
        criteria = "ALL";
    return true;
}

// Builds the criteria before looking at the folder, so input errors are reported first. The IsImap
// test is what makes the cast to ImapFolderC valid. No folder, or a local one, gives false without
// a message.
bool ComplexImapFindWinC::Search()
{
    StringC criteria;
    if (!BuildCriteria(criteria))
        return false;
    FolderC* folder = CurrentFolder();
    if (!folder || !folder->IsImap())
        return false;
    return matches.Search(static_cast<ImapFolderC*>(folder), criteria,
                          Has8Bit(CharSpanC(criteria)));
}

// ---- The find operations.

bool ComplexImapFindWinC::Prepare()
{
    ClearMessage();
    mailApp->MainWin()->BusyCursor(true);
    if (!matches.Needed(CurrentFolder()))
        return true;
    return Search();
}

// Must follow every Prepare, failed ones too, because it turns the busy cursor off again. Only a
// successful Prepare is reported to matches as done.
void ComplexImapFindWinC::EndFind(bool searched)
{
    if (searched)
        matches.Done();
    mailApp->MainWin()->BusyCursor(false);
}

// A row is a match when its message number is in the server's result, so the walk compares numbers
// and reads no message text.
void ComplexImapFindWinC::DoFindNext()
{
    bool ready = Prepare();
    if (ready)
        FindNextRow(*this, position,
                    [this](MsgItemC* row) { return matches.Includes(row->Msg()->Number()); });
    EndFind(ready);
}

void ComplexImapFindWinC::DoFindPrev()
{
    bool ready = Prepare();
    if (ready)
        FindPrevRow(
            *this, position,
            [this](MsgItemC* row) { return matches.Includes(row->Msg()->Number()); }, true);
    EndFind(ready);
}

void ComplexImapFindWinC::DoFindAll()
{
    bool ready = Prepare();
    if (ready)
        FindAllRows(*this, position,
                    [this](MsgItemC* row) { return matches.Includes(row->Msg()->Number()); });
    EndFind(ready);
}

// ---- Callbacks.

static int DataOf(Widget w)
{
    XtPointer data = nullptr;
    XtVaGetValues(w, XmNuserData, &data, nullptr);
    return static_cast<int>(reinterpret_cast<long>(data));
}

// Keeps the toggle in step with the text: on once something is typed, off when the field is
// emptied. The user can still switch a filled row off by hand, which keeps its text out of the
// criteria.
void ComplexImapFindWinC::FieldChangedCB(Widget w, XtPointer self, XtPointer)
{
    auto* dialog = static_cast<ComplexImapFindWinC*>(self);
    char* text = XmTextFieldGetString(w);
    bool filled = text && *text;
    XtFree(text);
    XmToggleButtonSetState(dialog->textTBs[DataOf(w)], filled, True);
}

// Setting one toggle of a pair clears the other, so opposite keys such as SEEN and UNSEEN are not
// sent together; both may be off.
void ComplexImapFindWinC::ExcludeOtherCB(Widget w, XtPointer self, XtPointer callData)
{
    auto* state = static_cast<XmToggleButtonCallbackStruct*>(callData);
    // Clearing the other toggle calls this function again for that toggle, now with set false, and
    // the return here ends the chain.
    if (!state || !state->set)
        return;
    int data = DataOf(w);
    // For notSeenTB data is 3: row 3 / 2 = 1 and side 1 - 3 % 2 = 0, which is seenTB.
    Widget other = static_cast<ComplexImapFindWinC*>(self)->flagTBs[data / 2][1 - data % 2];
    XmToggleButtonSetState(other, False, True);
}

// Only notes the change; nothing is sent while the user types, and the next Prepare asks matches
// whether a search is needed.
void ComplexImapFindWinC::SearchChangedCB(Widget, XtPointer self, XtPointer)
{
    static_cast<ComplexImapFindWinC*>(self)->matches.CriteriaChanged();
}

void ComplexImapFindWinC::FindNextCB(Widget, XtPointer self, XtPointer)
{
    static_cast<ComplexImapFindWinC*>(self)->DoFindNext();
}

void ComplexImapFindWinC::FindPrevCB(Widget, XtPointer self, XtPointer)
{
    static_cast<ComplexImapFindWinC*>(self)->DoFindPrev();
}

void ComplexImapFindWinC::FindAllCB(Widget, XtPointer self, XtPointer)
{
    static_cast<ComplexImapFindWinC*>(self)->DoFindAll();
}

void ComplexImapFindWinC::ClearCB(Widget, XtPointer self, XtPointer)
{
    static_cast<ComplexImapFindWinC*>(self)->DoClear();
}
