/*
 * Fills a dialog of toggles and four file rows from a record each time it is shown, and writes the
 * choices back on Apply. Show(Widget) sets every toggle without notification and then hands over
 * to the base dialog. Apply reads all four names, lets NamesValid refuse them before anything is
 * changed, and only then updates the record and the composition windows. The edit buttons work
 * apart from this: each starts a process on the name now in its field, and editPid keeps one
 * process id per row so that a row takes one edit at a time.
 */
#include "prefdialogs/SigPrefWinC.h"

#include "foundation/Trace.h"
#include "proc/EditProcC.h"
#include "shell/CreateTextField.h"
#include "shell/WidgetColors.h"
#include "shell/XtText.h"
#include "mailstore/ShellExpand.h"
#include "prefs/SendPrefC.h"
#include "prefs/SigPrefC.h"
#include "prefdialogs/OpenWindowsHostC.h"
#include "toolkit/RowColC.h"
#include "windows/SendWinC.h"

#include <Xm/Form.h>
#include <Xm/Frame.h>
#include <Xm/Label.h>
#include <Xm/MessageB.h>
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include <cerrno>
#include <csignal>
#include <string>

namespace {

// The index of a name is the signature type itself: Show compares it with record.signatureType,
// NamesValid indexes the toggles by the SIG_ constants, and ChosenType returns it. Reordering the
// names would change what is stored.
const char* const typeNames[3] = {"plainTB", "enrichedTB", "enrichedMimeTB"};

// Label, field and button of each signature file, in the dialog's order.
const char* const fileNames[4][4] = {
    {"extPSigLabel", "extPSigForm", "extPSigTF", "extPSigPB"},
    {"extESigLabel", "extESigForm", "extESigTF", "extESigPB"},
    {"intPSigLabel", "intPSigForm", "intPSigTF", "intPSigPB"},
    {"intESigLabel", "intESigForm", "intESigTF", "intESigPB"},
};

const char* const noFileMessage = "Please enter a signature file name.";

// Returns a copy and frees the string that Motif allocated, so callers have nothing to release. A
// null result becomes an empty string.
std::string FieldText(Widget field)
{
    char* value = XmTextFieldGetString(field);
    std::string text = value ? value : "";
    XtFree(value);
    return text;
}

// The edit's shell leads a process group of its own, which lives as long
// as anything the edit started (an editor in a terminal of its own too).
bool GroupExists(int pid)
{
    // Signal 0 sends nothing and only tests for existence, and a negative pid addresses the whole
    // group. EPERM means that the group exists but may not be signalled, so it counts as alive.
    // The test for pid > 0 matters because kill(0, 0) would ask about the program's own group and
    // make a row without an edit look busy.
    return pid > 0 && (kill(-pid, 0) == 0 || errno == EPERM);
}

}  // namespace

SigPrefWinC::SigPrefWinC(Widget parentWidget, SigPrefC& sigRecord)
    : PrefWinC(parentWidget, "sigPrefWin"), record(sigRecord)
{
    BuildToggles();
    // Must follow BuildToggles, which creates the fieldTitle label that the grid is attached
    // below.
    BuildFields();
    AddHelpCallbacks();
}

// Defined here because the header only declares RowColC, and the unique_ptr needs the complete
// type to delete it.
SigPrefWinC::~SigPrefWinC() = default;

void SigPrefWinC::BuildToggles()
{
    enableSigTB = XtVaCreateManagedWidget("enableSigTB", xmToggleButtonWidgetClass, appForm,
                                          XmNtopAttachment, XmATTACH_FORM, XmNleftAttachment,
                                          XmATTACH_FORM, nullptr);
    sigPrefixTB = XtVaCreateManagedWidget("sigPrefixTB", xmToggleButtonWidgetClass, appForm,
                                          XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget,
                                          enableSigTB, XmNleftAttachment, XmATTACH_FORM, nullptr);
    typeFrame = XtVaCreateWidget("typeFrame", xmFrameWidgetClass, appForm, XmNtopAttachment,
                                 XmATTACH_WIDGET, XmNtopWidget, sigPrefixTB, XmNleftAttachment,
                                 XmATTACH_FORM, nullptr);
    Widget radio = XmCreateRadioBox(typeFrame, XtText("typeRadio"), nullptr, 0);
    XtVaSetValues(radio, XmNorientation, XmVERTICAL, XmNpacking, XmPACK_TIGHT, nullptr);
    for (int type = 0; type < 3; type++)
        typeTB[type] = XmCreateToggleButton(radio, XtText(typeNames[type]), nullptr, 0);
    // Managed from the inside out, toggles, then box, then frame, so that each parent works out
    // its size with its contents already in place.
    XtManageChildren(typeTB, 3);
    XtManageChild(radio);
    XtManageChild(typeFrame);
    fieldTitle = XtVaCreateManagedWidget("fieldTitle", xmLabelWidgetClass, appForm,
                                         XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget, typeFrame,
                                         XmNleftAttachment, XmATTACH_FORM, nullptr);
}

