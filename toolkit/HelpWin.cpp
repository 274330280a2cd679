// The help window: a card's title and text, and in the editing mode its
// name, locator and title fields, the file menu and the modified mark.
#include "toolkit/HelpC.h"

#include "foundation/MessageReporterC.h"
#include "richtext/MimeRichTextC.h"
#include "shell/CreateTextField.h"
#include "shell/Resources.h"
#include "shell/VekAppC.h"
#include "shell/XtText.h"
#include "toolkit/EqualWidths.h"
#include "toolkit/HelpWidgetsC.h"

#include <Xm/CascadeB.h>
#include <Xm/Form.h>
#include <Xm/Label.h>
#include <Xm/MessageB.h>
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>
#include <Xm/Text.h>
#include <Xm/TextF.h>

// The Cancel button that showTrevanButton keeps does nothing.
static void NothingCB(Widget, XtPointer, XtPointer)
{
}

// Makes the dialog without managing it, so the caller can fill it before it shows. The self
// pointer goes to the ok, help and done callbacks and has to outlive the dialog.
Widget CreateHelpDialogFor(const char* name, XtCallbackProc ok, XtCallbackProc helpProc,
                           XtCallbackProc done, void* self, bool editing)
{
    // Each list ends with a null pair, as Xt requires. Xt copies the lists while it creates the
    // widget, so local arrays will do.
    XtCallbackRec okList[] = {{ok, self}, {nullptr, nullptr}};
    XtCallbackRec cancelList[] = {{NothingCB, nullptr}, {nullptr, nullptr}};
    XtCallbackRec helpList[] = {{helpProc, self}, {nullptr, nullptr}};
    // At most seven of the eight are used: four in any case, two more when editing and one for the
    // pixmap.
    Arg args[8];
    Cardinal n = 0;
    // Motif would otherwise take the dialog down when one of its own buttons is pressed; here it
    // stays up until a callback unmanages it.
    XtSetArg(args[n], XmNautoUnmanage, False);
    n++;
    XtSetArg(args[n], XmNokCallback, okList);
    n++;
    // A template dialog has a button only if something is specified for it, so even the idle
    // Cancel needs a callback to exist.
    XtSetArg(args[n], XmNcancelCallback, cancelList);
    n++;
    XtSetArg(args[n], XmNhelpCallback, helpList);
    n++;
    if (editing) {
        XtSetArg(args[n], XmNdefaultButtonType, XmDIALOG_NONE);
        n++;
        XtSetArg(args[n], XmNminimizeButtons, False);
        n++;
    }
    if (vekApp->messagePixmap) {
        XtSetArg(args[n], XmNsymbolPixmap, vekApp->messagePixmap);
        n++;
    }
    Widget dialog = XmCreateTemplateDialog(vekApp->appShell, XtText(name), args, n);
    Dimension thickness = 0;
    // The Done button is an added child, not one of the dialog's own; giving it the OK button's
    // default shadow thickness makes it match the others in the row.
    XtVaGetValues(XmMessageBoxGetChild(dialog, XmDIALOG_OK_BUTTON), XmNdefaultButtonShadowThickness,
                  &thickness, nullptr);
    Widget donePB = XtVaCreateManagedWidget("donePB", xmPushButtonWidgetClass, dialog,
                                            XmNdefaultButtonShadowThickness, thickness, nullptr);
    XtAddCallback(donePB, XmNactivateCallback, done, self);
    XtVaSetValues(dialog, XmNdefaultButton, donePB, nullptr);
    // Without its own Cancel button the window's Escape is Done.
    if (!GetBooleanResource(dialog, "showTrevanButton", False)) {
        XtUnmanageChild(XmMessageBoxGetChild(dialog, XmDIALOG_CANCEL_BUTTON));
        XtVaSetValues(dialog, XmNcancelButton, donePB, nullptr);
    }
    return dialog;
}

