// The glossary window: a card shown for reading only.
#include "toolkit/HelpC.h"

#include "shell/Resources.h"
#include "shell/XtText.h"
#include "toolkit/HelpWidgetsC.h"

#include <Xm/Form.h>
#include <Xm/Label.h>
#include <Xm/MessageB.h>

// Builds the window's widgets once; ShowGlossary calls this only while glossWin.dialog is null and
// otherwise fills the widgets already there.
void HelpC::CreateGlossWin()
{
    Widget dialog = CreateHelpDialogFor("glossWin", GlossIndexCB, GlossHelpCB, GlossDoneCB, this,
                                        false);
    glossWin.dialog = dialog;
    XtAddCallback(dialog, XmNdestroyCallback, HelpDialogGoneCB, &glossWin.dialog);
    Widget form = XtCreateWidget("glossForm", xmFormWidgetClass, dialog, nullptr, 0);
    glossTitle = XtVaCreateManagedWidget("glossTitle", xmLabelWidgetClass, form, XmNtopAttachment,
                                         XmATTACH_FORM, XmNleftAttachment, XmATTACH_FORM,
                                         XmNrightAttachment, XmATTACH_FORM, nullptr);
    bool rich = GetBooleanResource(dialog, "enrichedText", False);
    glossText = std::make_unique<HelpTextPaneC>(form, glossTitle, rich, "glossText",
                                                "glossRichText", false);
    // The form was created unmanaged and is managed only now, with its children in place, so it
    // works out its layout once.
    XtManageChild(form);
}

void HelpC::ShowGlossary(HelpCardC* card, Widget parent)
{
    if (!glossWin.dialog)
        CreateGlossWin();
    StringC text;
    // An error text is shown as the card; a rich pane reads the lines as
    // the file holds them.
    if (glossText->Rich())
        card->GetText(text);
    else
        card->GetFlowedText(text);
    glossText->ShowCardText(text);
    // The string need only last until XtVaSetValues returns, as the label keeps its own copy.
    HelpStringC title(card->title.data);
    XtVaSetValues(glossTitle, XmNlabelString, static_cast<XmString>(title), nullptr);
    // ShowIndex selects the line of the current card, so an index opened from here starts at this
    // glossary card.
    current = card;
    glossWin.ShowOver(parent, false);
}

void HelpC::GlossIndexCB(Widget, XtPointer self, XtPointer)
{
    HelpC* me = static_cast<HelpC*>(self);
    me->ShowIndex(me->glossWin.Requester());
}

void HelpC::GlossDoneCB(Widget, XtPointer self, XtPointer)
{
    // Unmanaging only hides the dialog; its widgets stay for the next ShowGlossary.
    XtUnmanageChild(static_cast<HelpC*>(self)->glossWin.dialog);
}

void HelpC::GlossHelpCB(Widget, XtPointer self, XtPointer)
{
    HelpC* me = static_cast<HelpC*>(self);
    Widget window = me->glossWin.dialog;
    StringC text = GetStringResource(window, "glossString", "glossString");
    if (me->ShowsTrevan(window)) {
        text += "\n";
        text += GetStringResource(window, "helpTrevanString", "helpTrevanString");
    }
    Widget dialog = me->HelpOnHelp(window, me->glossHelpWin, "glossHelpWin", text.data);
    // This runs on every call, also when HelpOnHelp hands back a dialog whose button is already
    // gone; unmanaging it twice does nothing.
    XtUnmanageChild(XmMessageBoxGetChild(dialog, XmDIALOG_CANCEL_BUTTON));
}
