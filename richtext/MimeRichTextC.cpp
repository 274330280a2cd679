// Construction, destruction, the settings and the metrics of the widget.
#include "richtext/MimeRichTextC.h"

#include "richtext/RichSearchWinC.h"

#include "foundation/Trace.h"
#include "shell/Resources.h"
#include "shell/XtText.h"
#include "richtext/RichGraphicC.h"
#include "richtext/XRichFontServerC.h"

#include <Xm/DrawingA.h>
#include <Xm/Form.h>
#include <Xm/Frame.h>
#include <Xm/ScrollBar.h>
#include <Xm/ScrolledW.h>
#include <Xm/XmIm.h>

#include <cstring>
#include <map>
#include <vector>

namespace {

const char* const richClass = "MimeRichTextC";

// Maps each live handle's drawing area to the handle, from the constructor to the destructor.
// Being local to the function, the map exists before its first use.
std::map<Widget, MimeRichTextC*>& Registry()
{
    static std::map<Widget, MimeRichTextC*> live;
    return live;
}

// The program's fonts come from the display the first widget is made on.
void InstallFontServer(Display* display)
{
    // Owns the server until the program ends, while SetRichFontServer gets a plain pointer. A
    // server that is already set is left in place.
    static std::unique_ptr<XRichFontServerC> server;
    if (CurrentRichFontServer())
        return;
    server.reset(new XRichFontServerC(display));
    SetRichFontServer(server.get());
}

}  // namespace

MimeRichTextC* MimeRichTextC::FromArea(Widget w)
{
    // Looks up with find because operator[] would add a null entry for each unknown widget. An
    // action on an area whose handle is gone gets null and does nothing.
    auto& live = Registry();
    auto it = live.find(w);
    return it == live.end() ? nullptr : it->second;
}

// The order of steps counts: the area is the registry's key and must exist before it is entered,
// and the translations depend on settings in the record, so they come after ReadResources.
MimeRichTextC::MimeRichTextC(Widget parent, const char* name, ArgList args, Cardinal argCount)
    : priv(new RichScreenP(this))
{
    InstallFontServer(XtDisplay(parent));
    BuildTree(parent, name, args, argCount);
    Registry()[priv->area] = this;
    ReadResources(args, argCount);
    SizeArea();
    XtManageChild(priv->area);
    // There is no frame under a caller's scrolled window, where BuildTree makes only the area. The
    // outer form is not managed with the others here.
    if (priv->frame) {
        XtManageChild(priv->frame);
        XtManageChild(priv->highlightForm);
        XtManageChild(priv->hsb);
        XtManageChild(priv->vsb);
    }
    XtAddCallback(priv->area, XmNexposeCallback, HandleExpose, this);
    RegisterActions(XtWidgetToApplicationContext(priv->area));
    InstallTranslations();
    InstallFocusHandler();
}

MimeRichTextC::~MimeRichTextC()
{
    RichScreenP* p = priv;
    // Taken out first, so that no action can find the handle while it is being torn down.
    Registry().erase(p->area);
    RichSearchWinC::Forget(this);
    RichFontServerC* server = CurrentRichFontServer();
    // Timers, GC, pixmaps and input method are given up only while the display is open, since Xlib
    // calls on a closed one would fail. The record is deleted either way.
    if (server && server->DisplayOpen()) {
        RemoveBlinkTimer();
        RemoveSelectionTimers();
        Display* d = p->GetDisplay();
        // The GC goes back through XtReleaseGC, not XFreeGC, because Xt shares GCs between
        // widgets.
        if (p->gc)
            XtReleaseGC(p->area, p->gc);
        if (p->pixmap)
            XFreePixmap(d, p->pixmap);
        if (p->stipple)
            XFreePixmap(d, p->stipple);
        if (p->editable && p->realized)
            XmImUnregister(p->area);
    }
    p->hasSelection = false;
    delete p;
}