// One row of the edit fields: a label and a text field to its right,
// below above (the form's top when null).
static Widget EditRow(Widget form, Widget above, const char* labelName, const char* fieldName,
                      Widget& label)
{
    // The field is made first because the label takes its top and bottom from it; then the field's
    // left edge is tied to the label. One dependency is vertical and the other horizontal, so they
    // form no circle.
    Widget field = CreateTextField(form, fieldName);
    XtVaSetValues(field, XmNrightAttachment, XmATTACH_FORM, nullptr);
    if (above)
        XtVaSetValues(field, XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget, above, nullptr);
    else
        XtVaSetValues(field, XmNtopAttachment, XmATTACH_FORM, nullptr);
    label = XtVaCreateManagedWidget(labelName, xmLabelWidgetClass, form, XmNleftAttachment,
                                    XmATTACH_FORM, XmNtopAttachment, XmATTACH_OPPOSITE_WIDGET,
                                    XmNtopWidget, field, XmNbottomAttachment,
                                    XmATTACH_OPPOSITE_WIDGET, XmNbottomWidget, field, XmNalignment,
                                    XmALIGNMENT_END, XmNrecomputeSize, False, nullptr);
    XtVaSetValues(field, XmNleftAttachment, XmATTACH_WIDGET, XmNleftWidget, label, nullptr);
    // Managed only now, with all four of its attachments settled or left free on purpose of the
    // row's height.
    XtManageChild(field);
    return field;
}

void HelpC::CreateEditFields(Widget form)
{
    // Sized beforehand, since each EditRow call writes its label into a place in the vector.
    std::vector<Widget> labels(3);
    help->nameTF = EditRow(form, nullptr, "nameLabel", "nameTF", labels[0]);
    help->locTF = EditRow(form, help->nameTF, "locLabel", "locTF", labels[1]);
    help->title = EditRow(form, help->locTF, "titleLabel", "helpTitle", labels[2]);
    EqualWidths(labels);
    // Locator and title count as changes to the card. The name has no such callback: a changed
    // name selects another card, so NameVerifyCB guards its edits and NameActivateCB looks it up.
    XtAddCallback(help->locTF, XmNvalueChangedCallback, ChangedCB, this);
    XtAddCallback(help->title, XmNvalueChangedCallback, ChangedCB, this);
    XtAddCallback(help->nameTF, XmNmodifyVerifyCallback, NameVerifyCB, this);
    XtAddCallback(help->nameTF, XmNactivateCallback, NameActivateCB, this);
}

// Needs richHelp to be set already, since the flag decides whether the rich-text menus join the
// bar.
void HelpC::CreateEditMenus(Widget dialog)
{
    Widget bar = XmCreateMenuBar(dialog, XtText("menuBar"), nullptr, 0);
    Widget pulldown = XmCreatePulldownMenu(bar, XtText("filePD"), nullptr, 0);
    XtVaCreateManagedWidget("fileCB", xmCascadeButtonWidgetClass, bar, XmNsubMenuId, pulldown,
                            nullptr);
    Widget save = XtCreateManagedWidget("fileSavePB", xmPushButtonWidgetClass, pulldown, nullptr,
                                        0);
    XtAddCallback(save, XmNactivateCallback, SaveCB, this);
    if (richHelp)
        CreateRichMenus(bar);
    // The modified mark sits at the bar's right end; it shows by its colour.
    help->modLabel = XtCreateManagedWidget("modLabel", xmCascadeButtonWidgetClass, bar, nullptr, 0);
    XtVaSetValues(bar, XmNmenuHelpWidget, help->modLabel, nullptr);
    XtManageChild(bar);
}

