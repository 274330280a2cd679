// The first exposure, the resize handlers, the scroll bars' callbacks,
// Refresh and the area's size.
#include "richtext/MimeRichTextC.h"

#include "foundation/Trace.h"
#include "richtext/RichGraphicC.h"
#include "shell/InputMethodOnFocus.h"

#include <Xm/ScrollBar.h>
#include <Xm/ScrolledW.h>
#include <Xm/XmIm.h>

#include <algorithm>

namespace {

// The largest signed 16-bit number, which is the range of X coordinates. Dimension has 16 bits
// too, so without this cap a height of 70000 would be cast to 4464.
const int maxWindowSize = 32767;
// One byte for each row of the 2 by 2 bitmap made in SetupGc; the size given there must match this
// array.
const unsigned char stippleBits[] = {0x01, 0x02};

}  // namespace

// The first call does the set-up that needs a window, so FirstExpose must finish before anything
// is drawn. After that an exposure repaints just its own rectangle.
void MimeRichTextC::HandleExpose(Widget, XtPointer client, XtPointer call)
{
    MimeRichTextC* self = static_cast<MimeRichTextC*>(client);
    auto* cbs = static_cast<XmDrawingAreaCallbackStruct*>(call);
    if (!self->priv->realized)
        self->FirstExpose();
    // The callback may come without an event or with one of another type, where xexpose would hold
    // unrelated fields; the whole screen is drawn then.
    if (cbs && cbs->event && cbs->event->type == Expose) {
        XExposeEvent& e = cbs->event->xexpose;
        self->DrawScreen(e.x, e.y, e.width, e.height);
    } else {
        self->DrawScreen();
    }
}

// Needs the area's window to exist, which is why it waits for the first exposure. The GC comes
// from XtAllocateGC and may be shared with other widgets, so just the fields declared changeable
// may be altered later.
void MimeRichTextC::SetupGc()
{
    RichScreenP* p = priv;
    Display* d = p->GetDisplay();
    p->window = XtWindow(p->area);
    p->stipple = XCreateBitmapFromData(d, p->window, reinterpret_cast<const char*>(stippleBits), 2,
                                       2);
    XGCValues v;
    v.function = GXcopy;
    v.plane_mask = AllPlanes;
    v.foreground = p->foreground;
    v.background = p->background;
    v.line_width = 0;
    v.line_style = LineSolid;
    v.fill_style = FillSolid;
    v.stipple = p->stipple;
    v.font = p->font.fid;
    v.graphics_exposures = True;
    // The font is included only when there is a core font id, since an id of 0 is no valid font
    // for the server.
    XtGCMask mask = GCFunction | GCPlaneMask | GCForeground | GCBackground | GCLineWidth |
                    GCLineStyle | GCFillStyle | GCStipple | GCGraphicsExposures |
                    (p->font.fid ? GCFont : 0);
    // Drawing code may change these fields after allocation, as InvertRange does with the function
    // and the foreground. A field to be changed elsewhere has to be added here first.
    XtGCMask changeable = GCFunction | GCForeground | GCFillStyle | GCFont | GCClipMask |
                          GCClipXOrigin | GCClipYOrigin;
    p->gc = XtAllocateGC(p->area, 0, mask, &v, changeable, 0);
    // These record what the GC now holds; InvertRange sets gcForeground again after it puts the
    // foreground back.
    p->gcForeground = p->foreground;
    p->gcFont = p->font.fid;
}

// Prepares the widget's own scroll bars when it does not sit in a scrolled window. Each slider
// starts as long as its whole range, so there is nothing to scroll until the text is formatted.
void MimeRichTextC::SetupOwnBars()
{
    RichScreenP* p = priv;
    Dimension w = 0, h = 0;
    XtVaGetValues(p->area, XmNwidth, &w, XmNheight, &h, nullptr);
    // A text size no larger than the margins leaves no room for text and counts as not set, so the
    // area's real size is taken.
    if (p->marginWidth2 >= p->textWidth)
        p->textWidth = p->viewWidth = w;
    if (p->marginHeight2 >= p->textHeight)
        p->textHeight = p->viewHeight = h;
    int step = p->LineStep();
    XtVaSetValues(p->vsb, XmNminimum, 0, XmNvalue, 0, XmNincrement, std::max(1, step), nullptr);
    // A page is the view less one line, so a line stays in sight: height 200 with step 14 gives
    // 186. The test keeps the page increment above zero, as the scroll bar requires.
    if (step < p->textHeight)
        XtVaSetValues(p->vsb, XmNmaximum, p->textHeight, XmNsliderSize, p->textHeight,
                      XmNpageIncrement, p->textHeight - step, nullptr);
    int avg = std::max(1, p->AverageCharWidth());
    XtVaSetValues(p->hsb, XmNminimum, 0, XmNvalue, 0, XmNincrement, avg, nullptr);
    if (avg < p->textWidth)
        XtVaSetValues(p->hsb, XmNmaximum, p->textWidth, XmNsliderSize, p->textWidth,
                      XmNpageIncrement, p->textWidth - avg, nullptr);
    p->scrollX = p->scrollY = 0;
    XtAddEventHandler(p->outerForm, StructureNotifyMask, False, HandleFormResize, this);
}

