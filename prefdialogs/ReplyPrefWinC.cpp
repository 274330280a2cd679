/*
 * Lays the dialog out as a column of three check boxes above a two-column grid of labels and
 * fields, and moves values between these widgets and the reply record. The constructor builds the
 * checks first because the grid is attached below them. Show copies the record into the widgets
 * before the dialog appears; Apply copies them back and writes the record out. Both use a pair of
 * parallel arrays for the three templates, so the order within a pair has to agree. The forwarding
 * choice is one of three radio buttons on screen but two flags in the record.
 */
#include "prefdialogs/ReplyPrefWinC.h"

#include "shell/CreateTextField.h"
#include "shell/XtText.h"
#include "prefs/ReplyPrefC.h"
#include "prefs/SendPrefC.h"
#include "richtext/MimeRichTextC.h"
#include "toolkit/RowColC.h"

#include <Xm/Frame.h>
#include <Xm/Label.h>
#include <Xm/RowColumn.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

ReplyPrefWinC::ReplyPrefWinC(Widget parentWidget, ReplyPrefC& replyRecord)
    : PrefWinC(parentWidget, "replyPrefWin"), record(replyRecord)
{
    BuildChecks();
    BuildFields();
    AddMapCallback(PoppedUpCB, this);
    AddHelpCallbacks();
}

ReplyPrefWinC::~ReplyPrefWinC()
{
    // Function and data must match the pair given in the constructor; a callback left behind would
    // be handed a pointer to a destroyed object.
    RemoveMapCallback(PoppedUpCB, this);
}

void ReplyPrefWinC::BuildChecks()
{
    Arg args[3];
    XtSetArg(args[0], XmNtopAttachment, XmATTACH_FORM);
    XtSetArg(args[1], XmNleftAttachment, XmATTACH_FORM);
    XtSetArg(args[2], XmNrightAttachment, XmATTACH_FORM);
    checkRC = std::make_unique<RowColC>(appForm, "checkRC", args, 3);
    checkRC->Defer(true);
    checkRC->SetOrientation(GridOrder::RowMajor);
    checkRC->SetColCount(1);
    checkRC->SetAllColAlignment(static_cast<unsigned char>(LineAlignment::Beginning));
    checkRC->SetAllColWidthAdjust(static_cast<int>(LineAdjust::Equal));
    checkRC->SetAllColResize(false);
    removeMeTB = XmCreateToggleButton(*checkRC, XtText("removeMeTB"), nullptr, 0);
    numberTB = XmCreateToggleButton(*checkRC, XtText("numberTB"), nullptr, 0);
    stripTB = XmCreateToggleButton(*checkRC, XtText("stripTB"), nullptr, 0);
    Widget toggles[] = {removeMeTB, numberTB, stripTB};
    for (Widget toggle : toggles)
        XtVaSetValues(toggle, XmNalignment, XmALIGNMENT_BEGINNING, nullptr);
    checkRC->SetChildren(toggles, 3);
    checkRC->Defer(false);
    XtManageChild(*checkRC);
}

// The order in which rows are added here is their number in the grid: 0 the indent prefix, 1 to 3
// the templates, 4 the forwarding choice. PoppedUpCB relies on those numbers, so a row put in
// earlier means changing its range.
void ReplyPrefWinC::BuildFields()
{
    Arg args[6];
    Cardinal n = 0;
    XtSetArg(args[n], XmNtopAttachment, XmATTACH_WIDGET), n++;
    XtSetArg(args[n], XmNtopWidget, static_cast<Widget>(*checkRC)), n++;
    XtSetArg(args[n], XmNleftAttachment, XmATTACH_FORM), n++;
    XtSetArg(args[n], XmNrightAttachment, XmATTACH_FORM), n++;
    // Attached at the bottom as well, the grid grows with the dialog, which is what gives the
    // template rows extra height to take.
    XtSetArg(args[n], XmNbottomAttachment, XmATTACH_FORM), n++;
    XtSetArg(args[n], XmNborderWidth, 1), n++;
    fieldRC = std::make_unique<RowColC>(appForm, "fieldRC", args, n);
    fieldRC->Defer(true);
    fieldRC->SetOrientation(GridOrder::RowMajor);
    fieldRC->SetColCount(2);
    fieldRC->SetAllColAlignment(static_cast<unsigned char>(LineAlignment::Center));
    fieldRC->SetColWidthAdjust(0, LineAdjust::Equal);
    fieldRC->SetColWidthAdjust(1, LineAdjust::Attach);
    fieldRC->SetColResize(0, false);
    fieldRC->SetColResize(1, true);
    fieldRC->SetUniformRows(false);
    Widget indentLabel = XmCreateLabel(*fieldRC, XtText("indentLabel"), nullptr, 0);
    indentTF = CreateTextField(*fieldRC, "indentTF");
    Widget cells[] = {indentLabel, indentTF};
    fieldRC->AddChildren(cells, 2);
    attribText = TemplateRow("attribLabel", "attribText");
    begForwardText = TemplateRow("begForwardLabel", "begForwardText");
    endForwardText = TemplateRow("endForwardLabel", "endForwardText");
    BuildForwardRow();
    fieldRC->Defer(false);
    XtManageChild(*fieldRC);
}

