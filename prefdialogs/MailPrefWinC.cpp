/*
 * Builds the widgets of the mail sending dialog and keeps its dependent controls in step. The
 * constructor lays out two blocks at the bottom of the form, then a two-column grid above them
 * that is filled row by row, so the order of the calls fixes the row numbers. The widgets are kept
 * in members, through which the dialog is later loaded and applied. Callbacks receive the dialog
 * as their client data: they keep one Fcc choice on, copy a charset from the menu into its field,
 * and lay the grid out again at the first pop-up.
 */
#include "prefdialogs/MailPrefWinC.h"

#include "shell/CreateTextField.h"
#include "shell/GrowShell.h"
#include "shell/XtText.h"
#include "prefdialogs/PrefFields.h"
#include "richtext/MimeRichTextC.h"
#include "toolkit/RowColC.h"

#include <Xm/CascadeB.h>
#include <Xm/Form.h>
#include <Xm/Frame.h>
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

namespace {

// The position of a name in these tables is the index of its toggle, and loading and applying use
// the same positions. Reordering a table would change what a stored setting selects.
const char* const mailTypeNames[3] = {"mailPlainTB", "mailMimeTB", "mailAltTB"};
const char* const textTypeNames[2] = {"textPlainTB", "textRichTB"};
const char* const bodyEncNames[2] = {"bodyEnc8bitTB", "bodyEncQpTB"};
const char* const headEncNames[3] = {"headEncNoneTB", "headEncQTB", "headEncBTB"};
// By Fcc type, FCC_BY_USER first.
const char* const fccPatternNames[6] = {"fccUserPB",  "fccAddrPB", "fccYearPB",
                                        "fccMonthPB", "fccWeekPB", "fccDayPB"};
// Each entry is both the name of a menu button and the text that CharsetCB puts into the field.
const char* const charsets[] = {"us-ascii",   "iso-8859-1", "iso-8859-2", "iso-8859-3",
                                "iso-8859-4", "iso-8859-5", "iso-8859-6", "iso-8859-7",
                                "iso-8859-8", "iso-8859-9"};

void SetToggle(Widget toggle, bool on, bool notify = false)
{
    XmToggleButtonSetState(toggle, on, notify);
}

}  // namespace

MailPrefWinC::MailPrefWinC(Widget parentWidget, MailPrefC& mailRecord)
    : PrefWinC(parentWidget, "mailPrefWin"), record(mailRecord)
{
    // From the bottom up, so that the grid, whose rich texts know their
    // size only once shown, takes what the others leave.
    BuildSplitAndCheck();
    // Needs splitForm, to which the bottom of the grid is attached, so BuildSplitAndCheck has to
    // run first.
    BuildFields();
    AddMapCallback(PoppedUpCB, this);
    AddHelpCallbacks();
}

MailPrefWinC::~MailPrefWinC()
{
    // A dialog that was never popped up still has this callback registered. The two rich texts are
    // children of the grid, so they are released before fieldRC.
    RemoveMapCallback(PoppedUpCB, this);
    otherHeadText.reset();
    confirmAddrText.reset();
    checkRC.reset();
    fieldRC.reset();
}

// ---- Building.

void MailPrefWinC::BuildFields()
{
    Arg args[5];
    XtSetArg(args[0], XmNtopAttachment, XmATTACH_FORM);
    XtSetArg(args[1], XmNleftAttachment, XmATTACH_FORM);
    XtSetArg(args[2], XmNrightAttachment, XmATTACH_FORM);
    XtSetArg(args[3], XmNbottomAttachment, XmATTACH_WIDGET);
    XtSetArg(args[4], XmNbottomWidget, splitForm);
    fieldRC = std::make_unique<RowColC>(appForm, "fieldRC", args, 5);
    // Layout is held back until all rows are in and their resize rules are set; Defer(false) below
    // ends that.
    fieldRC->Defer(true);
    fieldRC->SetOrientation(GridOrder::RowMajor);
    fieldRC->SetColCount(2);
    fieldRC->SetAllColAlignment(static_cast<unsigned char>(LineAlignment::Center));
    fieldRC->SetUniformRows(false);
    // The label column keeps its width, and the column of fields takes up whatever width the
    // dialog gains.
    fieldRC->SetColWidthAdjust(0, LineAdjust::Equal);
    fieldRC->SetColResize(0, false);
    fieldRC->SetColWidthAdjust(1, LineAdjust::Attach);
    fieldRC->SetColResize(1, true);
    AddRadioRow("mailTypeLabel", "mailTypeFrame", "mailTypeRadio", mailTypeNames, mailTypeTB, 3);
    Widget textTypes[2];
    AddRadioRow("textTypeLabel", "textTypeFrame", "textTypeRadio", textTypeNames, textTypes, 2);
    textPlainTB = textTypes[0];
    textRichTB = textTypes[1];
    AddCharsetRow();
    Widget bodyEncs[2];
    AddRadioRow("bodyEncLabel", "bodyEncFrame", "bodyEncRadio", bodyEncNames, bodyEncs, 2);
    bodyEnc8bitTB = bodyEncs[0];
    bodyEncQpTB = bodyEncs[1];
    AddRadioRow("headEncLabel", "headEncFrame", "headEncRadio", headEncNames, headEncTB, 3);
    AddFccRow();
    AddConfirmRows();
    // The charset and body-encoding rows take the height the dialog gives
    // them.  Laid out now, so that the dialog pops up at its full size.
    for (int row = 2; row <= 3; row++) {
        // Rows count from 0 in the order added: mail type 0, text type 1, charset 2, body encoding
        // 3. A row inserted above these would shift the numbers in the loop.
        fieldRC->SetRowResize(row, true);
        fieldRC->SetRowHeightAdjust(row, LineAdjust::Attach);
    }
    fieldRC->Defer(false);
    XtManageChild(*fieldRC);
}

