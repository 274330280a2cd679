/*
 * Keeps a progress box alive while a long operation runs inside one callback and the main loop
 * gets no turn. The constructor builds the Motif dialog, and the first pop-up fixes its size and
 * makes the pictures and the GC. Show must come before any drawing, since it finds the window and
 * the place of the picture. After that CheckForInterrupt draws the next frame and dispatches
 * events; a Cancel press among them sets a flag through CancelCB, which the same call then reports
 * and clears.
 */
#include "shell/WorkingBoxC.h"

#include "shell/Resources.h"
#include "shell/ShellServicesC.h"
#include "shell/WaitUntilViewable.h"
#include "shell/XtText.h"

#include <Xm/Form.h>
#include <Xm/Label.h>
#include <Xm/MessageB.h>
#include <Xm/Scale.h>

#include <cmath>
#include <poll.h>

// The animation: a clock face whose hand goes round once in 52 frames.
// Bitmap rows are 4 bytes, least significant bit leftmost.
static const int rowBytes = 4;
// 31 pixels need 4 bytes a row, with the last bit unused, so a frame takes 124 bytes.
typedef unsigned char FrameBitsT[WorkingBoxC::frameSize * rowBytes];

// Tests each pixel against the shapes and only ever sets bits, so the caller must pass a zeroed
// array. Frame 13 of 52 is a quarter turn: the hand's direction is (1, 0) and it covers x 15 to 26
// in row 15.
static void DrawClockFrame(int index, FrameBitsT bits)
{
    const double centre = (WorkingBoxC::frameSize - 1) / 2.0;
    const double pi = std::acos(-1.0);
    double angle = 2 * pi * index / WorkingBoxC::frameCount;
    // Rows count downwards, hence the minus: frame 0 gives (0, -1), a hand pointing up.
    double handX = std::sin(angle), handY = -std::cos(angle);
    for (int y = 0; y < WorkingBoxC::frameSize; y++)
        for (int x = 0; x < WorkingBoxC::frameSize; x++) {
            double dx = x - centre, dy = y - centre;
            double radius = std::sqrt(dx * dx + dy * dy);
            // The pixel's offset is split into its distance along the hand and its distance from
            // the hand's line. Requiring along >= 0 keeps the hand on one side of the centre.
            double along = dx * handX + dy * handY;
            double across = std::fabs(dx * handY - dy * handX);
            bool rim = std::fabs(radius - 14) < 0.8;
            bool hub = radius < 2;
            bool hand = along >= 0 && along <= 11 && across < 1;
            // The mark at twelve o'clock: with the centre at 15 it is column 15, rows 3 and 4.
            bool tick = std::fabs(dx) < 1 && dy < -10 && dy > -13;
            // Pixel x = 26 lands in byte 3 of its row, bit 2.
            if (rim || hub || hand || tick)
                bits[y * rowBytes + x / 8] |= static_cast<unsigned char>(1 << (x % 8));
        }
}

static bool DisplayOpen()
{
    return ShellServices().DisplayOpen();
}

// Returns w itself when it is a shell, and null when w is null or has no shell above it.
static Widget NearestShell(Widget w)
{
    while (w && !XtIsShell(w))
        w = XtParent(w);
    return w;
}