// Makes one label and editor pair, appends it as the next grid row and hands the editor to the
// caller, who must keep it for Show and Apply to use.
std::unique_ptr<MimeRichTextC> ReplyPrefWinC::TemplateRow(const char* label, const char* text)
{
    Widget title = XmCreateLabel(*fieldRC, XtText(label), nullptr, 0);
    Arg size[2];
    XtSetArg(size[0], XtText("rows"), 2);
    XtSetArg(size[1], XtText("columns"), 50);
    auto rich = std::make_unique<MimeRichTextC>(*fieldRC, text, size, 2);
    rich->SetTextType(RichTextType::Enriched);
    rich->SetEditable(true);
    Widget cells[] = {title, rich->MainWidget()};
    fieldRC->AddChildren(cells, 2);
    return rich;
}

void ReplyPrefWinC::BuildForwardRow()
{
    Widget label = XmCreateLabel(*fieldRC, XtText("forwardHeadLabel"), nullptr, 0);
    Widget frame = XmCreateFrame(*fieldRC, XtText("forwardHeadFrame"), nullptr, 0);
    Widget radio = XmCreateRadioBox(frame, XtText("forwardHeadRadio"), nullptr, 0);
    XtVaSetValues(radio, XmNorientation, XmHORIZONTAL, XmNpacking, XmPACK_TIGHT, nullptr);
    forwardAllTB = XmCreateToggleButton(radio, XtText("forwardAllTB"), nullptr, 0);
    forwardDispTB = XmCreateToggleButton(radio, XtText("forwardDispTB"), nullptr, 0);
    forwardNoneTB = XmCreateToggleButton(radio, XtText("forwardNoneTB"), nullptr, 0);
    Widget toggles[] = {forwardAllTB, forwardDispTB, forwardNoneTB};
    XtManageChildren(toggles, 3);
    XtManageChild(radio);
    Widget cells[] = {label, frame};
    fieldRC->AddChildren(cells, 2);
}

// The template rows take the height the dialog gives them.
void ReplyPrefWinC::PoppedUpCB(void*, void* self)
{
    RowColC& grid = *static_cast<ReplyPrefWinC*>(self)->fieldRC;
    // The indent row 0 and the forwarding row 4 are left out and keep their settings.
    for (int row = 1; row <= 3; row++) {
        grid.SetRowResize(row, true);
        grid.SetRowHeightAdjust(row, LineAdjust::Attach);
    }
}

void ReplyPrefWinC::Show()
{
    Show(parent);
}

void ReplyPrefWinC::Show(Widget w)
{
    XmToggleButtonSetState(removeMeTB, record.removeMeFromReply, False);
    XmToggleButtonSetState(numberTB, record.numberReplies, False);
    XmToggleButtonSetState(stripTB, record.stripComments, False);
    TextSetString(indentTF, record.indentPrefix);
    const StringC* templates[] = {&record.attributionString, &record.beginForwardString,
                                  &record.endForwardString};
    MimeRichTextC* texts[] = {attribText.get(), begForwardText.get(), endForwardText.get()};
    for (int i = 0; i < 3; i++) {
        texts[i]->SetString(*templates[i]);
        texts[i]->ScrollTop();
    }
    // The all flag is looked at first, so it wins if a record has both set; with neither set,
    // forwardDispTB is chosen.
    Widget forward = record.forwardAllHeaders  ? forwardAllTB
                     : record.forwardNoHeaders ? forwardNoneTB
                                               : forwardDispTB;
    // Notify is True so that the radio box sees the change and turns off the button set by an
    // earlier Show.
    XmToggleButtonSetState(forward, True, True);
    VekDialogC::Show(w);
}

bool ReplyPrefWinC::Apply()
{
    BusyCursor(true);
    record.removeMeFromReply = XmToggleButtonGetState(removeMeTB);
    record.numberReplies = XmToggleButtonGetState(numberTB);
    record.stripComments = XmToggleButtonGetState(stripTB);
    // An address ended by a blank needs its comments stripped.
    if (!record.stripComments)
        SendPrefs().composeSpaceEndsAddress = false;
    // XmTextFieldGetString returns allocated memory that the caller must release with XtFree; a
    // null result is stored as an empty prefix.
    char* indent = XmTextFieldGetString(indentTF);
    record.indentPrefix = indent ? indent : "";
    XtFree(indent);
    StringC* templates[] = {&record.attributionString, &record.beginForwardString,
                            &record.endForwardString};
    MimeRichTextC* texts[] = {attribText.get(), begForwardText.get(), endForwardText.get()};
    for (int i = 0; i < 3; i++) {
        *templates[i] = "";
        texts[i]->GetString(*templates[i], RichForm::Enriched);
    }
    record.forwardNoHeaders = XmToggleButtonGetState(forwardNoneTB);
    // Derived from the other two buttons. With forwardDispTB on, both flags end up false, which
    // Show turns back into forwardDispTB; with forwardAllTB on, forwardNoHeaders is false and this
    // one true. The two flags are therefore never both true after Apply.
    record.forwardAllHeaders = !record.forwardNoHeaders && !XmToggleButtonGetState(forwardDispTB);
    WriteRecord(record);
    BusyCursor(false);
    return true;
}
