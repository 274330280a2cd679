/*
 * Builds a titled frame whose form holds a view box and a container of buttons, and attaches the
 * two so that the buttons stand on one of four sides. The constructor creates the buttons first,
 * because the view box is attached to them, and then arranges both by the gravity resource. Later
 * changes come through SetButtonGravity, which reduces the value to one side and calls Arrange
 * when the side differs. Code that attaches the buttons goes through ButtonWidget, so it works for
 * either kind of container.
 */
#include "toolkit/TBoxC.h"

#include "shell/ButtonBox.h"
#include "shell/Resources.h"
#include "shell/UnicodeLabels.h"
#include "shell/VekAppC.h"
#include "shell/XtText.h"
#include "toolkit/VBoxC.h"

#include <Xm/Form.h>
#include <Xm/Frame.h>
#include <Xm/Label.h>
#include <Xm/RowColumn.h>

#include <vector>

TBoxC::TBoxC(Widget parent, const char* name)
{
    frame = XtCreateWidget(XtText(name), xmFrameWidgetClass, parent, nullptr, 0);
    title = XtVaCreateManagedWidget("taskTitle", xmLabelWidgetClass, frame, XmNchildType,
                                    XmFRAME_TITLE_CHILD, nullptr);
    taskForm = XtCreateWidget("taskForm", xmFormWidgetClass, frame, nullptr, 0);
    useRowCol = GetBooleanResource(frame, "useRowCol", True);
    BuildButtons();
    vbox.reset(new VBoxC(taskForm, "taskVBox"));
    XtVaSetValues(vbox->Form(), XmNtopAttachment, XmATTACH_FORM, XmNrightAttachment, XmATTACH_FORM,
                  XmNbottomAttachment, XmATTACH_FORM, XmNleftAttachment, XmATTACH_WIDGET,
                  XmNleftWidget, ButtonWidget(), nullptr);
    // Managed once their children exist, the form before the frame that contains it.
    XtManageChild(taskForm);
    XtManageChild(frame);
    // Arranged whatever the setting: the initial West must align the
    // buttons too.
    gravity = EffectiveGravity(GetGravitySubresource("TBoxC", frame, "buttonGravity", "West"));
    Arrange(gravity);
}

TBoxC::~TBoxC()
{
    // The view box goes first, while the form it was created in still exists.
    vbox.reset();
    // Destroying widgets needs the display connection, so the frame is left alone when the
    // application reports the display closed.
    if (!vekApp || vekApp->displayOpen)
        XtDestroyWidget(frame);
}

void TBoxC::BuildButtons()
{
    // This branch alone sets buttonFrame. In the other it stays null, which makes ButtonWidget
    // return the button box itself.
    if (useRowCol) {
        buttonFrame = XtVaCreateManagedWidget(
            "taskButtonFrame", xmFrameWidgetClass, taskForm, XmNshadowThickness, 0, XmNmarginWidth,
            0, XmNmarginHeight, 0, XmNtopAttachment, XmATTACH_FORM, XmNleftAttachment,
            XmATTACH_FORM, XmNbottomAttachment, XmATTACH_FORM, XmNrightAttachment, XmATTACH_NONE,
            nullptr);
        buttonBox = XtVaCreateManagedWidget(
            "taskButtonBox", xmRowColumnWidgetClass, buttonFrame, XmNpacking, XmPACK_COLUMN,
            XmNorientation, XmVERTICAL, XmNadjustLast, False, XmNentryAlignment, XmALIGNMENT_CENTER,
            XmNchildType, XmFRAME_TITLE_CHILD, XmNchildHorizontalAlignment, XmALIGNMENT_CENTER,
            XmNchildVerticalAlignment, XmALIGNMENT_WIDGET_TOP, nullptr);
        return;
    }
    buttonBox = CreateButtonBox(taskForm, "taskButtonBox");
    XtVaSetValues(buttonBox, XmNtopAttachment, XmATTACH_FORM, XmNleftAttachment, XmATTACH_FORM,
                  XmNbottomAttachment, XmATTACH_FORM, XmNrightAttachment, XmATTACH_NONE,
                  XmNresizeWidth, True, XmNresizeHeight, False, XmNorientation, XmVERTICAL,
                  nullptr);
    XtManageChild(buttonBox);
}

void TBoxC::SetTitle(const char* text)
{
    // The label keeps its own copy of the string, so this one is freed at once. A null text gives
    // an empty title.
    XmString s = LabelText(title, text ? text : "");
    XtVaSetValues(title, XmNlabelString, s, nullptr);
    XmStringFree(s);
}

// Corners are folded into a side here, so Arrange and the comparison in SetButtonGravity deal with
// four values only.
int TBoxC::EffectiveGravity(int g)
{
    switch (g) {
    case NorthGravity:
    case SouthGravity:
    case EastGravity:
        return g;
    case NorthEastGravity:
    case SouthEastGravity:
        return EastGravity;
    default:
        return WestGravity;
    }
}

void TBoxC::SetButtonGravity(int g)
{
    int effective = EffectiveGravity(g);
    if (effective == gravity)
        return;
    Arrange(effective);
    gravity = effective;
}

