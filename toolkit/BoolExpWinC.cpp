/*
 * Builds the widgets of an expression dialog and keeps the element list that they show. Operator
 * buttons, X actions and InsertTerm all end in InsertElem, and deletions end in DeleteElem;
 * whoever changes elems or cursorPos then calls PlaceElements to lay the row out again. Actions
 * find their dialog through a widget's userData, button callbacks through their client data.
 * cursorPos stays between 0 and elems.Size(), and the edit methods test this before they index.
 * Apply hands the elements to ExpParserC and passes the resulting tree to the callbacks.
 */
#include "toolkit/BoolExpWinC.h"

#include "foundation/MessageReporterC.h"
#include "shell/Resources.h"
#include "shell/VekAppC.h"
#include "shell/XtText.h"
#include "toolkit/ExpParserC.h"

#include <Xm/DrawingA.h>
#include <Xm/Form.h>
#include <Xm/Label.h>
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>
#include <Xm/ScrolledW.h>

// Parsed once, for the first dialog of the program.
static XtTranslations keyTranslations = nullptr;

// osfLeft and osfRight are Motif virtual keysyms, so the bindings follow the key mapping in force
// on the display.
static const char* const ArrowKeys =
    "<Key>osfLeft:\t\tBoolExpWinC-move-left()\t\n\t  <Key>osfRight:\tBoolExpWinC-move-right()";

// The order of calls matters. RegisterActions fills keyTranslations before BuildExpressionArea
// uses it, the expression window is attached below the termForm that BuildOperatorButtons makes,
// and ReadGeometry queries widgets that must exist by then.
BoolExpWinC::BoolExpWinC(Widget parent) : VekDialogC("boolExpWin", parent)
{
    RegisterActions();
    BuildOperatorButtons();
    BuildExpressionArea();
    ReadGeometry();
    BuildButtons();
    AddHelpCallbacks();
    float rate = GetFloatSubresource("BoolExpWinC", shell, "cursorBlinkRate", 4.0f);
    // The rate is in changes per second: the default 4.0 gives 250 ms. A rate of zero or less
    // gives 0, and so does one above 1000, where the quotient truncates to 0.
    blinkInterval = rate > 0 ? static_cast<int>(1000 / rate) : 0;
    laidOut = true;
}

BoolExpWinC::~BoolExpWinC()
{
    // With the application object gone or the display closed, no Xt call may be made; only the
    // plain memory is released then.
    bool displayOpen = vekApp && vekApp->displayOpen;
    if (displayOpen) {
        // A timeout left pending would call back into a destroyed object.
        if (blinkTimer)
            XtRemoveTimeOut(blinkTimer);
        // The widgets outlive this part of the object by a moment: the
        // base destroys them, and focus moves while it does.
        XtRemoveEventHandler(clipWindow, XtAllEvents, True, HandleClipResize, this);
        // ReadGeometry installed the focus handler on only one of these two widgets; Xt ignores
        // the removal of a handler that was not added.
        XtRemoveEventHandler(clipWindow, XtAllEvents, True, HandleFocusChange, this);
        XtRemoveEventHandler(expDA, XtAllEvents, True, HandleFocusChange, this);
    }
    blinkTimer = 0;
    // DeleteElem tests the display itself, so the elements are freed in either case.
    while (elems.Size() > 0)
        DeleteElem(static_cast<int>(elems.Size()) - 1);
}

void BoolExpWinC::RegisterActions()
{
    // The parsed table doubles as the mark that the actions are registered, so later dialogs skip
    // both steps.
    if (keyTranslations)
        return;
    static XtActionsRec actions[] = {
        {XtText("BoolExpWinC-insert-lparen"), InsertLParenAct},
        {XtText("BoolExpWinC-insert-rparen"), InsertRParenAct},
        {XtText("BoolExpWinC-insert-and"), InsertAndAct},
        {XtText("BoolExpWinC-insert-or"), InsertOrAct},
        {XtText("BoolExpWinC-insert-not"), InsertNotAct},
        {XtText("BoolExpWinC-delete-left"), DeleteLeftAct},
        {XtText("BoolExpWinC-delete-right"), DeleteRightAct},
        {XtText("BoolExpWinC-move-left"), MoveLeftAct},
        {XtText("BoolExpWinC-move-right"), MoveRightAct},
        {XtText("BoolExpWinC-move-pointer"), MovePointerAct},
    };
    XtAppAddActions(XtWidgetToApplicationContext(shell), actions, XtNumber(actions));
    keyTranslations = XtParseTranslationTable(ArrowKeys);
}

// The callback receives self as an untyped pointer, so self must have exactly the type that the
// callback casts it back to.
static Widget MakePushButton(Widget parent, const char* name, XtCallbackProc callback, void* self)
{
    Widget button = XmCreatePushButton(parent, XtText(name), nullptr, 0);
    XtAddCallback(button, XmNactivateCallback, callback, self);
    XtManageChild(button);
    return button;
}