// Makes the window once, in an order that matters: the dialog first, as its resources are read
// from it, then the menus, the title, and the text pane that is attached below the title. The
// dialog's OK button opens the index and its Help button the help on help.
void HelpC::CreateHelpWin()
{
    help = std::make_unique<HelpWinWidgetsC>();
    Widget dialog = CreateHelpDialogFor("helpWin", IndexCB, HelpHelpCB, DoneCB, this, editable);
    helpWin.dialog = dialog;
    // The address of the dialog's pointer is the data, so the pointer is cleared when the dialog
    // is destroyed.
    XtAddCallback(dialog, XmNdestroyCallback, HelpDialogGoneCB, &helpWin.dialog);
    // Read before the menus and the pane are made, so that both follow the same setting.
    richHelp = GetBooleanResource(dialog, "enrichedText", False);
    if (editable)
        CreateEditMenus(dialog);
    Widget form = XtCreateWidget("helpForm", xmFormWidgetClass, dialog, nullptr, 0);
    if (editable) {
        CreateEditFields(form);
    } else {
        help->title = XtVaCreateManagedWidget(
            "helpTitle", xmLabelWidgetClass, form, XmNtopAttachment, XmATTACH_FORM,
            XmNleftAttachment, XmATTACH_FORM, XmNrightAttachment, XmATTACH_FORM, nullptr);
    }
    help->text = std::make_unique<HelpTextPaneC>(form, help->title, richHelp, "helpText",
                                                 "richText", editable);
    help->text->OnChange([](void*, void* self) { static_cast<HelpC*>(self)->NoteChange(); },
                         this);
    // Links exist only in the rich pane; with the plain text Rich() is null and nothing is added.
    if (MimeRichTextC* rich = help->text->Rich())
        rich->AddLinkCallback(
            [](void* name, void* self) {
                static_cast<HelpC*>(self)->FollowLink(*static_cast<StringC*>(name));
            },
            this);
    XtManageChild(form);
    // Gives the mark its hidden colour from the start, since SetModified does nothing while the
    // value stays the same.
    ShowModifiedMark();
}

// trevanHidden overrides the window's own resource.
bool HelpC::ShowsTrevan(Widget window) const
{
    return !trevanHidden && GetBooleanResource(window, "showTrevanButton", False);
}

void HelpC::SetModified(bool value)
{
    // Typing calls this for each change; only the first one after a reset has to recolour the
    // mark.
    if (value == modified)
        return;
    modified = value;
    ShowModifiedMark();
}

// The mark shows in red while modified; otherwise in its own background.
void HelpC::ShowModifiedMark()
{
    // There is no mark before the window is made, nor in a window without editing.
    if (!help || !help->modLabel)
        return;
    if (modified) {
        // XtVaTypedArg lets Xt convert the colour name to a pixel. The size counts the closing
        // null: three letters and one make 4.
        XtVaSetValues(help->modLabel, XtVaTypedArg, XmNforeground, XmRString, "red", 4, nullptr);
        return;
    }
    Pixel background;
    XtVaGetValues(help->modLabel, XmNbackground, &background, nullptr);
    XtVaSetValues(help->modLabel, XmNforeground, background, nullptr);
}

// Puts the card's fields and text into the window without marking it
// changed.
static void SetTitle(Widget title, bool field, const StringC& text)
{
    if (field) {
        TextSetString(title, text);
        return;
    }
    // Motif copies the compound string into the label, so it may be freed when this local holder
    // goes.
    HelpStringC label(text.data);
    XtVaSetValues(title, XmNlabelString, static_cast<XmString>(label), nullptr);
}

// Puts a card into the window, making the window if needed. With show false the fields are filled
// but the window isn't raised, as LookUpTypedName wants for a window already in use.
void HelpC::ShowCard(HelpCardC* card, Widget parent, bool show)
{
    // Pending edits are settled before the fields are overwritten; when CheckSave returns false
    // the window keeps its present card.
    if (helpWin.dialog && XtIsManaged(helpWin.dialog) && !CheckSave(true))
        return;
    if (!help)
        CreateHelpWin();
    StringC text;
    // An error text is shown as the card; an editor and a rich pane get
    // the lines as the file holds them.
    if (editable || help->text->Rich())
        card->GetText(text);
    else
        card->GetFlowedText(text);
    // Setting the fields runs their callbacks at once. The flag keeps NoteChange from marking the
    // card as modified and NameVerifyCB from asking about a save halfway through the filling.
    fillingFields = true;
    help->text->ShowCardText(text);
    if (editable) {
        TextSetString(help->nameTF, card->name);
        TextSetString(help->locTF, card->locator);
    }
    SetTitle(help->title, editable, card->title);
    fillingFields = false;
    current = card;
    helpCard = card;
    if (show)
        helpWin.ShowOver(parent, false);
    // Comes last, so the newly shown card starts out unmodified whatever state the previous one
    // left.
    SetModified(false);
}