void SigPrefWinC::BuildFields()
{
    Arg args[5];
    Cardinal n = 0;
    XtSetArg(args[n], XmNtopAttachment, XmATTACH_WIDGET), n++;
    XtSetArg(args[n], XmNtopWidget, fieldTitle), n++;
    XtSetArg(args[n], XmNleftAttachment, XmATTACH_FORM), n++;
    XtSetArg(args[n], XmNrightAttachment, XmATTACH_FORM), n++;
    XtSetArg(args[n], XmNbottomAttachment, XmATTACH_FORM), n++;
    fieldRC = std::make_unique<RowColC>(appForm, "fieldRC", args, n);
    fieldRC->Defer(true);
    fieldRC->SetOrientation(GridOrder::RowMajor);
    fieldRC->SetColCount(2);
    fieldRC->SetAllColAlignment(static_cast<unsigned char>(LineAlignment::Center));
    // Column 0 holds the labels, column 1 the form with the field and its button; only column 1 is
    // set to resize.
    fieldRC->SetColWidthAdjust(0, LineAdjust::Equal);
    fieldRC->SetColWidthAdjust(1, LineAdjust::Attach);
    fieldRC->SetColResize(0, false);
    fieldRC->SetColResize(1, true);
    for (int file = 0; file < 4; file++) {
        const char* const* names = fileNames[file];
        Widget label = XmCreateLabel(*fieldRC, XtText(names[0]), nullptr, 0);
        Widget form = XmCreateForm(*fieldRC, XtText(names[1]), nullptr, 0);
        // The button comes before the text field because the field's right edge is attached to it:
        // the field stretches while the button keeps its own width.
        editPB[file] = XtVaCreateManagedWidget(
            names[3], xmPushButtonWidgetClass, form, XmNtopAttachment, XmATTACH_FORM,
            XmNrightAttachment, XmATTACH_FORM, XmNbottomAttachment, XmATTACH_FORM, nullptr);
        XtAddCallback(editPB[file], XmNactivateCallback, DoEdit, this);
        fileTF[file] = CreateTextField(form, names[2]);
        XtVaSetValues(fileTF[file], XmNtopAttachment, XmATTACH_FORM, XmNleftAttachment,
                      XmATTACH_FORM, XmNbottomAttachment, XmATTACH_FORM, XmNrightAttachment,
                      XmATTACH_WIDGET, XmNrightWidget, editPB[file], nullptr);
        XtManageChild(fileTF[file]);
        Widget cells[] = {label, form};
        fieldRC->AddChildren(cells, 2);
    }
    fieldRC->Defer(false);
    XtManageChild(*fieldRC);
}

void SigPrefWinC::Show()
{
    Widget main = OpenWindowsHost().MainShell();
    // For the main shell WindowOf gives null, so the add-signature switch is then loaded from the
    // record. Without a main shell the dialog goes over the widget it was made over.
    Show(main ? main : parent);
}

SendWinC* SigPrefWinC::WindowOf(Widget shell)
{
    if (!shell || shell == OpenWindowsHost().MainShell())
        return nullptr;
    for (SendWinC* window : OpenWindowsHost().SendWindows())
        if (window->Shell() == shell)
            return window;
    return nullptr;
}

void SigPrefWinC::Show(Widget w)
{
    Trace(1, "SigPrefWinC::Show(%s)", w ? XtName(w) : "");
    SendWinC* window = WindowOf(w);
    // Only this switch is kept per composition window; all other values come from the record.
    bool append = window ? window->AddSignature() : record.appendSignature;
    XmToggleButtonSetState(enableSigTB, append, False);
    XmToggleButtonSetState(sigPrefixTB, record.addSignaturePrefix, False);
    // Without notification the radio box does not clear the other toggles, so all three are set
    // explicitly. A signatureType of 1 gives off, on, off.
    for (int type = 0; type < 3; type++)
        XmToggleButtonSetState(typeTB[type], type == record.signatureType, False);
    // Same order as SigFile and fileNames, since the index picks the field.
    const StringC* names[4] = {&record.SignatureFile(), &record.EnrichedSignatureFile(),
                               &record.InternalSignatureFile(),
                               &record.InternalEnrichedSignatureFile()};
    for (int file = 0; file < 4; file++)
        if (names[file]->length > 0)
            TextSetString(fileTF[file], *names[file]);
    // The qualified call reaches the base version instead of this override, and comes last so that
    // the dialog appears already filled.
    VekDialogC::Show(w);
}