void BoolExpWinC::BuildOperatorButtons()
{
    Arg args[6];
    Cardinal n = 0;
    XtSetArg(args[n], XmNtopAttachment, XmATTACH_FORM);
    n++;
    XtSetArg(args[n], XmNleftAttachment, XmATTACH_FORM);
    n++;
    XtSetArg(args[n], XmNorientation, XmHORIZONTAL);
    n++;
    // Column packing gives the buttons one common size, whatever their labels.
    XtSetArg(args[n], XmNpacking, XmPACK_COLUMN);
    n++;
    XtSetArg(args[n], XmNentryAlignment, XmALIGNMENT_CENTER);
    n++;
    opRC = XmCreateRowColumn(appForm, XtText("opRC"), args, n);
    lparPB = MakePushButton(opRC, "lparPB", LParCB, this);
    rparPB = MakePushButton(opRC, "rparPB", RParCB, this);
    andPB = MakePushButton(opRC, "andPB", AndCB, this);
    orPB = MakePushButton(opRC, "orPB", OrCB, this);
    notPB = MakePushButton(opRC, "notPB", NotCB, this);
    XtManageChild(opRC);

    n = 0;
    XtSetArg(args[n], XmNtopAttachment, XmATTACH_WIDGET);
    n++;
    XtSetArg(args[n], XmNtopWidget, opRC);
    n++;
    XtSetArg(args[n], XmNleftAttachment, XmATTACH_FORM);
    n++;
    XtSetArg(args[n], XmNrightAttachment, XmATTACH_FORM);
    n++;
    termForm = XmCreateForm(appForm, XtText("termForm"), args, n);
    XtManageChild(termForm);
}

void BoolExpWinC::BuildExpressionArea()
{
    Arg args[8];
    Cardinal n = 0;
    XtSetArg(args[n], XmNtopAttachment, XmATTACH_WIDGET);
    n++;
    XtSetArg(args[n], XmNtopWidget, termForm);
    n++;
    XtSetArg(args[n], XmNleftAttachment, XmATTACH_FORM);
    n++;
    XtSetArg(args[n], XmNrightAttachment, XmATTACH_FORM);
    n++;
    XtSetArg(args[n], XmNbottomAttachment, XmATTACH_FORM);
    n++;
    // Automatic scrolling makes Motif create the clip window that is fetched below. Static scroll
    // bars stay in place, so a change in the expression's length does not alter the visible area.
    XtSetArg(args[n], XmNscrollingPolicy, XmAUTOMATIC);
    n++;
    XtSetArg(args[n], XmNscrollBarDisplayPolicy, XmSTATIC);
    n++;
    expWin = XmCreateScrolledWindow(appForm, XtText("expWin"), args, n);
    XtVaGetValues(expWin, XmNclipWindow, &clipWindow, nullptr);
    XtVaSetValues(clipWindow, XmNnavigationType, XmTAB_GROUP, XmNtraversalOn, True, nullptr);

    Arg user[1];
    // DialogOf reads this pointer back. A widget in which the actions are to work needs it, which
    // is why the cursor and the element labels get it too.
    XtSetArg(user[0], XmNuserData, this);
    expDA = XmCreateDrawingArea(expWin, XtText("expDA"), user, 1);
    // Overriding lets the arrow bindings win over those the drawing area already has for the same
    // keys.
    XtOverrideTranslations(expDA, keyTranslations);
    XtVaSetValues(expWin, XmNworkWindow, expDA, nullptr);
    cursor = XmCreateLabel(expDA, XtText("cursor"), user, 1);
    XtManageChild(cursor);

    n = 0;
    XtSetArg(args[n], XmNwidth, 1);
    n++;
    XtSetArg(args[n], XmNheight, 1);
    n++;
    XtSetArg(args[n], XmNtraversalOn, False);
    n++;
    cornerDA = XmCreateDrawingArea(expDA, XtText("cornerDA"), args, n);
    XtManageChild(cornerDA);
    XtManageChild(expDA);
    XtManageChild(expWin);
}