// Shows a message in place of a card: the title is emptied and both card pointers become null, so
// nothing takes the message for a card's text.
void HelpC::ShowMessageText(const char* text, Widget parent)
{
    if (!help)
        CreateHelpWin();
    fillingFields = true;
    help->text->ShowPlainText(CharSpanC(text));
    SetTitle(help->title, editable, StringC(""));
    fillingFields = false;
    current = nullptr;
    helpCard = nullptr;
    helpWin.ShowOver(parent, false);
}

// Leaves the name field as typed. It sets the title as a text field, so it belongs to the editing
// mode, the only one with a name field from which to get here.
void HelpC::ClearCard()
{
    fillingFields = true;
    TextSetString(help->locTF, CharSpanC(""));
    TextSetString(help->title, CharSpanC(""));
    help->text->ShowPlainText(CharSpanC(""));
    fillingFields = false;
    current = nullptr;
    helpCard = nullptr;
    SetModified(false);
}

// Collects what the fields hold now into a new object owned by the caller; the card itself is not
// changed. Only the editing mode has all these fields.
std::unique_ptr<HelpCardEditC> HelpC::EditFromFields() const
{
    auto edit = std::make_unique<HelpCardEditC>();
    // Trimming turns " intro " into "intro". The card's text goes through CardText instead and
    // keeps its blanks. The string from XmTextGetString has to be freed here.
    auto take = [](Widget w, StringC& value, bool trim) {
        char* text = XmTextGetString(w);
        value = text;
        XtFree(text);
        if (trim)
            value.Trim();
    };
    take(help->nameTF, edit->name, true);
    take(help->locTF, edit->locator, true);
    take(help->title, edit->title, true);
    edit->text = help->text->CardText();
    return edit;
}

// Runs when Return is pressed in the name field: a known name brings up its card, while an unknown
// one empties the other fields.
void HelpC::LookUpTypedName()
{
    // Has to come before the lookup, since both outcomes replace the contents of the fields.
    if (!CheckSave(true))
        return;
    char* typed = XmTextGetString(help->nameTF);
    StringC name(typed);
    XtFree(typed);
    name.Trim();
    // No return stands between the two BusyCursor calls, so the busy cursor is always taken back.
    vekApp->BusyCursor(true);
    HelpCardC* card = FindCard(name);
    if (card)
        ShowCard(card, nullptr, false);
    else
        ClearCard();
    vekApp->BusyCursor(false);
}

// The common end of change reports from the locator, the title and the text. Those caused by the
// program's own filling are ignored, as are all of them in a window without editing.
void HelpC::NoteChange()
{
    if (!fillingFields && editable)
        SetModified(true);
}

void HelpC::ChangedCB(Widget, XtPointer self, XtPointer)
{
    static_cast<HelpC*>(self)->NoteChange();
}

// A link names a card, shown in the glossary window whatever its name.
void HelpC::FollowLink(const StringC& name)
{
    // The help window stays on its own card; the glossary opens over the widget for which help was
    // requested.
    if (HelpCardC* card = FindCard(name)) {
        ShowGlossary(card, helpWin.Requester());
        return;
    }
    StringC text = NotFoundText("I could not find the glossary help card \"", name + "\"\n");
    ReportMessage(text.data, ERROR_MESSAGE, helpWin.dialog);
}

