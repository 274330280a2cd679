// The composition window's work area: the comment form of a comment
// report, the header arrangements or a part edit's header text, the body
// and the settings row; then the attachment pop-up, the button bar and
// the window's icon.
#include "windows/SendWinP.h"

#include "compose/ProgramVersion.h"
#include "shell/Resources.h"
#include "shell/XtText.h"
#include "prefs/ButtonBarC.h"
#include "prefs/MailPrefC.h"
#include "prefs/ReplyPrefC.h"
#include "prefs/SendButtonPrefC.h"
#include "prefs/SendPrefC.h"
#include "richtext/MimeRichTextC.h"
#include "toolkit/PixmapC.h"
#include "toolkit/RowColC.h"
#include "windows/SendWinIcon.h"
#include "windows/ReadHostC.h"
#include "windows/SendWinC.h"

#include <Xm/CascadeB.h>
#include <Xm/Form.h>
#include <Xm/Frame.h>
#include <Xm/Label.h>
#include <Xm/PanedW.h>
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>
#include <Xm/SashP.h>
#include <Xm/Separator.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

namespace {

void AttachAll(Widget w)
{
    XtVaSetValues(w, XmNtopAttachment, XmATTACH_FORM, XmNbottomAttachment, XmATTACH_FORM,
                  XmNleftAttachment, XmATTACH_FORM, XmNrightAttachment, XmATTACH_FORM, nullptr);
}

// Returns the radio box itself and not the frame around it, since the box is what holds the
// toggles. The toggles appear in the order of the list.
Widget RadioBox(Widget frame, const char* name, std::initializer_list<const char*> toggles)
{
    Arg args[2];
    XtSetArg(args[0], XmNorientation, XmHORIZONTAL);
    XtSetArg(args[1], XmNpacking, XmPACK_TIGHT);
    Widget radio = XmCreateRadioBox(frame, XtText(name), args, 2);
    for (const char* toggle : toggles)
        XtManageChild(XmCreateToggleButton(radio, XtText(toggle), nullptr, 0));
    XtManageChild(radio);
    return radio;
}

// The comment form keeps its natural height once the window is up.
void FixCommentHeightCB(Widget shell, XtPointer data, XtPointer)
{
    Widget form = static_cast<Widget>(data);
    Dimension height = 0;
    XtVaGetValues(form, XmNheight, &height, nullptr);
    // Equal minimum and maximum leave the paned window no room to resize this pane, so extra
    // height goes to the other panes.
    XtVaSetValues(form, XmNpaneMinimum, height, XmNpaneMaximum, height, nullptr);
    // Removing itself makes this run at the first pop-up only. Xt finds a callback by procedure
    // and data together, so the data must be the same form that was registered.
    XtRemoveCallback(shell, XmNpopupCallback, FixCommentHeightCB, data);
}

void CursorMovedCB(void* text, void* self)
{
    auto* p = static_cast<SendWinP*>(self);
    StringC state = static_cast<MimeRichTextC*>(text)->priv->TextStateString();
    // The string's data pointer may be null when there is no state to show, and the text field
    // needs a real string.
    XmTextFieldSetString(p->bodyStateTF, state.data ? state.data : XtText(""));
}

}  // namespace

