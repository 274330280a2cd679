/*
 * Builds the Motif widget tree of a view box, reads its resources, and keeps its status counts and
 * fonts. The constructor creates the widgets first, because the callbacks, counts and resource
 * lookups that follow all need them, and listens for structure events on the form last. The
 * callbacks carry the object itself as client data. Showing or hiding the status area moves the
 * bottom attachment of the scroll form, and a font change releases what the box holds before
 * asking for a new layout. Teardown gives back the drawing resources while the widgets they were
 * made for still exist.
 */
#include "toolkit/VBoxWindowC.h"

#include "shell/FontSizes.h"
#include "shell/Resources.h"
#include "shell/VekAppC.h"
#include "shell/XtText.h"
#include "toolkit/JoyStickC.h"
#include "toolkit/VBoxDragDataC.h"

#include <Xm/DrawingA.h>
#include <Xm/Form.h>
#include <Xm/Frame.h>
#include <Xm/Label.h>
#include <Xm/ScrollBar.h>

#include <algorithm>
#include <cstdio>

namespace {

// Without an application object the display counts as usable; only one that reports its display
// closed stops the X calls in the destructor.
bool DisplayUsable()
{
    return !vekApp || vekApp->displayOpen;
}

void SetCount(Widget label, unsigned n)
{
    if (!label)
        return;
    char text[16];
    // Pads to four places, so 7 becomes three blanks and a 7. The largest 32-bit count has ten
    // digits, which still fits with its terminator.
    std::snprintf(text, sizeof text, "%4u", n);
    XmString s = XmStringCreate(text, XtText(XmFONTLIST_DEFAULT_TAG));
    XtVaSetValues(label, XmNlabelString, s, nullptr);
    // The label widget keeps its own copy of the string, so this one is freed here.
    XmStringFree(s);
}

}  // namespace

VBoxWindowC::VBoxWindowC(VBoxC* owner, Widget parent, const char* name, ArgList args,
                         Cardinal count)
    : box(owner)
{
    BuildTree(parent, name, args, count);
    joyStick->AddCallback(JoyStickCB, this);
    // Both bars send all their reasons to one callback, which gets the bar concerned as its widget
    // argument.
    for (Widget bar : {hScrollBar, vScrollBar}) {
        for (const char* reason : {XmNdecrementCallback, XmNdragCallback, XmNincrementCallback,
                                   XmNpageDecrementCallback, XmNpageIncrementCallback,
                                   XmNtoBottomCallback, XmNtoTopCallback, XmNvalueChangedCallback})
            XtAddCallback(bar, reason, ScrollCB, this);
    }
    // The select button does not exist yet, so this fills only the three labels.
    ShowCounts(0, 0, 0);
    ReadResources();
    XtManageChild(form);
    // This mask also brings configure and unmap events, so the handler hears of more than the
    // first map.
    XtAddEventHandler(form, StructureNotifyMask, False, MapEH, this);
}

void VBoxWindowC::ReadResources()
{
    popupEnabled = GetBooleanSubresource("VBoxC", form, "popupEnabled", True);
    vJoyStickInc = GetIntSubresource("VBoxC", form, "vJoyStickInc", 5);
    hJoyStickInc = GetIntSubresource("VBoxC", form, "hJoyStickInc", 5);
    // The resource decides whether the popup is built at all, so it has to be read before this.
    if (popupEnabled)
        BuildPopup();
    builtInDialogs = GetBooleanSubresource("VBoxC", form, "builtInDialogs", True);
    findBlinkCount = GetIntSubresource("VBoxC", form, "findBlinkCount", 0);
    findBlinkInterval = GetIntSubresource("VBoxC", form, "findBlinkInterval", 0);
    dragOutEnabled = GetBooleanSubresource("VBoxC", form, "enableDragOut", True);
    dropInEnabled = GetBooleanSubresource("VBoxC", form, "enableDropIn", False);
    ReadFonts();
    hasLargeIconView = GetBooleanSubresource("VBoxC", form, "hasLargeIconView", True);
    hasSmallIconView = GetBooleanSubresource("VBoxC", form, "hasSmallIconView", True);
}

VBoxWindowC::~VBoxWindowC()
{
    // Once the display is closed, its connection is gone and no X or Xt call may use it, so the
    // widgets and X resources are left alone.
    if (!DisplayUsable())
        return;
    // The graphics context and pixmap are released through viewDA, so this must come before the
    // form and its children are destroyed. XtReleaseGC gives back a context that Xt may share
    // among widgets.
    if (viewGC)
        XtReleaseGC(viewDA, viewGC);
    if (viewPixmap)
        XFreePixmap(XtDisplay(viewDA), viewPixmap);
    FreeFonts();
    joyStick.reset();
    XtDestroyWidget(form);
}