// Motif calls this before the name changes, so the change can still be refused. Program fills
// pass, and so does typing while nothing is modified.
void HelpC::NameVerifyCB(Widget, XtPointer self, XtPointer callData)
{
    HelpC* me = static_cast<HelpC*>(self);
    if (me->fillingFields || !me->modified)
        return;
    // Clearing doit makes Motif drop the change, so the old name stays with the edits that belong
    // to it.
    if (!me->CheckSave(true))
        static_cast<XmTextVerifyCallbackStruct*>(callData)->doit = False;
}

void HelpC::NameActivateCB(Widget, XtPointer self, XtPointer)
{
    static_cast<HelpC*>(self)->LookUpTypedName();
}

void HelpC::DoneCB(Widget, XtPointer self, XtPointer)
{
    HelpC* me = static_cast<HelpC*>(self);
    // A false answer leaves the window up with its edits, and neither the files nor the flag are
    // touched.
    if (!me->CheckSave(true))
        return;
    me->SaveDbFiles();
    me->SetModified(false);
    // The dialog was made with XmNautoUnmanage off, so it has to be taken down here. It is not
    // destroyed, and ShowCard can fill it again.
    XtUnmanageChild(me->helpWin.dialog);
}

void HelpC::SaveCB(Widget, XtPointer self, XtPointer)
{
    // Takes the same steps as Done up to the writing of the files, but leaves the window open.
    HelpC* me = static_cast<HelpC*>(self);
    if (me->CheckSave(true))
        me->SaveDbFiles();
}

void HelpC::IndexCB(Widget, XtPointer self, XtPointer)
{
    HelpC* me = static_cast<HelpC*>(self);
    me->ShowIndex(me->helpWin.Requester());
}

// Help on help: a message dialog made once as a child of window, with the
// one button kept; slot is cleared when the dialog goes with its window.
Widget HelpC::HelpOnHelp(Widget window, Widget& slot, const char* name, const char* text)
{
    // Made on the first request and kept in the caller's slot for later ones. The slot's address
    // is also given to the destroy callback, so slot must be a variable that lives as long as the
    // dialog, not a local.
    if (!slot) {
        slot = XmCreateInformationDialog(window, XtText(name), nullptr, 0);
        if (vekApp->messagePixmap)
            XtVaSetValues(slot, XmNsymbolPixmap, vekApp->messagePixmap, nullptr);
        XtUnmanageChild(XmMessageBoxGetChild(slot, XmDIALOG_HELP_BUTTON));
        XtAddCallback(slot, XmNdestroyCallback, HelpDialogGoneCB, &slot);
    }
    HelpStringC message(text);
    // Set on each call, so a dialog made earlier shows the present text.
    XtVaSetValues(slot, XmNmessageString, static_cast<XmString>(message), nullptr);
    XtManageChild(slot);
    return slot;
}

void HelpC::HelpDialogGoneCB(Widget w, XtPointer slot, XtPointer)
{
    Widget* pointer = static_cast<Widget*>(slot);
    // Clears the pointer only if it still names the destroyed widget; one that has since been set
    // to a newer dialog is left alone.
    if (*pointer == w)
        *pointer = nullptr;
}

// Builds the text from the window's resources, adding a second part on a new line only when
// ShowsTrevan agrees.
void HelpC::HelpHelpCB(Widget, XtPointer self, XtPointer)
{
    HelpC* me = static_cast<HelpC*>(self);
    StringC text = GetStringResource(me->helpWin.dialog, "helpString", "helpString");
    if (me->ShowsTrevan(me->helpWin.dialog)) {
        text += "\n";
        text += GetStringResource(me->helpWin.dialog, "helpTrevanString", "helpTrevanString");
    }
    Widget dialog = me->HelpOnHelp(me->helpWin.dialog, me->helpHelpWin, "helpHelpWin", text.data);
    // HelpOnHelp has already removed the Help button, so with OK gone Cancel is the one left to
    // close the dialog.
    XtUnmanageChild(XmMessageBoxGetChild(dialog, XmDIALOG_OK_BUTTON));
}