void BoolExpWinC::ReadGeometry()
{
    // These are the starting sizes; HandleClipResize is told of later changes.
    XtVaGetValues(clipWindow, XmNwidth, &clipWidth, XmNheight, &clipHeight, nullptr);
    XtAddEventHandler(clipWindow, StructureNotifyMask, False, HandleClipResize, this);
    XtVaGetValues(cursor, XmNwidth, &cursorWidth, XmNheight, &cursorHeight, nullptr);
    Dimension marginWidth = 0, marginHeight = 0;
    XtVaGetValues(expDA, XmNmarginWidth, &marginWidth, XmNmarginHeight, &marginHeight,
                  XmNborderWidth, &borderWidth, nullptr);
    leftMargin = marginWidth + borderWidth;
    topMargin = marginHeight + borderWidth;

    // Under explicit focus the drawing area gets real focus events. Otherwise focus follows the
    // pointer, so entering and leaving the clip window stands in for them, with the same handler.
    unsigned char focusPolicy = XmEXPLICIT;
    XtVaGetValues(shell, XmNkeyboardFocusPolicy, &focusPolicy, nullptr);
    if (focusPolicy == XmEXPLICIT)
        XtAddEventHandler(expDA, FocusChangeMask, False, HandleFocusChange, this);
    else
        XtAddEventHandler(clipWindow, EnterWindowMask | LeaveWindowMask, False, HandleFocusChange,
                          this);
}

void BoolExpWinC::BuildButtons()
{
    AddButtonBox();
    Widget okPB = MakePushButton(buttonRC, "okPB", OkCB, this);
    MakePushButton(buttonRC, "applyPB", ApplyCB, this);
    MakePushButton(buttonRC, "clearPB", ClearCB, this);
    // Client data loses its type, and a base part need not share the object's address, so the
    // conversion to VekShellC must happen before the pointer becomes untyped.
    MakePushButton(buttonRC, "cancelPB", DoHide, static_cast<VekShellC*>(this));
    // Help is built by hand because its callback takes the text "helpcard" as client data, not the
    // dialog.
    Widget helpPB = XmCreatePushButton(buttonRC, XtText("helpPB"), nullptr, 0);
    XtAddCallback(helpPB, XmNactivateCallback, VekAppC::DoHelp, XtText("helpcard"));
    XtManageChild(helpPB);
    XtVaSetValues(topForm, XmNdefaultButton, okPB, nullptr);
}

void BoolExpWinC::InsertTerm(std::unique_ptr<ExpTermC> term)
{
    Arg user[1];
    XtSetArg(user[0], XmNuserData, this);
    // The label is made in a statement of its own: written as an argument beside std::move(term),
    // it could be evaluated after term had been emptied.
    Widget label = term->CreateLabel(expDA, user, 1);
    InsertElem(ExpElemKind::Term, std::move(term), label);
}

void BoolExpWinC::InsertOperator(ExpElemKind kind, const char* labelName)
{
    Arg user[1];
    XtSetArg(user[0], XmNuserData, this);
    InsertElem(kind, nullptr, XmCreateLabel(expDA, XtText(labelName), user, 1));
}

// Puts the element at the cursor and steps past it: with the cursor at 2, the new element gets
// index 2 and the cursor becomes 3, so successive inserts appear in the order they were made.
void BoolExpWinC::InsertElem(ExpElemKind kind, std::unique_ptr<ExpTermC> term, Widget label)
{
    if (label) {
        XtOverrideTranslations(label, keyTranslations);
        XtManageChild(label);
    }
    elems.Insert(new ExpElemC(kind, std::move(term), label), static_cast<unsigned>(cursorPos));
    cursorPos++;
    PlaceElements();
}

// Leaves cursorPos and the layout alone; the caller must correct both. The index must be valid.
void BoolExpWinC::DeleteElem(int index)
{
    ExpElemC* elem = elems[static_cast<unsigned>(index)];
    elems.Remove(static_cast<unsigned>(index));
    if (elem->label && vekApp && vekApp->displayOpen) {
        XtUnmanageChild(elem->label);
        // During event dispatch Xt puts off the real destruction until the dispatch ends, so an
        // action can delete the very label it runs in.
        XtDestroyWidget(elem->label);
    }
    delete elem;
}

void BoolExpWinC::Clear()
{
    while (elems.Size() > 0)
        DeleteElem(static_cast<int>(elems.Size()) - 1);
    cursorPos = 0;
    PlaceElements();
}

void BoolExpWinC::ShowError(const char* text, int index)
{
    // A negative index means that no single element is to blame; the message then appears without
    // a frame.
    if (index >= 0 && elems[static_cast<unsigned>(index)]->label)
        XtVaSetValues(elems[static_cast<unsigned>(index)]->label, XmNborderWidth, 1, nullptr);
    PopupMessage(text, ERROR_MESSAGE);
}

bool BoolExpWinC::Apply()
{
    ExpParserC parser(elems);
    // A parenthesis error returns before the old tree is dropped, so the last tree stays in place;
    // a failed Parse leaves tree null.
    if (!parser.CheckParentheses()) {
        ShowError(parser.Error(), parser.ErrorIndex());
        return false;
    }
    tree.reset();
    if (elems.Size() == 0) {
        // An empty expression becomes a single terminal on trueTerm, so the callbacks get a real
        // tree here as well.
        tree = ExpNodeC::MakeTerminal(&trueTerm);
    } else {
        tree = parser.Parse();
        if (!tree) {
            if (parser.Error())
                ShowError(parser.Error(), parser.ErrorIndex());
            return false;
        }
    }
    CallApplyCallbacks();
    return true;
}