// A paned window stacks its panes in the order they are created, so the order of the steps here is
// the order on the screen: comment form, headers, body, settings row. A part edit gets one header
// text in place of the two header layouts, and no settings row.
void SendWinP::BuildWorkArea()
{
    appPanes = XmCreatePanedWindow(window->AppForm(), XtText("appPanes"), nullptr, 0);
    AttachAll(appPanes);
    if (window->IsComment())
        BuildCommentForm();
    if (!window->IsPartEdit()) {
        int rows = SendPrefs().composeHeaderRows;
        // Both arrangements are built at once and stay side by side for the window's life.
        // Whatever is set directly on one layout's fields has to be set on the other as well, as
        // the comment address and the key bindings are.
        columnLayout = std::make_unique<SendHeaderLayoutC>(appPanes, HeaderArrangement::Columns,
                                                           rows, TextChangedCB, this);
        formLayout = std::make_unique<SendHeaderLayoutC>(appPanes, HeaderArrangement::Forms, rows,
                                                         TextChangedCB, this);
        ConnectAliasButtons(*columnLayout);
        ConnectAliasButtons(*formLayout);
        LayoutHeaders();
    } else {
        Arg rows[1];
        XtSetArg(rows[0], XtText("rows"), 6);
        headerText = std::make_unique<MimeRichTextC>(appPanes, "headerText", rows, 1);
        XtManageChild(headerText->MainWidget());
        headerText->SetEditable(true);
        headerText->SetResizeWidth(false);
        headerText->AddTextChangeCallback(TextChangedCB, this);
    }
    if (window->IsComment()) {
        StringC to = GetStringResource(window->Shell(), "commentTo", "quorvel-comments@localhost");
        // The address goes into both layouts, so it is there whichever one is in use. SetTo leaves
        // a comment window alone and so cannot overwrite it. The loop needs both layouts to exist,
        // which they do only outside a part edit.
        for (SendHeaderLayoutC* layout : {columnLayout.get(), formLayout.get()}) {
            layout->Field(HeaderRow::To)->SetString(to);
            layout->Field(HeaderRow::To)->SetEditable(false);
        }
    }
    BuildBody();
    if (!window->IsPartEdit()) {
        optRC = std::make_unique<RowColC>(appPanes, "optRC");
        optRC->Defer(true);
        optRC->SetOrientation(GridOrder::ColMajor);
        optRC->SetRowCount(1);
        optRC->SetAllColAlignment(static_cast<unsigned char>(LineAlignment::Beginning));
        optRC->SetAllColWidthAdjust(static_cast<int>(LineAdjust::Preferred));
        optRC->SetAllColResize(true);
        optRC->SetUniformCols(false);
        BuildSettingsRow();
        optRC->Defer(false);
        XtManageChild(optRC->WidgetOf());
    }
    XtManageChild(appPanes);
    // Has to come after the last pane is added, because it looks only at the children that exist
    // when it runs.
    KeepSashesOutOfTabs(appPanes);
}

// Tab from the last header field goes on to the body, not to the sash
// between them; the sashes still move with the pointer.
void SendWinP::KeepSashesOutOfTabs(Widget panes)
{
    WidgetList children = nullptr;
    Cardinal count = 0;
    // Xt hands back the widget's own child array, not a copy: it must not be freed, and it holds
    // good only while no child is added or removed.
    XtVaGetValues(panes, XmNchildren, &children, XmNnumChildren, &count, nullptr);
    for (Cardinal i = 0; i < count; i++) {
        if (XmIsSash(children[i]))
            XtVaSetValues(children[i], XmNtraversalOn, False, nullptr);
    }
}