WorkingBoxC::WorkingBoxC(Widget parentWidget) : parent(parentWidget)
{
    Arg args[10];
    Cardinal n = 0;
    XtSetArg(args[0], XmNautoUnmanage, False);
    dialog = XmCreateWorkingDialog(parent, XtText("workingDialog"), args, 1);
    XtVaSetValues(dialog, XmNautoUnmanage, True, nullptr);
    // The convenience function puts the dialog in a shell of its own; destroying that shell takes
    // the dialog with it.
    shell = XtParent(dialog);
    symbol = XmMessageBoxGetChild(dialog, XmDIALOG_SYMBOL_LABEL);
    // The frames are copied to where the label starts its picture; a label
    // wider than its picture would otherwise centre it elsewhere.
    XtVaSetValues(symbol, XmNalignment, XmALIGNMENT_BEGINNING, nullptr);

    scaleForm = XmCreateForm(dialog, XtText("scaleForm"), nullptr, 0);
    XtSetArg(args[n], XmNdecimalPoints, 0);
    n++;
    // Insensitive, so the user cannot drag the slider; SetValue moves it.
    XtSetArg(args[n], XmNsensitive, False);
    n++;
    XtSetArg(args[n], XmNhighlightOnEnter, False);
    n++;
    XtSetArg(args[n], XmNhighlightThickness, 0);
    n++;
    XtSetArg(args[n], XmNmaximum, 100);
    n++;
    XtSetArg(args[n], XmNminimum, 0);
    n++;
    XtSetArg(args[n], XmNorientation, XmHORIZONTAL);
    n++;
    XtSetArg(args[n], XmNvalue, 0);
    n++;
    XtSetArg(args[n], XmNleftAttachment, XmATTACH_FORM);
    n++;
    XtSetArg(args[n], XmNrightAttachment, XmATTACH_FORM);
    n++;
    scale = XmCreateScale(scaleForm, XtText("scale"), args, n);
    // Set separately because the scale's ten resources already fill args.
    XtVaSetValues(scale, XmNtopAttachment, XmATTACH_FORM, nullptr);

    n = 0;
    XtSetArg(args[n], XmNtopAttachment, XmATTACH_WIDGET);
    n++;
    XtSetArg(args[n], XmNtopWidget, scale);
    n++;
    XtSetArg(args[n], XmNleftAttachment, XmATTACH_FORM);
    n++;
    XtSetArg(args[n], XmNrightAttachment, XmATTACH_POSITION);
    n++;
    XtSetArg(args[n], XmNrightPosition, 50);
    n++;
    XtSetArg(args[n], XmNalignment, XmALIGNMENT_BEGINNING);
    n++;
    Widget start = XmCreateLabel(scaleForm, XtText("startLabel"), args, n);
    // Keeps the first two entries, which attach the label's top to the scale, and overwrites the
    // rest for the right half.
    n = 2;
    XtSetArg(args[n], XmNleftAttachment, XmATTACH_POSITION);
    n++;
    XtSetArg(args[n], XmNleftPosition, 50);
    n++;
    XtSetArg(args[n], XmNrightAttachment, XmATTACH_FORM);
    n++;
    XtSetArg(args[n], XmNalignment, XmALIGNMENT_END);
    n++;
    Widget end = XmCreateLabel(scaleForm, XtText("endLabel"), args, n);
    Widget parts[] = {scale, start, end};
    XtManageChildren(parts, XtNumber(parts));
    XtManageChild(scaleForm);

    XtUnmanageChild(XmMessageBoxGetChild(dialog, XmDIALOG_OK_BUTTON));
    XtUnmanageChild(XmMessageBoxGetChild(dialog, XmDIALOG_HELP_BUTTON));
    XtAddCallback(dialog, XmNcancelCallback, CancelCB, this);

    allowKeyPress = GetBooleanSubresource("WorkingBoxC", shell, "allowKeyPress", True);
    XtAddCallback(shell, XmNpopupCallback, FirstPopupCB, this);
}

WorkingBoxC::~WorkingBoxC()
{
    if (!DisplayOpen())
        return;
    // Entries are still zero if the box never popped up. The pictures and the GC go before the
    // shell because releasing them uses the dialog widget.
    for (Pixmap& picture : frames)
        if (picture)
            XFreePixmap(XtDisplay(dialog), picture);
    if (gc)
        XtReleaseGC(dialog, gc);
    XtDestroyWidget(shell);
}

// Runs once, at the first pop-up, when the dialog has its size. Using that size as both minimum
// and maximum asks the window manager not to let the user resize the box.
void WorkingBoxC::FirstPopupCB(Widget w, XtPointer self, XtPointer)
{
    auto* box = static_cast<WorkingBoxC*>(self);
    XtRemoveCallback(w, XmNpopupCallback, FirstPopupCB, self);
    Dimension width, height;
    XtVaGetValues(box->dialog, XmNwidth, &width, XmNheight, &height, nullptr);
    XtVaSetValues(box->shell, XmNminWidth, width, XmNmaxWidth, width, XmNminHeight, height,
                  XmNmaxHeight, height, nullptr);
    box->BuildFrames();
}