void MailPrefWinC::AddRadioRow(const char* label, const char* frameName, const char* radioName,
                               const char* const* names, Widget* toggles, int count)
{
    // The caller's toggles array must have room for count widgets; it is filled in the order of
    // names. The title and the frame around the radio box become the two cells of one grid row.
    Widget title = MakeLabel(*fieldRC, label);
    Widget frame = XmCreateFrame(*fieldRC, XtText(frameName), nullptr, 0);
    Widget radio = XmCreateRadioBox(frame, XtText(radioName), nullptr, 0);
    XtVaSetValues(radio, XmNorientation, XmHORIZONTAL, XmNpacking, XmPACK_TIGHT, nullptr);
    for (int i = 0; i < count; i++)
        toggles[i] = MakeToggle(radio, names[i]);
    XtManageChildren(toggles, static_cast<Cardinal>(count));
    XtManageChild(radio);
    Widget cells[] = {title, frame};
    fieldRC->AddChildren(cells, 2);
}

void MailPrefWinC::AddCharsetRow()
{
    Widget title = MakeLabel(*fieldRC, "charLabel");
    Widget form = XmCreateForm(*fieldRC, XtText("charForm"), nullptr, 0);
    Widget bar = XmCreateMenuBar(form, XtText("charMB"), nullptr, 0);
    charPD = XmCreatePulldownMenu(bar, XtText("charPD"), nullptr, 0);
    for (const char* charset : charsets) {
        Widget entry = XmCreatePushButton(charPD, XtText(charset), nullptr, 0);
        XtAddCallback(entry, XmNactivateCallback, CharsetCB, this);
        XtManageChild(entry);
    }
    XtVaCreateManagedWidget("charCB", xmCascadeButtonWidgetClass, bar, XmNsubMenuId, charPD,
                            nullptr);
    // The form squeezes the menu bar first when the grid is still narrow;
    // its left edge is fixed at its own width from the right.
    XtWidgetGeometry wanted;
    // Asked only after the cascade button is managed, so that the width includes it. With a wanted
    // width of 80 the offset is -80, which puts the bar's left edge 80 pixels to the left of the
    // form's right edge; the text field gets the rest.
    XtQueryGeometry(bar, nullptr, &wanted);
    XtVaSetValues(bar, XmNtopAttachment, XmATTACH_FORM, XmNbottomAttachment, XmATTACH_FORM,
                  XmNrightAttachment, XmATTACH_FORM, XmNleftAttachment, XmATTACH_OPPOSITE_FORM,
                  XmNleftOffset, -static_cast<int>(wanted.width), nullptr);
    charTF = CreateTextField(form, "charTF");
    XmTextFieldSetString(charTF, XtText("us-ascii"));
    XtVaSetValues(charTF, XmNtopAttachment, XmATTACH_FORM, XmNbottomAttachment, XmATTACH_FORM,
                  XmNleftAttachment, XmATTACH_FORM, XmNrightAttachment, XmATTACH_WIDGET,
                  XmNrightWidget, bar, nullptr);
    Widget children[] = {bar, charTF};
    XtManageChildren(children, 2);
    Widget cells[] = {title, form};
    fieldRC->AddChildren(cells, 2);
}