// Builds the pane from the top down: a frame with the version, then a grid with the category and
// severity choices that fills the rest of the form. The two radio boxes are kept in catRadio and
// sevRadio. The args array is reused throughout, so the count passed with each call says how many
// entries belong to it.
void SendWinP::BuildCommentForm()
{
    Arg args[2];
    XtSetArg(args[0], XmNallowResize, True);
    commentForm = XmCreateForm(appPanes, XtText("commentForm"), args, 1);
    Widget frame = XmCreateFrame(commentForm, XtText("verFrame"), nullptr, 0);
    XtVaSetValues(frame, XmNtopAttachment, XmATTACH_FORM, XmNleftAttachment, XmATTACH_FORM,
                  XmNrightAttachment, XmATTACH_FORM, nullptr);
    XtSetArg(args[0], XmNchildType, XmFRAME_TITLE_CHILD);
    XtSetArg(args[1], XmNchildHorizontalAlignment, XmALIGNMENT_CENTER);
    Widget verForm = XmCreateForm(frame, XtText("verForm"), args, 2);
    Widget verLabel = XmCreateLabel(verForm, XtText("verLabel"), nullptr, 0);
    XmString version = XmStringCreateLocalized(XtText(programVersion));
    XtSetArg(args[0], XmNlabelString, version);
    Widget verValue = XmCreateLabel(verForm, XtText("verValue"), args, 1);
    // The label made its own copy of the compound string, so this one can be freed at once.
    XmStringFree(version);
    XtVaSetValues(verValue, XmNleftAttachment, XmATTACH_WIDGET, XmNleftWidget, verLabel, nullptr);
    // The logo is optional. With one, the row reads icon, verLabel, verValue from the left;
    // without one, verLabel comes first. verValue hangs on verLabel and so follows it in both
    // cases.
    if (Pixmap logo = ReadHost().CommentLogo()) {
        Widget icon = XtVaCreateManagedWidget("iconLabel", xmLabelWidgetClass, verForm,
                                              XmNlabelType, XmPIXMAP, XmNlabelPixmap, logo,
                                              nullptr);
        XtVaSetValues(verLabel, XmNleftAttachment, XmATTACH_WIDGET, XmNleftWidget, icon, nullptr);
    }
    Widget labels[] = {verLabel, verValue};
    XtManageChildren(labels, XtNumber(labels));
    XtManageChild(verForm);

    headerRC = std::make_unique<RowColC>(commentForm, "headerRC");
    headerRC->Defer(true);
    headerRC->SetOrientation(GridOrder::RowMajor);
    headerRC->SetColCount(2);
    headerRC->SetColResize(0, false);
    headerRC->SetColResize(1, true);
    headerRC->SetAllColAlignment(static_cast<unsigned char>(LineAlignment::Beginning));
    Widget grid = headerRC->WidgetOf();
    XtVaSetValues(grid, XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget, frame, XmNleftAttachment,
                  XmATTACH_FORM, XmNrightAttachment, XmATTACH_FORM, XmNbottomAttachment,
                  XmATTACH_FORM, nullptr);
    Widget catLabel = XmCreateLabel(grid, XtText("catLabel"), nullptr, 0);
    Widget catFrame = XmCreateFrame(grid, XtText("catFrame"), nullptr, 0);
    catRadio = RadioBox(catFrame, "catRadio",
                        {"bugTB", "perfTB", "enhanceTB", "useTB", "commentTB"});
    Widget sevLabel = XmCreateLabel(grid, XtText("sevLabel"), nullptr, 0);
    Widget sevFrame = XmCreateFrame(grid, XtText("sevFrame"), nullptr, 0);
    sevRadio = RadioBox(sevFrame, "sevRadio",
                        {"crucialTB", "majorTB", "mediumTB", "minorTB", "noneTB"});
    // In row-major order over two columns these four cells make two rows: catLabel beside
    // catFrame, then sevLabel beside sevFrame. The order of the array therefore matters.
    Widget cells[] = {catLabel, catFrame, sevLabel, sevFrame};
    headerRC->SetChildren(cells, XtNumber(cells));
    headerRC->Defer(false);
    XtManageChild(grid);
    XtManageChild(frame);
    XtManageChild(commentForm);
    SetTitle(GetStringResource(window->Shell(), "commentTitle", "Comment"));
    // The height is read at pop-up and not here, where the other panes are still to be built and
    // appPanes is not yet managed.
    XtAddCallback(window->Shell(), XmNpopupCallback, FixCommentHeightCB, commentForm);
}