void WorkingBoxC::BuildFrames()
{
    Display* display = XtDisplay(dialog);
    Screen* screen = XtScreen(dialog);
    Pixel foreground, background;
    XtVaGetValues(dialog, XmNforeground, &foreground, XmNbackground, &background, nullptr);
    for (int i = 0; i < frameCount; i++) {
        // Cleared anew for each frame, or the hands of earlier frames would remain.
        FrameBitsT bits = {};
        DrawClockFrame(i, bits);
        frames[i] = XCreatePixmapFromBitmapData(
            display, RootWindowOfScreen(screen), reinterpret_cast<char*>(bits), frameSize,
            frameSize, foreground, background, DefaultDepthOfScreen(screen));
    }
    // As the label's own picture, frame 0 reserves the space that the later frames are copied
    // over.
    XtVaSetValues(dialog, XmNsymbolPixmap, frames[0], nullptr);
    frameWidth = frameHeight = frameSize;

    XGCValues values;
    values.foreground = foreground;
    values.background = background;
    // A shared toolkit GC: it must not be modified, and it goes back with XtReleaseGC.
    gc = XtGetGC(dialog, GCForeground | GCBackground, &values);
}

// Where the symbol label draws its picture.  Found once the box is laid
// out: at the first pop-up the label has not yet taken its place.
void WorkingBoxC::FindOrigin()
{
    Position x, y;
    Dimension highlight, shadow, marginWidth, marginHeight, marginLeft, marginTop;
    XtVaGetValues(symbol, XmNx, &x, XmNy, &y, XmNhighlightThickness, &highlight, XmNshadowThickness,
                  &shadow, XmNmarginWidth, &marginWidth, XmNmarginHeight, &marginHeight,
                  XmNmarginLeft, &marginLeft, XmNmarginTop, &marginTop, nullptr);
    // The label's position is relative to the dialog, whose window DrawFrame copies into. With x =
    // 10, a margin width of 2 and the rest 0, the picture starts at 12.
    originX = static_cast<short>(x + highlight + shadow + marginWidth + marginLeft);
    originY = static_cast<short>(y + highlight + shadow + marginHeight + marginTop);
}

void WorkingBoxC::Show(Widget w)
{
    if (!DisplayOpen())
        return;
    // The toolkit cannot give the dialog shell a new parent; transient for
    // that window and raised, the box shows over it all the same.
    if (Widget over = NearestShell(w ? w : parent))
        XtVaSetValues(shell, XmNtransientFor, over, nullptr);
    // Managing the dialog pops up its shell, so on the first showing FirstPopupCB has made the
    // frames and the GC before DrawFrame below needs them.
    XtManageChild(dialog);
    // Managing a box that is already up changes nothing, so it is raised explicitly.
    if (XtIsRealized(shell))
        XMapRaised(XtDisplay(shell), XtWindow(shell));
    WaitUntilViewable(dialog);
    window = XtWindow(dialog);
    FindOrigin();
    frame = 0;
    cancelled = false;
    DrawFrame();
}

void WorkingBoxC::Show()
{
    Show(parent);
}

void WorkingBoxC::Hide()
{
    if (DisplayOpen())
        XtUnmanageChild(dialog);
}

void WorkingBoxC::DrawFrame()
{
    // The GC is null until the first pop-up and the window is 0 until the first Show.
    if (!gc || !window || !frames[frame])
        return;
    XCopyArea(XtDisplay(dialog), frames[frame], window, gc, 0, 0, frameWidth, frameHeight, originX,
              originY);
}

// False for a window that belongs to no toolkit widget, and for a widget whose nearest shell is a
// different one.
bool WorkingBoxC::InDialog(Window w) const
{
    Widget widget = XtWindowToWidget(XtDisplay(dialog), w);
    return widget && NearestShell(widget) == shell;
}