void MimeRichTextC::BuildTree(Widget parent, const char* name, ArgList args, Cardinal count)
{
    RichScreenP* p = priv;
    // In this mode outerForm, highlightForm, frame and the bars are not created, so code that uses
    // them has to test for them first.
    if (XmIsScrolledWindow(parent)) {
        p->scrolledWindow = parent;
        // The five settings below fill the array exactly; a sixth needs a larger one.
        Arg a[5];
        int n = 0;
        XtSetArg(a[n], XmNresizePolicy, XmRESIZE_NONE);
        ++n;
        XtSetArg(a[n], XmNmarginWidth, 0);
        ++n;
        XtSetArg(a[n], XmNmarginHeight, 0);
        ++n;
        XtSetArg(a[n], XmNshadowThickness, 0);
        ++n;
        XtSetArg(a[n], XmNborderWidth, 0);
        ++n;
        p->area = XmCreateDrawingArea(parent, XtText(name), a, n);
        XtVaSetValues(p->area, XmNuserData, this, nullptr);
        return;
    }
    // A later argument replaces an earlier one of the same name.
    std::vector<Arg> list;
    // Merges repeated names into one entry that keeps the first one's place and the last one's
    // value: width 100 followed by width 200 leaves a single width of 200.
    for (Cardinal i = 0; i < count; ++i) {
        bool replaced = false;
        for (Arg& a : list) {
            // Names are compared as text because equal names may lie at different addresses.
            if (strcmp(a.name, args[i].name) == 0) {
                a.value = args[i].value;
                replaced = true;
            }
        }
        if (!replaced)
            list.push_back(args[i]);
    }
    Arg policy;
    // Keeps the form from resizing itself to fit its children.
    XtSetArg(policy, XmNresizePolicy, XmRESIZE_NONE);
    list.push_back(policy);
    p->outerForm = XmCreateForm(parent, XtText(name), list.data(),
                                static_cast<Cardinal>(list.size()));
    p->highlightForm = XtVaCreateWidget(
        "richHighlightForm", xmFormWidgetClass, p->outerForm, XmNtopAttachment, XmATTACH_FORM,
        XmNbottomAttachment, XmATTACH_FORM, XmNleftAttachment, XmATTACH_FORM, XmNrightAttachment,
        XmATTACH_FORM, XmNmarginWidth, 0, XmNmarginHeight, 0, XmNshadowThickness, 0, XmNborderWidth,
        0, nullptr);
    // Read before the frame is made, since it becomes the frame's offset on all four sides. That
    // leaves a band of the highlight form visible around the text, one pixel wide by default.
    p->highlightThickness = GetIntSubresource(richClass, p->outerForm, "highlightThickness", 1);
    int t = p->highlightThickness;
    p->frame = XtVaCreateWidget(
        "richTextFrame", xmFrameWidgetClass, p->highlightForm, XmNmarginWidth, 0, XmNmarginHeight,
        0, XmNborderWidth, 0, XmNtopAttachment, XmATTACH_FORM, XmNbottomAttachment, XmATTACH_FORM,
        XmNleftAttachment, XmATTACH_FORM, XmNrightAttachment, XmATTACH_FORM, XmNtopOffset, t,
        XmNbottomOffset, t, XmNleftOffset, t, XmNrightOffset, t, nullptr);
    // The bars attach to the highlight form, so it has to exist by now.
    BuildBars();
    p->area = XtVaCreateWidget("richTextArea", xmDrawingAreaWidgetClass, p->frame, XmNresizePolicy,
                               XmRESIZE_NONE, XmNmarginWidth, 0, XmNmarginHeight, 0,
                               XmNshadowThickness, 0, XmNborderWidth, 0, XmNuserData, this,
                               nullptr);
}