// The two inner forms are created unmanaged and managed only at the end, once their children
// exist, so that each is laid out with its full contents. The status form comes first because the
// scroll form attaches to it.
void VBoxWindowC::BuildTree(Widget parent, const char* name, ArgList args, Cardinal count)
{
    form = XmCreateForm(parent, XtText(name), args, count);
    statusForm = XtVaCreateWidget("statusForm", xmFormWidgetClass, form, XmNleftAttachment,
                                  XmATTACH_FORM, XmNrightAttachment, XmATTACH_NONE,
                                  XmNtopAttachment, XmATTACH_NONE, XmNbottomAttachment,
                                  XmATTACH_FORM, nullptr);
    scrollForm = XtVaCreateWidget("scrollForm", xmFormWidgetClass, form, XmNleftAttachment,
                                  XmATTACH_FORM, XmNrightAttachment, XmATTACH_FORM,
                                  XmNtopAttachment, XmATTACH_FORM, XmNbottomAttachment,
                                  XmATTACH_WIDGET, XmNbottomWidget, statusForm, nullptr);
    // Managed but not mapped: the frame takes part in the layout yet stays invisible until it is
    // mapped. The two scroll bars below start the same way.
    joyStickFrame = XtVaCreateManagedWidget(
        "joyStickFrame", xmFrameWidgetClass, scrollForm, XmNleftAttachment, XmATTACH_NONE,
        XmNrightAttachment, XmATTACH_FORM, XmNtopAttachment, XmATTACH_NONE, XmNbottomAttachment,
        XmATTACH_FORM, XmNshadowType, XmSHADOW_IN, XmNmappedWhenManaged, False, XmNmarginWidth, 0,
        XmNmarginHeight, 0, nullptr);
    joyStick.reset(new JoyStickC(joyStickFrame, "joyStick"));
    XtManageChild(*joyStick);
    // With the bars hidden at first, the view frame fills the whole scroll form. The bars take
    // their ends from its edges, so they follow when it changes.
    viewFrame = XtVaCreateManagedWidget("viewFrame", xmFrameWidgetClass, scrollForm,
                                        XmNleftAttachment, XmATTACH_FORM, XmNrightAttachment,
                                        XmATTACH_FORM, XmNtopAttachment, XmATTACH_FORM,
                                        XmNbottomAttachment, XmATTACH_FORM, nullptr);
    hScrollBar = XtVaCreateManagedWidget(
        "hScrollBar", xmScrollBarWidgetClass, scrollForm, XmNleftAttachment,
        XmATTACH_OPPOSITE_WIDGET, XmNleftWidget, viewFrame, XmNrightAttachment,
        XmATTACH_OPPOSITE_WIDGET, XmNrightWidget, viewFrame, XmNtopAttachment, XmATTACH_NONE,
        XmNbottomAttachment, XmATTACH_FORM, XmNorientation, XmHORIZONTAL, XmNprocessingDirection,
        XmMAX_ON_RIGHT, XmNshowArrows, True, XmNmappedWhenManaged, False, nullptr);
    vScrollBar = XtVaCreateManagedWidget(
        "vScrollBar", xmScrollBarWidgetClass, scrollForm, XmNleftAttachment, XmATTACH_NONE,
        XmNrightAttachment, XmATTACH_FORM, XmNtopAttachment, XmATTACH_OPPOSITE_WIDGET, XmNtopWidget,
        viewFrame, XmNbottomAttachment, XmATTACH_OPPOSITE_WIDGET, XmNbottomWidget, viewFrame,
        XmNorientation, XmVERTICAL, XmNprocessingDirection, XmMAX_ON_BOTTOM, XmNshowArrows, True,
        XmNmappedWhenManaged, False, nullptr);
    // The fixed resize policy keeps the drawing area from changing its own size to suit children.
    // The user data leads from the widget back to the box.
    viewDA = XtVaCreateManagedWidget("viewDA", xmDrawingAreaWidgetClass, viewFrame, XmNresizePolicy,
                                     XmRESIZE_NONE, XmNuserData, box, nullptr);
    BuildStatus();
    XtManageChild(statusForm);
    XtManageChild(scrollForm);
}