void WorkingBoxC::ProcessEvents()
{
    Display* display = XtDisplay(dialog);
    // Sends the drawing requests out and brings in the events the server already has for us.
    XSync(display, False);
    XEvent event;
    while (XPending(display)) {
        XNextEvent(display, &event);
        bool input = event.type == KeyPress || event.type == KeyRelease ||
                     event.type == ButtonPress || event.type == ButtonRelease;
        // Only key and button events are dropped; others, such as exposures, still reach every
        // window, so the rest of the program keeps redrawing.
        if (input && !InDialog(event.xany.window))
            continue;
        XtDispatchEvent(&event);
    }
    XtAppContext context = XtWidgetToApplicationContext(dialog);
    // The mask leaves out X events, which XtAppProcessEvent would dispatch without the input
    // filter above.
    while (XtInputMask pending = XtAppPending(context) & (XtIMTimer | XtIMAlternateInput))
        XtAppProcessEvent(context, pending);
}

bool WorkingBoxC::CheckForInterrupt()
{
    if (!DisplayOpen())
        return false;
    // A hidden box is neither animated nor given events here, but a press recorded earlier is
    // still reported below.
    if (XtIsManaged(dialog)) {
        // Wraps from 51 to 0.
        frame = (frame + 1) % frameCount;
        DrawFrame();
        ProcessEvents();
    }
    if (!cancelled)
        return false;
    cancelled = false;
    return true;
}

void WorkingBoxC::WaitOverCB(XtPointer flag, XtIntervalId*)
{
    *static_cast<bool*>(flag) = false;
}

void WorkingBoxC::SetMessage(const char* text)
{
    if (!DisplayOpen())
        return;
    // Null counts as empty text, and newlines in the text start new lines. The dialog keeps its
    // own copy, so the string is freed here.
    XmString message = XmStringCreateLtoR(XtText(text ? text : ""), XmFONTLIST_DEFAULT_TAG);
    XtVaSetValues(dialog, XmNmessageString, message, nullptr);
    XmStringFree(message);
}

void WorkingBoxC::Message(const char* text)
{
    if (!DisplayOpen())
        return;
    SetMessage(text);

    // The flag lives on the stack of this call; the timer always fires
    // before the call returns.
    bool waiting = true;
    XtAppContext context = XtWidgetToApplicationContext(dialog);
    XtAppAddTimeOut(context, 500, WaitOverCB, &waiting);
    Display* display = XtDisplay(dialog);
    // ProcessEvents runs the timer that ends the loop. A Cancel press meanwhile is recorded but
    // does not shorten the wait.
    while (waiting) {
        ProcessEvents();
        if (waiting && !XtAppPending(context)) {
            pollfd connection = {ConnectionNumber(display), POLLIN, 0};
            // Sleeps at most 10 ms when nothing is pending, so the loop does not spin and still
            // notices the timer soon after it is due.
            poll(&connection, 1, 10);
        }
    }
}

void WorkingBoxC::SetValue(int value)
{
    // Clamped to the scale's own range: -5 becomes 0 and 130 becomes 100.
    XmScaleSetValue(scale, value < 0 ? 0 : (value > 100 ? 100 : value));
}

void WorkingBoxC::ShowScale()
{
    // The form holds the scale and both end labels, so the three come and go together.
    XtManageChild(scaleForm);
}

void WorkingBoxC::HideScale()
{
    XtUnmanageChild(scaleForm);
}

void WorkingBoxC::ShowCancel()
{
    XtManageChild(XmMessageBoxGetChild(dialog, XmDIALOG_CANCEL_BUTTON));
}

void WorkingBoxC::HideCancel()
{
    XtUnmanageChild(XmMessageBoxGetChild(dialog, XmDIALOG_CANCEL_BUTTON));
}

void WorkingBoxC::CancelCB(Widget, XtPointer self, XtPointer callData)
{
    auto* box = static_cast<WorkingBoxC*>(self);
    auto* reason = static_cast<XmAnyCallbackStruct*>(callData);
    bool fromKey = reason && reason->event &&
                   (reason->event->type == KeyPress || reason->event->type == KeyRelease);
    // With allowKeyPress off, a Cancel activated from the keyboard is neither recorded nor hides
    // the box here. A callback without an event counts as not coming from a key. Hide leaves the
    // flag set for the next CheckForInterrupt.
    if (box->allowKeyPress || !fromKey) {
        box->cancelled = true;
        box->Hide();
    }
}