// Runs once, from HandleExpose. The GC comes first, then the cursor and the bars or clip window,
// and then the pixmap and the layout; the input method and the blinking come last because they
// depend on the cursor's place.
void MimeRichTextC::FirstExpose()
{
    RichScreenP* p = priv;
    SetupGc();
    // A cursor the owner placed before the widget was shown (a reply's
    // subject ends there) stays where it was put.
    if (!p->cursorPlaced || p->cursor.IsNowhere())
        p->cursor = TextPosC(p->firstLine, 0, 0);
    p->cursorDrawn = false;
    // Here the bars and the clip window belong to the scrolled window, so they are looked up and
    // not created.
    if (p->InScrolledWindow()) {
        Dimension cw = 0, ch = 0;
        XtVaGetValues(p->scrolledWindow, XmNverticalScrollBar, &p->vsb, XmNhorizontalScrollBar,
                      &p->hsb, XmNclipWindow, &p->clipWindow, nullptr);
        if (p->clipWindow)
            XtVaGetValues(p->clipWindow, XmNwidth, &cw, XmNheight, &ch, nullptr);
        p->clipWidth = cw;
        p->clipHeight = ch;
        Dimension w = 0, h = 0;
        XtVaGetValues(p->area, XmNwidth, &w, XmNheight, &h, nullptr);
        if (!p->textWidth)
            p->textWidth = p->viewWidth = w;
        if (!p->textHeight)
            p->textHeight = p->viewHeight = h;
        // With resizeWidth the area follows its text and not the clip window, so clip resizes need
        // no handler.
        if (!p->resizeWidth)
            XtAddEventHandler(p->scrolledWindow, StructureNotifyMask, False, HandleClipResize,
                              this);
    } else {
        SetupOwnBars();
    }
    // Set only now that the GC and the bars exist, because the resize and scroll handlers test it
    // before drawing.
    p->realized = true;
    GrowPixmap();
    p->changePending = true;
    FormatScreen();
    // The x that moves up and down aim for can be found only once the soft lines are laid out.
    p->desiredX = ScreenPosC(p->softLines, p->cursor).x;
    if (p->editable)
        RegisterInputMethod();
    if (p->hasFocus)
        StartBlinking();
}

void MimeRichTextC::RegisterInputMethod()
{
    RichScreenP* p = priv;
    RegisterWithInputMethod(p->area);
    Pixmap background = 0;
    XtVaGetValues(p->area, XmNbackgroundPixmap, &background, nullptr);
    XPoint spot = CursorSpot();
    XmImVaSetValues(p->area, XmNbackground, p->background, XmNforeground, p->foreground,
                    XmNbackgroundPixmap, background, XmNlineSpace, p->LineStep(), XmNspotLocation,
                    &spot, nullptr);
    SetInputFont();
}

// The input method's font: the text font where it is a core one; with a
// scalable one the method keeps its own, as it takes only core fonts.
void MimeRichTextC::SetInputFont()
{
    RichScreenP* p = priv;
    if (!p->font.font)
        return;
    XmFontList list = XmFontListCreate(p->font.font, XmSTRING_DEFAULT_CHARSET);
    XmImVaSetValues(p->area, XmNfontList, list, nullptr);
    XmFontListFree(list);
}