void TBoxC::Arrange(int effective)
{
    WidgetList list = nullptr;
    Cardinal count = 0;
    XtVaGetValues(buttonBox, XmNchildren, &list, XmNnumChildren, &count, nullptr);
    // The returned list is the container's own array, not a copy, so the children are saved before
    // their managed state changes.
    std::vector<Widget> children(list, list + count);
    if (count)
        XtUnmanageChildren(children.data(), count);
    // Both widgets lose their old attachments before either gets a new one. Going from West to
    // East, the view box would otherwise still hang on the buttons while other edges change, and
    // the form could meet a circular attachment. The zero offset also drops what AlignButtons set.
    for (Widget w : {ButtonWidget(), vbox->Form()})
        XtVaSetValues(w, XmNtopAttachment, XmATTACH_FORM, XmNleftAttachment, XmATTACH_FORM,
                      XmNrightAttachment, XmATTACH_NONE, XmNbottomAttachment, XmATTACH_NONE,
                      XmNtopOffset, 0, nullptr);
    // Now both fill the form. The side methods free one edge of the buttons and tie the facing
    // edge of the view box to them.
    for (Widget w : {ButtonWidget(), vbox->Form()})
        XtVaSetValues(w, XmNtopAttachment, XmATTACH_FORM, XmNleftAttachment, XmATTACH_FORM,
                      XmNrightAttachment, XmATTACH_FORM, XmNbottomAttachment, XmATTACH_FORM,
                      nullptr);
    if (effective == NorthGravity || effective == SouthGravity)
        AttachForNorthSouth(effective == NorthGravity);
    else
        AttachForWestEast(effective == WestGravity);
    if (count)
        XtManageChildren(children.data(), count);
}

void TBoxC::AttachForNorthSouth(bool north)
{
    Widget buttons = ButtonWidget();
    if (north) {
        XtVaSetValues(buttons, XmNbottomAttachment, XmATTACH_NONE, nullptr);
        XtVaSetValues(vbox->Form(), XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget, buttons,
                      nullptr);
    } else {
        XtVaSetValues(buttons, XmNtopAttachment, XmATTACH_NONE, nullptr);
        XtVaSetValues(vbox->Form(), XmNbottomAttachment, XmATTACH_WIDGET, XmNbottomWidget, buttons,
                      nullptr);
    }
    SetOrientation(true);
    // The top offset serves a side column only. When the box starts out North or South the handler
    // was never added, and Xt ignores the removal.
    XtRemoveEventHandler(vbox->Form(), StructureNotifyMask, False, AlignButtons, this);
}

void TBoxC::AttachForWestEast(bool west)
{
    Widget buttons = ButtonWidget();
    if (west) {
        XtVaSetValues(buttons, XmNrightAttachment, XmATTACH_NONE, nullptr);
        XtVaSetValues(vbox->Form(), XmNleftAttachment, XmATTACH_WIDGET, XmNleftWidget, buttons,
                      nullptr);
    } else {
        XtVaSetValues(buttons, XmNleftAttachment, XmATTACH_NONE, nullptr);
        XtVaSetValues(vbox->Form(), XmNrightAttachment, XmATTACH_WIDGET, XmNrightWidget, buttons,
                      nullptr);
    }
    SetOrientation(false);
    // Going from West to East adds the handler again. Xt keeps one registration for the same
    // procedure and client data, so a single removal is enough.
    XtAddEventHandler(vbox->Form(), StructureNotifyMask, False, AlignButtons, this);
}

void TBoxC::SetOrientation(bool horizontal)
{
    if (useRowCol) {
        XtVaSetValues(buttonBox, XmNorientation, horizontal ? XmHORIZONTAL : XmVERTICAL, nullptr);
        return;
    }
    // The form stretches a ButtonBox along its line, so it may resize itself only across it: a
    // horizontal row keeps the form's width and picks its height.
    XtVaSetValues(buttonBox, XmNorientation, horizontal ? XmHORIZONTAL : XmVERTICAL, XmNresizeWidth,
                  horizontal ? False : True, XmNresizeHeight, horizontal ? True : False, nullptr);
}

// A side column of buttons starts level with the view box.  The offset is
// a constraint of the form's child, the button frame when there is one.
void TBoxC::AlignButtons(Widget w, XtPointer self, XEvent* event, Boolean*)
{
    // StructureNotifyMask also delivers map and unmap events, which do not move the view box.
    if (event->type != ConfigureNotify)
        return;
    TBoxC* me = static_cast<TBoxC*>(self);
    Position y = 0;
    XtVaGetValues(w, XmNy, &y, nullptr);
    // The view box's y and the buttons' offset both count from the form's top, so y carries over
    // directly: a view box at 6 gives the buttons a top offset of 6.
    XtVaSetValues(me->ButtonWidget(), XmNtopOffset, static_cast<int>(y), nullptr);
}

unsigned TBoxC::SelectedCount() const
{
    return vbox->SelectedItems().Size();
}

const VItemListC& TBoxC::SelectedItems() const
{
    return vbox->SelectedItems();
}

void TBoxC::SetValues(ArgList args, Cardinal count)
{
    XtSetValues(frame, args, count);
}

void TBoxC::Manage()
{
    XtManageChild(frame);
}

void TBoxC::Unmanage()
{
    XtUnmanageChild(frame);
}