void MimeRichTextC::BuildBars()
{
    RichScreenP* p = priv;
    // Attached to the highlight form's edges, the bar follows when that form gives up room.
    // Created unmapped, it can be managed and take part in the layout without being seen.
    p->hsb = XtVaCreateWidget("richTextHSB", xmScrollBarWidgetClass, p->outerForm,
                              XmNleftAttachment, XmATTACH_OPPOSITE_WIDGET, XmNleftWidget,
                              p->highlightForm, XmNrightAttachment, XmATTACH_OPPOSITE_WIDGET,
                              XmNrightWidget, p->highlightForm, XmNbottomAttachment, XmATTACH_FORM,
                              XmNorientation, XmHORIZONTAL, XmNprocessingDirection, XmMAX_ON_RIGHT,
                              XmNshowArrows, True, XmNmappedWhenManaged, False, nullptr);
    p->vsb = XtVaCreateWidget(
        "richTextVSB", xmScrollBarWidgetClass, p->outerForm, XmNrightAttachment, XmATTACH_FORM,
        XmNtopAttachment, XmATTACH_OPPOSITE_WIDGET, XmNtopWidget, p->highlightForm,
        XmNbottomAttachment, XmATTACH_OPPOSITE_WIDGET, XmNbottomWidget, p->highlightForm,
        XmNorientation, XmVERTICAL, XmNprocessingDirection, XmMAX_ON_BOTTOM, XmNshowArrows, True,
        XmNmappedWhenManaged, False, nullptr);
    p->hsbAlwaysOn = GetBooleanSubresource(richClass, p->hsb, "alwaysOn", False);
    p->vsbAlwaysOn = GetBooleanSubresource(richClass, p->vsb, "alwaysOn", False);
    static const char* const callbacks[] = {XmNdecrementCallback,     XmNdragCallback,
                                            XmNincrementCallback,     XmNpageDecrementCallback,
                                            XmNpageIncrementCallback, XmNtoBottomCallback,
                                            XmNtoTopCallback,         XmNvalueChangedCallback};
    // One handler takes all eight kinds of movement from both bars, with the handle as client
    // data.
    for (const char* cb : callbacks) {
        XtAddCallback(p->hsb, cb, HandleScroll, this);
        XtAddCallback(p->vsb, cb, HandleScroll, this);
    }
    int formRight = 0, formBottom = 0, vsbRight = 0, hsbBottom = 0;
    // XtVaGetValues writes through these pointers in the resource's own size: offsets are int,
    // widths and heights Dimension. A variable of the wrong type would be filled wrongly or
    // overrun.
    Dimension vsbWidth = 0, hsbHeight = 0;
    XtVaGetValues(p->highlightForm, XmNrightOffset, &formRight, XmNbottomOffset, &formBottom,
                  nullptr);
    XtVaGetValues(p->vsb, XmNrightOffset, &vsbRight, XmNwidth, &vsbWidth, nullptr);
    XtVaGetValues(p->hsb, XmNbottomOffset, &hsbBottom, XmNheight, &hsbHeight, nullptr);
    // The offsets without a bar are kept apart from the rooms below, which already include them.
    p->formRightOffset = formRight;
    p->formBottomOffset = formBottom;
    // The right offset the highlight form needs to clear the bar: with a bar 15 wide, a bar offset
    // of 0 and a form offset of 2, the room is 17. hsbRoom is the same for the bottom.
    p->vsbRoom = vsbWidth + vsbRight + formRight;
    p->hsbRoom = hsbHeight + hsbBottom + formBottom;
    // The form's offsets, the mapping of the bars and the two shown flags describe one state and
    // must change together. A bar that is not always on starts unmapped, with no room set aside.
    XtVaSetValues(p->highlightForm, XmNrightOffset, p->vsbAlwaysOn ? p->vsbRoom : formRight,
                  XmNbottomOffset, p->hsbAlwaysOn ? p->hsbRoom : formBottom, nullptr);
    XtVaSetValues(p->vsb, XmNmappedWhenManaged, p->vsbAlwaysOn, nullptr);
    XtVaSetValues(p->hsb, XmNmappedWhenManaged, p->hsbAlwaysOn, nullptr);
    p->vsbShown = p->vsbAlwaysOn;
    p->hsbShown = p->hsbAlwaysOn;
}

Widget MimeRichTextC::MainWidget() const
{
    // Under a caller's scrolled window there is no outer form, and the area itself is the
    // outermost widget.
    return priv->outerForm ? priv->outerForm : priv->area;
}

Drawable MimeRichTextC::GetDrawable() const
{
    // With a pixmap, drawing goes there and not to the window; without one it goes straight to the
    // window.
    return priv->pixmap ? priv->pixmap : priv->window;
}