void VBoxWindowC::BuildStatus()
{
    // Each label is attached to the right of the one before it, and the first to the form, so the
    // order of the names is the order on screen.
    Widget previous = nullptr;
    for (const char* label :
         {"totalLabel", "totalVal", "dispLabel", "dispVal", "selLabel", "selVal"}) {
        Widget w = previous ? XtVaCreateManagedWidget(label, xmLabelWidgetClass, statusForm,
                                                      XmNleftAttachment, XmATTACH_WIDGET,
                                                      XmNleftWidget, previous, nullptr)
                            : XtVaCreateManagedWidget(label, xmLabelWidgetClass, statusForm,
                                                      XmNleftAttachment, XmATTACH_FORM, nullptr);
        previous = w;
    }
    // The loop keeps only the last widget, so the three value labels are found again by name.
    totalVal = XtNameToWidget(statusForm, "totalVal");
    dispVal = XtNameToWidget(statusForm, "dispVal");
    selVal = XtNameToWidget(statusForm, "selVal");
}

void VBoxWindowC::ShowStatus()
{
    if (statusShown)
        return;
    statusShown = true;
    // The status form is managed before the scroll form is attached to it; HideStatus goes the
    // other way round and detaches first. So the scroll form never rests on an unmanaged widget.
    XtManageChild(statusForm);
    XtVaSetValues(scrollForm, XmNbottomAttachment, XmATTACH_WIDGET, XmNbottomWidget, statusForm,
                  nullptr);
}

void VBoxWindowC::HideStatus()
{
    if (!statusShown)
        return;
    statusShown = false;
    XtVaSetValues(scrollForm, XmNbottomAttachment, XmATTACH_FORM, nullptr);
    XtUnmanageChild(statusForm);
}

void VBoxWindowC::ShowCounts(unsigned total, unsigned shown, unsigned selected)
{
    SetCount(totalVal, total);
    SetCount(dispVal, shown);
    SetCount(selVal, selected);
    // Selecting all is offered only while it could change something: with 10 shown and 3 selected
    // it is on, with 10 and 10 or with none shown it is off.
    if (selectButton)
        XtSetSensitive(selectButton, shown != 0 && shown != selected);
}

void VBoxWindowC::ShowSelection(unsigned shown, unsigned selected)
{
    SetCount(selVal, selected);
    // Without a popup there are no buttons to set, only the count.
    if (!popup)
        return;
    XtSetSensitive(selectButton, shown != 0 && shown != selected);
    XtSetSensitive(deselectButton, selected != 0);
}

// Fonts ---------------------------------------------------------------

void VBoxWindowC::ReadFonts()
{
    StringC listName = GetStringSubresource("VBoxC", viewDA, "fontList", "");
    if (listName.length > 0 && listName.Compare("none") != 0) {
        // The size includes the terminating null, as Xt expects for string conversions. The result
        // is stored straight into fontList.
        XrmValue from = {listName.length + 1, static_cast<XPointer>(listName.data)};
        XrmValue to = {sizeof(XmFontList), reinterpret_cast<XPointer>(&fontList)};
        // The cached list belongs to Xt, while FreeFonts frees whatever fontList holds; the copy
        // makes that legal.
        if (!XtConvertAndStore(viewDA, XmRString, &from, XmRFontList, &to))
            fontList = nullptr;
        else
            fontList = XmFontListCopy(fontList);  // the converter's result is cached
    }
    StringC fontName = GetStringSubresource("VBoxC", viewDA, "font", "fixed");
    Display* display = XtDisplay(viewDA);
    font = XLoadQueryFont(display,
                          SizedFontName(display, fontName.data ? fontName.data : "fixed").c_str());
    // Both flags tell whether the load succeeded. If it failed, the application's font is borrowed
    // below, and loadedFont stays false so that FreeFonts does not free it.
    loadedFont = ownFont = font != nullptr;
    if (!font)
        font = vekApp ? vekApp->font : nullptr;
}

void VBoxWindowC::FreeFonts()
{
    if (fontList)
        XmFontListFree(fontList);
    fontList = nullptr;
    // Only a font loaded here is freed; a borrowed or given one is merely forgotten.
    if (loadedFont && font)
        XFreeFont(XtDisplay(viewDA), font);
    loadedFont = false;
    font = nullptr;
}

void VBoxWindowC::SetFont(XFontStruct* given)
{
    // This drops the font list too and clears loadedFont, so the given font stays the caller's to
    // free.
    FreeFonts();
    font = given;
    Relayout();
}

void VBoxWindowC::SetFontList(XmFontList list)
{
    if (fontList)
        XmFontListFree(fontList);
    // Null leaves the box without a font list; the plain font is untouched either way.
    fontList = list ? XmFontListCopy(list) : nullptr;
    Relayout();
}