// Fits the area to the formatted text inside a scrolled window. The height follows the text; the
// width does so only with resizeWidth, and otherwise stays one pixel inside the clip window, 399
// for a clip of 400.
void MimeRichTextC::SyncScrolledArea()
{
    RichScreenP* p = priv;
    int width = p->resizeWidth ? p->textWidth + p->marginWidth2 : p->clipWidth - 1;
    int height = std::min(maxWindowSize, p->textHeight + p->marginHeight2);
    Dimension w = 0, h = 0;
    XtVaGetValues(p->area, XmNwidth, &w, XmNheight, &h, nullptr);
    // Setting an unchanged size is skipped to avoid a needless geometry request. A clip width of 0
    // gives -1 here, which as a Dimension would become 65535.
    if (width > 0 && w != width) {
        if (Tracing(2))
            Trace(2, "setting width to %d", width);
        XtVaSetValues(p->area, XmNwidth, static_cast<Dimension>(std::min(width, maxWindowSize)),
                      nullptr);
    }
    if (height > 0 && h != height) {
        if (Tracing(2))
            Trace(2, "setting height to %d", height);
        XtVaSetValues(p->area, XmNheight, static_cast<Dimension>(height), nullptr);
    }
}

void MimeRichTextC::HandleFormResize(Widget, XtPointer client, XEvent* event, Boolean*)
{
    MimeRichTextC* self = static_cast<MimeRichTextC*>(client);
    RichScreenP* p = self->priv;
    if (event->type != ConfigureNotify)
        return;
    Dimension w = 0, h = 0;
    XtVaGetValues(p->area, XmNwidth, &w, XmNheight, &h, nullptr);
    // The area already has the size the text was laid out for, so formatting again would change
    // nothing.
    if (w == p->textWidth && h == p->textHeight)
        return;
    if (Tracing(2))
        Trace(2, "MimeRichTextC(%s)::HandleFormResize", XtName(p->area));
    p->BusyCursor(true);
    // The view sizes move by the difference, as they can differ from the text sizes: text 400 and
    // view 600 with a new width of 450 gives view 650. This must come before textWidth and
    // textHeight are overwritten.
    p->viewWidth += w - p->textWidth;
    p->viewHeight += h - p->textHeight;
    p->textWidth = w;
    p->textHeight = h;
    self->GrowPixmap();
    p->changePending = true;
    self->FormatScreen();
    if (p->realized) {
        self->DrawScreen();
        p->desiredX = ScreenPosC(p->softLines, p->cursor).x;
    }
    p->BusyCursor(false);
}

void MimeRichTextC::HandleClipResize(Widget, XtPointer client, XEvent* event, Boolean*)
{
    MimeRichTextC* self = static_cast<MimeRichTextC*>(client);
    RichScreenP* p = self->priv;
    if (event->type != ConfigureNotify || !p->clipWindow)
        return;
    Dimension cw = 0, ch = 0;
    XtVaGetValues(p->clipWindow, XmNwidth, &cw, XmNheight, &ch, nullptr);
    // Stored even when the width does not follow the clip, because SetAreaSize measures against
    // these values.
    p->clipWidth = cw;
    p->clipHeight = ch;
    if (p->resizeWidth)
        return;
    p->BusyCursor(true);
    p->textWidth = cw - 1;
    // X does not allow a window of zero width, hence the floor of 1.
    XtVaSetValues(p->area, XmNwidth, static_cast<Dimension>(std::max(1, cw - 1)), nullptr);
    p->changePending = true;
    self->FormatScreen();
    if (p->realized) {
        self->DrawScreen();
        p->desiredX = ScreenPosC(p->softLines, p->cursor).x;
    }
    p->BusyCursor(false);
}

// Serves both bars and tells them apart by the widget.
void MimeRichTextC::HandleScroll(Widget w, XtPointer client, XtPointer call)
{
    MimeRichTextC* self = static_cast<MimeRichTextC*>(client);
    RichScreenP* p = self->priv;
    auto* cbs = static_cast<XmScrollBarCallbackStruct*>(call);
    // During a drag a redraw is skipped while a newer motion is waiting, so a slow repaint does
    // not trail the pointer. The check takes that event off the queue, and it must be put back or
    // the slider's latest position would be lost.
    if (cbs->reason == XmCR_DRAG && cbs->event && cbs->event->type == MotionNotify) {
        XEvent next;
        if (XCheckTypedWindowEvent(XtDisplay(w), XtWindow(w), MotionNotify, &next)) {
            XPutBackEvent(XtDisplay(w), &next);
            return;
        }
    }
    if (w == p->hsb)
        p->scrollX = cbs->value;
    else
        p->scrollY = cbs->value;
    if (p->realized)
        self->Refresh();
}