// The external files the chosen type reads must be named when signatures
// are added at all.
bool SigPrefWinC::NamesValid(bool externalPlainEmpty, bool externalEnrichedEmpty)
{
    // With signatures switched off, empty names are accepted and stored as they are.
    if (!XmToggleButtonGetState(enableSigTB))
        return true;
    bool plain = XmToggleButtonGetState(typeTB[SIG_PLAIN]);
    bool enriched = XmToggleButtonGetState(typeTB[SIG_ENRICHED]);
    bool enrichedMime = XmToggleButtonGetState(typeTB[SIG_ENRICHED_IF_MIME]);
    Widget field = nullptr;
    const char* message = nullptr;
    // At most one field is reported at a time. With the enriched-if-MIME type and both names
    // empty, the plain file is named first, and the enriched one only at the next Apply.
    if ((plain || enrichedMime) && externalPlainEmpty) {
        field = fileTF[ExternalPlain];
        message = noFileMessage;
    } else if ((enriched || enrichedMime) && externalEnrichedEmpty) {
        field = fileTF[ExternalEnriched];
        message = "Please enter an enriched signature file name.";
    }
    if (!field)
        return true;
    SetInvalidColors(field, true, true);
    PopupMessage(message, XmDIALOG_ERROR);
    return false;
}

int SigPrefWinC::ChosenType() const
{
    for (int type = 0; type < 3; type++)
        if (XmToggleButtonGetState(typeTB[type]))
            return type;
    // No toggle is on when the loaded type matched none of the three; the record then keeps its
    // value.
    return record.signatureType;
}

bool SigPrefWinC::Apply()
{
    std::string names[4];
    for (int file = 0; file < 4; file++)
        names[file] = FieldText(fileTF[file]);
    // An empty internal name takes the external one of the same kind: external "~/.sig" with no
    // internal plain name stores "~/.sig" for both. The check below looks at the external names
    // only, so this cannot hide a missing one.
    if (names[InternalPlain].empty())
        names[InternalPlain] = names[ExternalPlain];
    if (names[InternalEnriched].empty())
        names[InternalEnriched] = names[ExternalEnriched];
    // Stands before the busy cursor and the first store, so a refusal leaves nothing to undo.
    if (!NamesValid(names[ExternalPlain].empty(), names[ExternalEnriched].empty()))
        return false;
    BusyCursor(true);
    record.appendSignature = XmToggleButtonGetState(enableSigTB);
    // Goes to every composition window, not just the one the dialog was shown over.
    for (SendWinC* window : OpenWindowsHost().SendWindows())
        window->SetAddSignature(record.appendSignature);
    record.addSignaturePrefix = XmToggleButtonGetState(sigPrefixTB);
    record.signatureType = ChosenType();
    record.SetSignatureFile(names[ExternalPlain].c_str());
    record.SetEnrichedSignatureFile(names[ExternalEnriched].c_str());
    record.SetInternalSignatureFile(names[InternalPlain].c_str());
    record.SetInternalEnrichedSignatureFile(names[InternalEnriched].c_str());
    WriteRecord(record);
    BusyCursor(false);
    return true;
}

// ---- Editing a signature file

void SigPrefWinC::DoEdit(Widget w, XtPointer self, XtPointer)
{
    SigPrefWinC* me = static_cast<SigPrefWinC*>(self);
    // One callback serves all four buttons; the widget that was pressed tells the row.
    for (int file = 0; file < 4; file++)
        if (me->editPB[file] == w)
            me->Edit(file);
}

// The file name reaches the edit command only through the edit runner,
// which quotes it for the shell where "$FILE" stands: a name with blanks,
// quotes or shell syntax stays one name.
void SigPrefWinC::Edit(int file)
{
    // Tested per row, so different files can be edited at the same time.
    if (GroupExists(editPid[file])) {
        PopupMessage("There is already an edit in progress.", XmDIALOG_ERROR);
        return;
    }
    // Takes the name on screen, applied or not. Unlike Apply, an empty internal field does not
    // fall back to the external name here.
    std::string text = FieldText(fileTF[file]);
    if (text.empty()) {
        SetInvalidColors(fileTF[file], true, true);
        PopupMessage(noFileMessage, XmDIALOG_ERROR);
        return;
    }
    StringC name(text.c_str());
    ShellExpand(name, false);
    // No callbacks are given, so nothing reports the end of the edit; GroupExists finds it out
    // when the button is next pressed.
    int pid = StartEditProc(SendPrefs().editCommand.data, name.data, CallbackEntryC(),
                            CallbackEntryC());
    Trace(1, "Started process %d", pid);
    // A failed start is stored as 0, which GroupExists takes as no edit, so the button can be
    // tried again.
    editPid[file] = pid > 0 ? pid : 0;
}