void MailPrefWinC::AddFccRow()
{
    Widget title = MakeLabel(*fieldRC, "fccLabel");
    Widget frame = XmCreateFrame(*fieldRC, XtText("fccFrame"), nullptr, 0);
    Widget fccRC = XtVaCreateWidget("fccRC", xmRowColumnWidgetClass, frame, XmNorientation,
                                    XmVERTICAL, XmNpacking, XmPACK_TIGHT, nullptr);
    noFccTB = MakeToggle(fccRC, "noFccTB");
    Widget folderForm = XmCreateForm(fccRC, XtText("fccFolderForm"), nullptr, 0);
    fccFolderTB = MakeToggle(folderForm, "fccFolderTB");
    fccFolderTF = CreateTextField(folderForm, "fccFolderTF");
    Widget folderRow[] = {fccFolderTB, fccFolderTF};
    AttachInRow(folderRow, 2, true);
    // BuildFccPatternForm also sets fccPatternTB and fccPatternTF, so it must run before the loop
    // and the callbacks below use them.
    Widget rows[] = {noFccTB, folderForm, BuildFccPatternForm(fccRC)};
    XtManageChildren(rows, 3);
    // The toggles have different parents, one in fccRC and two in forms of their own, so no radio
    // box can govern them. The indicator only gives them the look of radio buttons; FccChoiceCB
    // does the work.
    for (Widget toggle : {noFccTB, fccFolderTB, fccPatternTB}) {
        XtVaSetValues(toggle, XmNindicatorType, XmONE_OF_MANY, nullptr);
        XtAddCallback(toggle, XmNvalueChangedCallback, FccChoiceCB, this);
    }
    XtAddCallback(fccFolderTF, XmNvalueChangedCallback, FccFolderTypedCB, this);
    XtAddCallback(fccPatternTF, XmNvalueChangedCallback, FccPatternTypedCB, this);
    XtManageChild(fccRC);
    Widget cells[] = {title, frame};
    fieldRC->AddChildren(cells, 2);
}

Widget MailPrefWinC::BuildFccPatternForm(Widget parent)
{
    Widget form = XmCreateForm(parent, XtText("fccPatternForm"), nullptr, 0);
    fccPatternTB = MakeToggle(form, "fccPatternTB");
    Widget pulldown = XmCreatePulldownMenu(form, XtText("fccPatternPD"), nullptr, 0);
    // Button i stands for the type FCC_BY_USER + i. Picking a button runs the same callback as
    // typing a directory, so either one chooses the pattern toggle.
    for (int i = 0; i < 6; i++) {
        fccPatternPB[i] = XmCreatePushButton(pulldown, XtText(fccPatternNames[i]), nullptr, 0);
        XtAddCallback(fccPatternPB[i], XmNactivateCallback, FccPatternTypedCB, this);
    }
    XtManageChildren(fccPatternPB, 6);
    Arg args[1];
    XtSetArg(args[0], XmNsubMenuId, pulldown);
    fccPatternOM = XmCreateOptionMenu(form, XtText("fccPatternOM"), args, 1);
    fccPatternTF = CreateTextField(form, "fccPatternTF");
    Widget row[] = {fccPatternTB, fccPatternOM, MakeLabel(form, "fccPatternLabel"), fccPatternTF};
    AttachInRow(row, 4, true);
    return form;
}

// The confirmation addresses, the extra headers, the transport command and
// the dead-letter file.
void MailPrefWinC::AddConfirmRows()
{
    Arg size[2];
    XtSetArg(size[0], XtText("rows"), 3);
    XtSetArg(size[1], XtText("columns"), 40);
    confirmAddrTB = MakeToggle(*fieldRC, "confirmAddrTB");
    confirmAddrText = std::make_unique<MimeRichTextC>(*fieldRC, "confirmAddrText", size, 2);
    Widget otherHeadLabel = MakeLabel(*fieldRC, "otherHeadLabel");
    otherHeadText = std::make_unique<MimeRichTextC>(*fieldRC, "otherHeadText", size, 2);
    for (MimeRichTextC* text : {confirmAddrText.get(), otherHeadText.get()}) {
        text->SetTextType(RichTextType::Plain);
        text->SetEditable(true);
    }
    Widget sendmailLabel = MakeLabel(*fieldRC, "sendmailLabel");
    sendmailTF = CreateTextField(*fieldRC, "sendmailTF");
    deadTB = MakeToggle(*fieldRC, "deadTB");
    deadTF = CreateTextField(*fieldRC, "deadTF");
    // Four rows of two cells. In the first and the last, a toggle stands in the label column and
    // switches the field beside it.
    Widget cells[] = {confirmAddrTB,  confirmAddrText->MainWidget(),
                      otherHeadLabel, otherHeadText->MainWidget(),
                      sendmailLabel,  sendmailTF,
                      deadTB,         deadTF};
    fieldRC->AddChildren(cells, 8);
}

