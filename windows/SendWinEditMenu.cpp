// The Edit menu's commands on the composition body: undelete, character
// styles, paragraph formats, indents and colours.
#include "windows/SendWinP.h"

#include "prefs/ButtonBarC.h"
#include "richtext/MimeRichTextC.h"
#include "windows/SendWinC.h"

#include <Xm/RowColumn.h>
#include <Xm/Xm.h>

#include <cstring>

namespace {

// The kind selects which body method receives an entry's code: ChangeStyle, ChangeJustify or
// ChangeMargin.
enum class EditKind { Style, Justify, Margin };

struct EditEntryC {
    const char* name;
    EditKind kind;
    // Has a meaning only together with kind: 'a' is plain as a style, flush left as a
    // justification and left margin in as a margin.
    char code;
};

// The names must equal the menu widgets' names, because EditEntryCB finds its row by that alone; a
// widget with no row here does nothing when activated. The letters are codes and not positions:
// bigger is 'f' although it stands before smaller, 'e'.
const EditEntryC editEntries[] = {
    {"editPlainPB", EditKind::Style, 'a'},          {"editBoldPB", EditKind::Style, 'b'},
    {"editItalicPB", EditKind::Style, 'c'},         {"editFixedPB", EditKind::Style, 'd'},
    {"editUnderPB", EditKind::Style, 'g'},          {"editBiggerPB", EditKind::Style, 'f'},
    {"editSmallerPB", EditKind::Style, 'e'},        {"editFlushLeftPB", EditKind::Justify, 'a'},
    {"editFlushRightPB", EditKind::Justify, 'b'},   {"editFlushBothPB", EditKind::Justify, 'c'},
    {"editCenterPB", EditKind::Justify, 'd'},       {"editNoFillPB", EditKind::Justify, 'e'},
    {"editExcerptMorePB", EditKind::Justify, 'f'},  {"editExcerptLessPB", EditKind::Justify, 'g'},
    {"editLeftMarginInPB", EditKind::Margin, 'a'},  {"editLeftMarginOutPB", EditKind::Margin, 'b'},
    {"editRightMarginInPB", EditKind::Margin, 'c'}, {"editRightMarginOutPB", EditKind::Margin, 'd'},
};

// Each row pairs a button's widget name with the colour name handed to ChangeColor. "None" is
// passed on as a name like the others.
const char* const colorEntries[][2] = {
    {"colorRedPB", "Red"},       {"colorGreenPB", "Green"},     {"colorBluePB", "Blue"},
    {"colorYellowPB", "Yellow"}, {"colorMagentaPB", "Magenta"}, {"colorCyanPB", "Cyan"},
    {"colorBlackPB", "Black"},   {"colorWhitePB", "White"},     {"colorNonePB", "None"}};

SendWinP* Self(XtPointer data)
{
    return static_cast<SendWinP*>(data);
}

// Clearing the list first means that connecting again does not run a command twice. It also drops
// activate callbacks added elsewhere, so any extra ones must be added afterwards.
void Replace(Widget entry, XtCallbackProc callback, XtPointer self)
{
    XtRemoveAllCallbacks(entry, XmNactivateCallback);
    XtAddCallback(entry, XmNactivateCallback, callback, self);
}

// A body that cannot be edited only rings the bell.
bool Editable(SendWinP* p)
{
    if (p->body->IsEditable())
        return true;
    XBell(XtDisplay(p->window->Shell()), 0);
    return false;
}

// One callback serves all the style, justification and margin entries and tells them apart by
// widget name. For example, editCenterPB matches the row with Justify and 'd', which ends in
// ChangeJustify('d').
void EditEntryCB(Widget w, XtPointer self, XtPointer)
{
    SendWinP* p = Self(self);
    if (!Editable(p))
        return;
    for (const EditEntryC& entry : editEntries) {
        if (strcmp(XtName(w), entry.name) != 0)
            continue;
        if (entry.kind == EditKind::Style)
            p->body->ChangeStyle(entry.code);
        else if (entry.kind == EditKind::Justify)
            p->body->ChangeJustify(entry.code);
        else
            p->body->ChangeMargin(entry.code);
    }
}

void ColorCB(Widget w, XtPointer self, XtPointer)
{
    SendWinP* p = Self(self);
    if (!Editable(p))
        return;
    for (const auto& entry : colorEntries)
        if (strcmp(XtName(w), entry[0]) == 0)
            p->body->ChangeColor(entry[1]);
}

void UndeleteCB(Widget, XtPointer self, XtPointer)
{
    Self(self)->DoUndelete();
}

}  // namespace

void SendWinP::ConnectEditCommands()
{
    Replace(editUndeletePB, UndeleteCB, this);
    for (Widget entry : editStyleEntries) {
        // This entry opens a submenu instead of being a command, so its own callbacks stay
        // untouched and the buttons inside the submenu are connected.
        if (strcmp(XtName(entry), "editColorCB") != 0) {
            Replace(entry, EditEntryCB, this);
            continue;
        }
        // Stays null when the entry has no submenu. The loop then skips each lookup, just as it
        // passes over a colour button the menu does not contain.
        Widget colors = nullptr;
        XtVaGetValues(entry, XmNsubMenuId, &colors, nullptr);
        for (const auto& color : colorEntries)
            if (Widget button = colors ? XtNameToWidget(colors, color[0]) : nullptr)
                Replace(button, ColorCB, this);
    }
}

// The entry is greyed after each undo, and the button bar is told only afterwards, so that it can
// pick up the new state.
void SendWinP::DoUndelete()
{
    body->Undo();
    XtSetSensitive(editUndeletePB, False);
    if (buttonBar)
        buttonBar->UpdateButton(editUndeletePB);
}