// Answers null for a widget without userData, and the actions then do nothing.
BoolExpWinC* BoolExpWinC::DialogOf(Widget w)
{
    XtPointer data = nullptr;
    XtVaGetValues(w, XmNuserData, &data, nullptr);
    return static_cast<BoolExpWinC*>(data);
}

void BoolExpWinC::InsertLParenAct(Widget w, XEvent*, String*, Cardinal*)
{
    if (BoolExpWinC* win = DialogOf(w))
        win->InsertLParen();
}

void BoolExpWinC::InsertRParenAct(Widget w, XEvent*, String*, Cardinal*)
{
    if (BoolExpWinC* win = DialogOf(w))
        win->InsertRParen();
}

void BoolExpWinC::InsertAndAct(Widget w, XEvent*, String*, Cardinal*)
{
    if (BoolExpWinC* win = DialogOf(w))
        win->InsertAnd();
}

void BoolExpWinC::InsertOrAct(Widget w, XEvent*, String*, Cardinal*)
{
    if (BoolExpWinC* win = DialogOf(w))
        win->InsertOr();
}

void BoolExpWinC::InsertNotAct(Widget w, XEvent*, String*, Cardinal*)
{
    if (BoolExpWinC* win = DialogOf(w))
        win->InsertNot();
}

void BoolExpWinC::DeleteLeftAct(Widget w, XEvent*, String*, Cardinal*)
{
    BoolExpWinC* win = DialogOf(w);
    if (!win || win->cursorPos <= 0)
        return;
    // The cursor moves first: from 3 it goes to 2, element 2 is deleted, and the cursor stands
    // where the gap closed.
    win->DeleteElem(--win->cursorPos);
    win->PlaceElements();
}

void BoolExpWinC::DeleteRightAct(Widget w, XEvent*, String*, Cardinal*)
{
    BoolExpWinC* win = DialogOf(w);
    if (!win || win->cursorPos >= static_cast<int>(win->elems.Size()))
        return;
    // The cursor index stays, since the following element moves down into it.
    win->DeleteElem(win->cursorPos);
    win->PlaceElements();
}

void BoolExpWinC::MoveLeftAct(Widget w, XEvent*, String*, Cardinal*)
{
    BoolExpWinC* win = DialogOf(w);
    if (!win || win->cursorPos <= 0)
        return;
    win->cursorPos--;
    win->PlaceElements();
}

void BoolExpWinC::MoveRightAct(Widget w, XEvent*, String*, Cardinal*)
{
    BoolExpWinC* win = DialogOf(w);
    // The index may equal the size: the cursor then stands behind the last element.
    if (!win || win->cursorPos >= static_cast<int>(win->elems.Size()))
        return;
    win->cursorPos++;
    win->PlaceElements();
}

void BoolExpWinC::MovePointerAct(Widget w, XEvent* event, String*, Cardinal*)
{
    // X reports pointer positions relative to the window that got the event, so the widget is
    // passed along.
    if (BoolExpWinC* win = DialogOf(w))
        win->MoveToPointer(w, event);
}

void BoolExpWinC::LParCB(Widget, XtPointer self, XtPointer)
{
    static_cast<BoolExpWinC*>(self)->InsertLParen();
}

void BoolExpWinC::RParCB(Widget, XtPointer self, XtPointer)
{
    static_cast<BoolExpWinC*>(self)->InsertRParen();
}

void BoolExpWinC::AndCB(Widget, XtPointer self, XtPointer)
{
    static_cast<BoolExpWinC*>(self)->InsertAnd();
}

void BoolExpWinC::OrCB(Widget, XtPointer self, XtPointer)
{
    static_cast<BoolExpWinC*>(self)->InsertOr();
}

void BoolExpWinC::NotCB(Widget, XtPointer self, XtPointer)
{
    static_cast<BoolExpWinC*>(self)->InsertNot();
}

void BoolExpWinC::OkCB(Widget, XtPointer self, XtPointer)
{
    BoolExpWinC* win = static_cast<BoolExpWinC*>(self);
    // After an error the dialog stays up, so the expression can be corrected.
    if (win->Apply())
        win->Hide();
}

void BoolExpWinC::ApplyCB(Widget, XtPointer self, XtPointer)
{
    static_cast<BoolExpWinC*>(self)->Apply();
}

void BoolExpWinC::ClearCB(Widget, XtPointer self, XtPointer)
{
    static_cast<BoolExpWinC*>(self)->Clear();
}