// Brings the window up to date at once, even inside a deferred stretch: the defer count is zeroed
// for the duration and restored afterwards, so the caller's nesting still balances.
void MimeRichTextC::Refresh()
{
    RichScreenP* p = priv;
    unsigned char saved = p->deferCount;
    p->deferCount = 0;
    if (p->changePending)
        FormatScreen();
    p->fullRedrawPending = false;
    DrawScreen();
    p->deferCount = saved;
}

// Resizes the surroundings so that the text gets the wanted width and height, then lays it out
// again. The given widget w, if any, is the one that grows.
void MimeRichTextC::SetAreaSize(int width, int height, Widget w)
{
    RichScreenP* p = priv;
    if (p->InScrolledWindow()) {
        Widget target = w ? w : p->scrolledWindow;
        Dimension tw = 0, th = 0;
        XtVaGetValues(target, XmNwidth, &tw, XmNheight, &th, nullptr);
        // The target changes by what the clip window lacks, which leaves bars and borders their
        // room: width 500, margins 10 and a clip of 400 add 110, so a target of 430 becomes 540.
        int dw = width + p->marginWidth2 - p->clipWidth,
            dh = height + p->marginHeight2 - p->clipHeight;
        XtVaSetValues(target, XmNwidth, static_cast<Dimension>(std::max(1, tw + dw)), XmNheight,
                      static_cast<Dimension>(std::max(1, th + dh)), nullptr);
        XtVaSetValues(p->area, XmNwidth,
                      static_cast<Dimension>(std::min(
                          maxWindowSize, std::max(width + p->marginWidth2, p->clipWidth - 1))),
                      XmNheight,
                      static_cast<Dimension>(std::min(
                          maxWindowSize, std::max(height + p->marginHeight2, p->clipHeight - 1))),
                      nullptr);
        // The sync brings the resulting ConfigureNotify events into the queue, and the loop
        // discards them so that HandleClipResize does not repeat the layout for this change.
        XSync(p->GetDisplay(), False);
        XEvent e;
        while (XCheckTypedWindowEvent(p->GetDisplay(), XtWindow(p->scrolledWindow), ConfigureNotify,
                                      &e)) {}
    } else {
        Dimension tw = 0, th = 0;
        if (w)
            XtVaGetValues(w, XmNwidth, &tw, XmNheight, &th, nullptr);
        if (w && tw && th) {
            XtVaSetValues(w, XmNwidth,
                          static_cast<Dimension>(std::max(1, tw + width - p->textWidth)), XmNheight,
                          static_cast<Dimension>(std::max(1, th + height - p->textHeight)),
                          nullptr);
        } else {
            Dimension shadow = 0;
            XtVaGetValues(p->frame, XmNshadowThickness, &shadow, nullptr);
            // With no usable widget to grow, the form's size is built from its parts: shadow 2 and
            // highlight 1 make 6 extra, so width 300 with a bar room of 20 gives 326.
            int extra = shadow + 2 * p->highlightThickness + 2;
            XtVaSetValues(p->outerForm, XmNwidth,
                          static_cast<Dimension>(width + extra +
                                                 (p->vsbShown ? p->vsbRoom : p->formRightOffset)),
                          XmNheight,
                          static_cast<Dimension>(height + extra +
                                                 (p->hsbShown ? p->hsbRoom : p->formBottomOffset)),
                          nullptr);
        }
    }
    // Assigned after the differences above, which still need the old sizes.
    p->textWidth = p->viewWidth = width;
    p->textHeight = p->viewHeight = height;
    GrowPixmap();
    p->changePending = true;
    // Under a defer count the change is only marked, and Refresh can carry it out later.
    if (!p->deferCount) {
        FormatScreen();
        DrawScreen();
        p->desiredX = ScreenPosC(p->softLines, p->cursor).x;
    }
}

// Takes window coordinates and adds the scroll offsets to compare in document ones. Edges count as
// inside, the first match in list order wins, and null means no graphic was hit.
RichGraphicC* MimeRichTextC::GraphicAt(int x, int y)
{
    RichScreenP* p = priv;
    x += p->scrollX;
    y += p->scrollY;
    for (unsigned i = 0; i < p->graphics.Size(); ++i) {
        RichGraphicC* g = p->graphics[i];
        // A graphic not on the screen (deleted, or scrolled away) is not hit.
        if (g->mapped && x >= g->left && x <= g->right && y >= g->top && y <= g->bottom)
            return g;
    }
    return nullptr;
}
