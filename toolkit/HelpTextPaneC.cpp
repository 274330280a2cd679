/*
 * Puts a plain XmText or a rich-text pane behind one set of methods. The constructor makes one of
 * the two, and from then on whether rich is set decides the branch each method takes. Changes in
 * either editor are passed on through changed to the listener given to OnChange.
 */
#include "toolkit/HelpTextPaneC.h"

#include "richtext/MimeRichTextC.h"
#include "shell/CreateTextField.h"

#include <Xm/Text.h>

// The pane fills the rest of the form below above (the form's top when
// null).
static void FillForm(Widget pane, Widget above)
{
    XtVaSetValues(pane, XmNleftAttachment, XmATTACH_FORM, XmNrightAttachment, XmATTACH_FORM,
                  XmNbottomAttachment, XmATTACH_FORM, nullptr);
    if (above)
        XtVaSetValues(pane, XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget, above, nullptr);
    else
        XtVaSetValues(pane, XmNtopAttachment, XmATTACH_FORM, nullptr);
}

// Returns the text widget itself; its parent is the scrolled window around it, which is what the
// constructor attaches to the form and manages along with the text.
static Widget CreatePlainText(Widget form, const char* name, bool editable)
{
    // Exactly six settings follow, so another one needs a larger array.
    Arg args[6];
    Cardinal n = 0;
    XtSetArg(args[n], XmNeditable, editable);
    n++;
    XtSetArg(args[n], XmNeditMode, XmMULTI_LINE_EDIT);
    n++;
    XtSetArg(args[n], XmNscrollHorizontal, False);
    n++;
    XtSetArg(args[n], XmNcursorPositionVisible, False);
    n++;
    XtSetArg(args[n], XmNwordWrap, True);
    n++;
    XtSetArg(args[n], XmNresizeWidth, False);
    n++;
    return CreateScrolledText(form, name, args, n);
}

HelpTextPaneC::HelpTextPaneC(Widget form, Widget above, bool richText, const char* textName,
                             const char* richName, bool editable)
{
    if (!richText) {
        text = CreatePlainText(form, textName, editable);
        FillForm(XtParent(text), above);
        XtAddCallback(text, XmNvalueChangedCallback, RelayCB, this);
        XtManageChild(text);
        XtManageChild(XtParent(text));
        return;
    }
    rich = std::make_unique<MimeRichTextC>(form, richName);
    rich->SetTextType(RichTextType::Enriched);
    rich->SetEditable(editable);
    rich->SetResizeWidth(false);
    // The pane passes itself as the data here and to the widget callbacks, so its address has to
    // stay the same, which the deleted copy operations help to ensure.
    rich->AddTextChangeCallback(
        [](void*, void* self) { static_cast<HelpTextPaneC*>(self)->changed.Call(nullptr); },
        this);
    FillForm(rich->MainWidget(), above);
    // When the window's widgets are destroyed before the pane, this releases rich at that moment.
    XtAddCallback(rich->MainWidget(), XmNdestroyCallback, GoneCB, this);
    XtManageChild(rich->MainWidget());
}

HelpTextPaneC::~HelpTextPaneC()
{
    // The callback must not outlast the pane, or a later destruction of the widget would reach a
    // deleted object. After GoneCB has run, rich is null and there is nothing to remove.
    if (rich)
        XtRemoveCallback(rich->MainWidget(), XmNdestroyCallback, GoneCB, this);
}

// The pane goes with its window while its widgets are still there to let
// go of.
void HelpTextPaneC::GoneCB(Widget, XtPointer self, XtPointer)
{
    static_cast<HelpTextPaneC*>(self)->rich.reset();
}

void HelpTextPaneC::RelayCB(Widget, XtPointer self, XtPointer)
{
    static_cast<HelpTextPaneC*>(self)->changed.Call(nullptr);
}

Widget HelpTextPaneC::TextWidget() const
{
    return rich ? rich->TextArea() : text;
}

void HelpTextPaneC::ShowCardText(const StringC& value)
{
    if (!rich) {
        TextSetString(text, value);
        XmTextSetTopCharacter(text, 0);
        return;
    }
    rich->SetString(value);
    rich->ScrollTop();
}

void HelpTextPaneC::ShowPlainText(const CharSpanC& value)
{
    if (!rich) {
        TextSetString(text, value);
        return;
    }
    // Clearing and refilling are kept within one Defer pair, and the scrolling waits until it has
    // ended.
    rich->Defer(true);
    rich->Clear();
    rich->AddPlainString(value);
    rich->Defer(false);
    rich->ScrollTop();
}

StringC HelpTextPaneC::CardText() const
{
    StringC value;
    if (rich) {
        rich->GetString(value, RichForm::Enriched);
        return value;
    }
    // XmTextGetString returns an allocated string that the caller has to release with XtFree, here
    // once value has been set from it.
    char* typed = XmTextGetString(text);
    value = typed;
    XtFree(typed);
    return value;
}

void HelpTextPaneC::OnChange(CallbackFn fn, void* data)
{
    changed.Set(fn, data);
}