void MailPrefWinC::BuildSplitAndCheck()
{
    Arg args[2];
    XtSetArg(args[0], XmNleftAttachment, XmATTACH_FORM);
    XtSetArg(args[1], XmNbottomAttachment, XmATTACH_FORM);
    checkRC = std::make_unique<RowColC>(appForm, "checkRC", args, 2);
    checkRC->Defer(true);
    checkRC->SetOrientation(GridOrder::RowMajor);
    checkRC->SetColCount(2);
    checkRC->SetAllColAlignment(static_cast<unsigned char>(LineAlignment::Beginning));
    checkRC->SetAllColWidthAdjust(static_cast<int>(LineAdjust::Preferred));
    checkRC->SetAllColResize(false);
    checkAddrTB = MakeToggle(*checkRC, "checkAddrTB");
    checkRC->SetChildren(&checkAddrTB, 1);
    checkRC->Defer(false);
    XtManageChild(*checkRC);
    // The split row sits on top of checkRC, which is at the bottom of the form. WidgetOf() is
    // spelled out because a variable argument list would not convert the RowColC object to a
    // Widget.
    splitForm = XtVaCreateWidget("splitForm", xmFormWidgetClass, appForm, XmNleftAttachment,
                                 XmATTACH_FORM, XmNbottomAttachment, XmATTACH_WIDGET,
                                 XmNbottomWidget, checkRC->WidgetOf(), nullptr);
    splitTB = MakeToggle(splitForm, "splitTB");
    splitTF = CreateTextField(splitForm, "splitTF");
    Widget row[] = {splitTB, splitTF, MakeLabel(splitForm, "splitLabel")};
    AttachInRow(row, 3, false);
    XtManageChild(splitForm);
}

Widget MailPrefWinC::CharsetEntry(const char* name) const
{
    // The leading '*' lets Xt find the button at any depth below charPD: "iso-8859-2" is looked up
    // as "*iso-8859-2". The result is null for a charset that is not on the menu.
    std::string path = std::string("*") + name;
    return XtNameToWidget(charPD, path.c_str());
}

// ---- Callbacks.

// Once, when the rich texts have their real sizes: the grid lays them
// out again and the dialog grows to hold it.
void MailPrefWinC::PoppedUpCB(void*, void* self)
{
    MailPrefWinC* me = static_cast<MailPrefWinC*>(self);
    // Taking itself off the list makes this a one-time step; later pop-ups keep the size the
    // dialog has by then. The grid is refreshed before the shell grows, since the new layout
    // decides the room needed.
    me->RemoveMapCallback(PoppedUpCB, me);
    me->fieldRC->Refresh();
    GrowShell(me->shell);
}

// Exactly one of the three Fcc choices is on.
void MailPrefWinC::FccChoiceCB(Widget w, XtPointer self, XtPointer callData)
{
    MailPrefWinC* me = static_cast<MailPrefWinC*>(self);
    // A click on the choice that is already on arrives here as switched off. It is put back on, so
    // the user can never leave all three off.
    if (!static_cast<XmToggleButtonCallbackStruct*>(callData)->set) {
        SetToggle(w, true);
        return;
    }
    // The others are switched off without notification; otherwise each would come back through the
    // branch above and turn itself on again.
    for (Widget toggle : {me->noFccTB, me->fccFolderTB, me->fccPatternTB})
        if (toggle != w)
            SetToggle(toggle, false);
}

// Notification is wanted here, since it runs FccChoiceCB to switch the other two off. Motif calls
// back only when the state changes, so further typing with the toggle already on has no effect on
// the choices.
void MailPrefWinC::FccFolderTypedCB(Widget, XtPointer self, XtPointer)
{
    SetToggle(static_cast<MailPrefWinC*>(self)->fccFolderTB, true, true);
}

// Serves both the directory field and the pattern menu, which is why it looks at neither the
// widget nor the call data.
void MailPrefWinC::FccPatternTypedCB(Widget, XtPointer self, XtPointer)
{
    SetToggle(static_cast<MailPrefWinC*>(self)->fccPatternTB, true, true);
}

void MailPrefWinC::CharsetCB(Widget w, XtPointer self, XtPointer)
{
    // The button's widget name is the charset itself, so the field gets the right text even if a
    // resource gives the button another label.
    XmTextFieldSetString(static_cast<MailPrefWinC*>(self)->charTF, XtName(w));
}