// Lays a title row across the top and attaches the body text below it on all sides, so the body
// takes up any change in the form's size. The preferences give the body's first size, wrapping and
// font rule.
void SendWinP::BuildBody()
{
    Arg args[5];
    XtSetArg(args[0], XmNallowResize, True);
    bodyForm = XmCreateForm(appPanes, XtText("bodyForm"), args, 1);
    Widget titleForm = XmCreateForm(bodyForm, XtText("bodyTitleForm"), nullptr, 0);
    XtVaSetValues(titleForm, XmNtopAttachment, XmATTACH_FORM, XmNleftAttachment, XmATTACH_FORM,
                  XmNrightAttachment, XmATTACH_FORM, nullptr);
    Widget title = XmCreateLabel(titleForm, XtText("bodyTitle"), nullptr, 0);
    XtVaSetValues(title, XmNleftAttachment, XmATTACH_FORM, XmNtopAttachment, XmATTACH_FORM,
                  XmNbottomAttachment, XmATTACH_FORM, nullptr);
    // A text field used as a display: no editing, no cursor, no keyboard focus and no shadow.
    // CursorMovedCB writes into it.
    XtSetArg(args[0], XmNeditable, False);
    XtSetArg(args[1], XmNcursorPositionVisible, False);
    XtSetArg(args[2], XmNtraversalOn, False);
    XtSetArg(args[3], XmNnavigationType, XmNONE);
    XtSetArg(args[4], XmNshadowThickness, 0);
    bodyStateTF = XmCreateTextField(titleForm, XtText("bodyStateTF"), args, 5);
    XtVaSetValues(bodyStateTF, XmNleftAttachment, XmATTACH_WIDGET, XmNleftWidget, title,
                  XmNrightAttachment, XmATTACH_FORM, XmNtopAttachment, XmATTACH_FORM,
                  XmNbottomAttachment, XmATTACH_FORM, nullptr);
    Widget titleParts[] = {title, bodyStateTF};
    XtManageChildren(titleParts, XtNumber(titleParts));
    XtManageChild(titleForm);

    SendPrefC& prefs = SendPrefs();
    // Overwrites the first two entries left from the state field; the count of 2 below keeps the
    // other three out of the call.
    XtSetArg(args[0], XtText("rows"), prefs.composeRows);
    XtSetArg(args[1], XtText("columns"), prefs.composeColumns);
    body = std::make_unique<MimeRichTextC>(bodyForm, "bodyText", args, 2);
    XtVaSetValues(body->MainWidget(), XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget, titleForm,
                  XmNleftAttachment, XmATTACH_FORM, XmNrightAttachment, XmATTACH_FORM,
                  XmNbottomAttachment, XmATTACH_FORM, nullptr);
    XtManageChild(body->MainWidget());
    body->SetEditable(true);
    // Wrapping and growing in width exclude each other, hence the negation; SetWrap does the same.
    body->SetResizeWidth(!prefs.composeWrapText);
    body->SetTextType(RichTextType::Enriched);
    body->SetExcerptPrefix(ReplyPrefs().indentPrefix);
    MailPrefC& mail = MailPrefs();
    // Either condition is enough: a message type other than plain still gets the fixed font when
    // its text type is 0.
    body->SetForceFixed(mail.outgoingMailType == OUTGOING_PLAIN || mail.outgoingTextType == 0);
    // Both callbacks are added after the settings above, so setting up the body does not trigger
    // them. CursorMovedCB also needs bodyStateTF, which exists by now.
    body->AddCursorMoveCallback(CursorMovedCB, this);
    body->AddTextChangeCallback(TextChangedCB, this);
    XtManageChild(bodyForm);
}

void SendWinP::BuildButtonBar()
{
    StringC list = SendButtonPrefs().buttonList;
    // The leading blank keeps the added name apart from the last one in the preference's list.
    // Only this window's local string is extended.
    if (window->IsPartEdit())
        list += " fileCancelPB";
    buttonBar = std::make_unique<ButtonBarC>(window, window->MenuBar(), window->ButtonRC(),
                                             list.data ? list.data : "");
}

void SendWinP::SetIconPixmap()
{
    Widget shell = window->Shell();
    // The root window stands for the screen the pixmap is meant for; the shell's own window would
    // not exist before the shell is realized.
    Drawable root = RootWindowOfScreen(XtScreen(shell));
    // Kept as a member because the shell refers to the pixmap for as long as it shows the icon.
    // When no pixmap could be made, the shell's icon is left as it was.
    iconImage = std::make_unique<PixmapC>(SendWinIconData(), root);
    if (iconImage->Reg())
        XtVaSetValues(shell, XmNiconPixmap, iconImage->Reg(), nullptr);
}
