/*
 * Holds what windows and dialogs have in common: popping a shell up and down, following its map
 * state, and the button area, help hooks and message lines inside it. A derived constructor
 * creates shell, calls InstallShellHandlers, creates mainWindow and then calls BuildMessageArea;
 * the button code also needs topForm and appForm. Show registers the shell with ShellServices and
 * Hide takes it out again. Pointer and focus events reach QuickHelpHandler, which writes to the
 * quick-help line.
 */
#include "shell/VekShellC.h"

#include "shell/ButtonBox.h"
#include "shell/CreateTextField.h"
#include "shell/FitScreen.h"
#include "foundation/ProcessSwitches.h"
#include "shell/Resources.h"
#include "shell/ShellCursor.h"
#include "shell/ShellServicesC.h"
#include "shell/UnicodeLabels.h"
#include "shell/WaitUntilViewable.h"
#include "shell/XtText.h"

#include <X11/Xmu/Editres.h>
#include <Xm/DragIcon.h>
#include <Xm/DrawingA.h>
#include <Xm/Frame.h>
#include <Xm/Label.h>
#include <Xm/MainW.h>
#include <Xm/Protocols.h>
#include <Xm/RowColumn.h>
#include <Xm/Separator.h>
#include <Xm/Text.h>
#include <Xm/TextF.h>

#include <cstdio>

static bool DisplayOpen()
{
    return ShellServices().DisplayOpen();
}

// Message lines show subjects and senders.
static void SetLabelText(Widget label, const char* text)
{
    XmString string = LabelText(label, text);
    XtVaSetValues(label, XmNlabelString, string, nullptr);
    // The label keeps its own copy, so this one is released.
    XmStringFree(string);
}

VekShellC::VekShellC() : buttonGravity(SouthGravity)
{
    hideCalls.AllowDuplicates(true);
    mapCalls.AllowDuplicates(true);
    unmapCalls.AllowDuplicates(true);
}

VekShellC::~VekShellC()
{
    // Applies only to a shell that a derived destructor has not already hidden and set to null.
    // The call names this class because overrides are gone by the time a base destructor runs.
    if (shown && shell && DisplayOpen())
        VekShellC::Hide();
    shown = false;
    // A shell that goes away must never stay where the busy cursor and the
    // quick-help switch will look for it.
    ShellServices().UnregisterShell(this);
    DeleteCallbacks(hideCalls);
    DeleteCallbacks(mapCalls);
    DeleteCallbacks(unmapCalls);
}

void VekShellC::Show()
{
    if (!DisplayOpen() || !shell)
        return;
    FitShellToScreen(shell);
    // XtPopup realizes the shell if needed, so the window used on the next line exists.
    XtPopup(shell, XtGrabNone);
    // A shell that is already popped up may be iconified or covered; mapping it raised brings it
    // back.
    XMapRaised(XtDisplay(shell), XtWindow(shell));
    WaitUntilViewable(shell);
    shown = true;
    ShellServices().RegisterShell(this);
    // Comes after registration and waiting, when the shell has a window to set a cursor on.
    SettleCursor();
}

// Drops the shell's own cursor, but not while the busy cursor is shown, which would otherwise
// vanish from this one window.
void VekShellC::SettleCursor()
{
    if (!ShellServices().BusyCursorShown())
        SetShellCursor(shell, None);
}

void VekShellC::Hide()
{
    // Makes a second Hide harmless and keeps the hide callbacks from running twice.
    if (!shown || !DisplayOpen())
        return;
    // Callbacks see the shell still shown, registered and on the screen.
    CallHideCallbacks();
    ShellServices().UnregisterShell(this);
    XtPopdown(shell);
    shown = false;
}

// Goes through the virtual Hide, so closing a dialog from the window manager runs the dialog's own
// version.
void VekShellC::DoHide(Widget, XtPointer self, XtPointer)
{
    static_cast<VekShellC*>(self)->Hide();
}

// Needs shell to be set. The handlers carry this object as client data, so it has to outlive the
// shell's events.
void VekShellC::InstallShellHandlers()
{
    XtAddEventHandler(shell, StructureNotifyMask, False, MapHandler, this);
    // Lets the editres tool inspect the widget tree; its requests are client messages, which no
    // event mask selects, hence NoEventMask with True.
    XtAddEventHandler(shell, NoEventMask, True, _XEditResCheckMessages, nullptr);
    XmAddWMProtocolCallback(shell, ShellServices().DeleteWindowAtom(), DoHide, this);
}

// Creates the column for the quick-help and information lines but leaves it unmanaged, so it takes
// no room until ShowMessageArea.
void VekShellC::BuildMessageArea()
{
    Arg args[3];
    XtSetArg(args[0], XmNorientation, XmVERTICAL);
    XtSetArg(args[1], XmNpacking, XmPACK_TIGHT);
    XtSetArg(args[2], XmNnumColumns, 1);
    msgWin = XmCreateRowColumn(mainWindow, XtText("msgWin"), args, 3);
}

void VekShellC::MapHandler(Widget w, XtPointer self, XEvent* event, Boolean*)
{
    XSync(XtDisplay(w), False);
    if (!DisplayOpen())
        return;
    auto* shell = static_cast<VekShellC*>(self);
    if (event->type == MapNotify) {
        // The flag is set before the map callbacks and cleared after the unmap callbacks, so both
        // kinds run with mapped true.
        shell->mapped = true;
        shell->CallMapCallbacks();
    } else if (event->type == UnmapNotify) {
        shell->CallUnmapCallbacks();
        shell->mapped = false;
    }
}

// ---- Button area

enum SideT { SIDE_SOUTH, SIDE_NORTH, SIDE_WEST, SIDE_EAST };

// Reduces the gravities to four sides: the corners count as west or east, so NorthWestGravity
// gives SIDE_WEST, and values not listed fall to the south.
static SideT SideOf(int gravity)
{
    switch (gravity) {
    case NorthWestGravity:
    case WestGravity:
    case SouthWestGravity:
        return SIDE_WEST;
    case NorthEastGravity:
    case EastGravity:
    case SouthEastGravity:
        return SIDE_EAST;
    case NorthGravity:
        return SIDE_NORTH;
    default:
        return SIDE_SOUTH;
    }
}

// Indexed by SideT, as layouts is; the order of the three must stay the same.
static const int sideGravity[] = {SouthGravity, NorthGravity, WestGravity, EastGravity};

// Form attachments of one widget: the four sides, each to the form, to a
// neighbour or to nothing.
struct AttachmentsT {
    // The rows of layouts are filled in this order: top, bottom, left, right.
    unsigned char top, bottom, left, right;
};

static const unsigned char F = XmATTACH_FORM, W = XmATTACH_WIDGET, N = XmATTACH_NONE;

// Per side: the button area along that edge, the separator next to it and
// the content form filling the rest, attached to the separator.
static const struct {
    // In the South row the buttons hold to the form at the bottom, left and right, the separator's
    // bottom sits on the buttons, and the content runs from the form's top down to the separator.
    AttachmentsT buttons, separator, content;
    bool horizontal;
} layouts[] = {
    /* South */ {{N, F, F, F}, {N, W, F, F}, {F, W, F, F}, true},
    /* North */ {{F, N, F, F}, {W, N, F, F}, {W, F, F, F}, true},
    /* West  */ {{F, F, F, N}, {F, F, W, N}, {F, F, W, F}, false},
    /* East  */ {{F, F, N, F}, {F, F, N, W}, {F, F, F, W}, false},
};

// Sets all four sides each time and clears the neighbour of a side that is not attached to a
// widget, so nothing remains of the previous layout. For a West separator only leftWidget is set.
static void Attach(Widget w, const AttachmentsT& sides, Widget neighbour)
{
    XtVaSetValues(w, XmNtopAttachment, sides.top, XmNbottomAttachment, sides.bottom,
                  XmNleftAttachment, sides.left, XmNrightAttachment, sides.right, XmNtopWidget,
                  sides.top == W ? neighbour : nullptr, XmNbottomWidget,
                  sides.bottom == W ? neighbour : nullptr, XmNleftWidget,
                  sides.left == W ? neighbour : nullptr, XmNrightWidget,
                  sides.right == W ? neighbour : nullptr, nullptr);
}

// The widget the attachments of the button area apply to.
static Widget ButtonArea(Widget frame, Widget container)
{
    // With a frame, the form's child is the frame and not the row column inside it.
    return frame ? frame : container;
}

void VekShellC::AttachButtonArea(int side)
{
    // The side must be a SideT value, and buttonRC, buttonSep and appForm must exist.
    const auto& layout = layouts[side];
    Widget area = ButtonArea(buttonFrame, buttonRC);
    // A button box measures itself from the size it has, so the form must
    // not lay it out half re-attached: it stays out of the form meanwhile.
    bool remanage = !buttonFrame && XtIsManaged(buttonRC);
    if (remanage)
        XtUnmanageChild(buttonRC);
    // No button row attaches to a widget, so no neighbour is needed.
    Attach(area, layout.buttons, nullptr);
    unsigned char direction = layout.horizontal ? XmHORIZONTAL : XmVERTICAL;
    // A button box chooses its own length across the edge it stands on.
    if (buttonFrame)
        XtVaSetValues(buttonRC, XmNorientation, direction, XmNchildHorizontalSpacing, 0, nullptr);
    else
        XtVaSetValues(buttonRC, XmNorientation, direction, XmNresizeWidth, !layout.horizontal,
                      XmNresizeHeight, layout.horizontal, nullptr);

    unsigned char orientation;
    Dimension width, height;
    XtVaGetValues(buttonSep, XmNorientation, &orientation, XmNwidth, &width, XmNheight, &height,
                  nullptr);
    unsigned char wanted = layout.horizontal ? XmHORIZONTAL : XmVERTICAL;
    // When the direction turns, length and thickness change places: a separator 400 wide and 2
    // high becomes 2 wide and 400 high. Without the swap it would keep its old shape.
    if (orientation != wanted)
        XtVaSetValues(buttonSep, XmNorientation, wanted, XmNwidth, height, XmNheight, width,
                      nullptr);
    // The chain runs from the edge inwards: the separator leans on the button area, the content on
    // the separator.
    Attach(buttonSep, layout.separator, area);
    Attach(appForm, layout.content, buttonSep);
    if (remanage)
        XtManageChild(buttonRC);
}

// Builds the button area along the south edge first and then moves it to the configured side, so
// that one routine, AttachButtonArea, does the layout in both cases.
void VekShellC::AddButtonBox()
{
    if (buttonRC)
        return;
    int gravity = GetGravitySubresource("VekShellC", shell, "buttonGravity", "South");
    // The row column branch fills all six slots; a further argument needs a larger array.
    Arg args[6];
    Cardinal n = 0;
    // By default the buttons go into a row column centred in a frame without shadow or margins;
    // with useRowCol False they go into a button box placed directly on topForm.
    if (!GetBooleanSubresource("VekShellC", shell, "useRowCol", True)) {
        XtSetArg(args[n], XmNorientation, XmHORIZONTAL);
        n++;
        XtSetArg(args[n], XmNresizeWidth, False);
        n++;
        XtSetArg(args[n], XmNresizeHeight, True);
        n++;
        buttonRC = CreateButtonBox(topForm, "buttonRC", args, n);
    } else {
        XtSetArg(args[n], XmNshadowThickness, 0);
        n++;
        XtSetArg(args[n], XmNmarginWidth, 0);
        n++;
        XtSetArg(args[n], XmNmarginHeight, 0);
        n++;
        buttonFrame = XmCreateFrame(topForm, XtText("buttonFrame"), args, n);

        // The frame has been created with the first three entries, so the array can be filled
        // afresh.
        n = 0;
        XtSetArg(args[n], XmNorientation, XmHORIZONTAL);
        n++;
        XtSetArg(args[n], XmNchildType, XmFRAME_WORKAREA_CHILD);
        n++;
        XtSetArg(args[n], XmNchildHorizontalAlignment, XmALIGNMENT_CENTER);
        n++;
        XtSetArg(args[n], XmNchildHorizontalSpacing, 0);
        n++;
        XtSetArg(args[n], XmNchildVerticalAlignment, XmALIGNMENT_WIDGET_TOP);
        n++;
        XtSetArg(args[n], XmNentryAlignment, XmALIGNMENT_CENTER);
        n++;
        buttonRC = XmCreateRowColumn(buttonFrame, XtText("buttonRC"), args, n);
    }

    XtSetArg(args[0], XmNorientation, XmHORIZONTAL);
    buttonSep = XmCreateSeparator(topForm, XtText("buttonSep"), args, 1);

    // Records the side really laid out here, since SetButtonGravity returns early when the two
    // agree. A gravity set before the box existed gives way to the resource.
    buttonGravity = SouthGravity;
    AttachButtonArea(SIDE_SOUTH);
    XtManageChild(buttonRC);
    if (buttonFrame)
        XtManageChild(buttonFrame);
    XtManageChild(buttonSep);
    SetButtonGravity(gravity);
}

// Stores the gravity of the side, not the one passed: after NorthWestGravity the member holds
// WestGravity, and a later SouthWestGravity changes nothing. Without a button area the value is
// only remembered.
void VekShellC::SetButtonGravity(int gravity)
{
    SideT side = SideOf(gravity);
    if (sideGravity[side] == buttonGravity)
        return;
    if (buttonRC)
        AttachButtonArea(side);
    buttonGravity = sideGravity[side];
}

// ---- Help hooks

static const EventMask quickHelpEvents = EnterWindowMask | LeaveWindowMask | FocusChangeMask;

static bool IsEditableText(Widget w)
{
    if (!XmIsText(w) && !XmIsTextField(w))
        return false;
    Boolean editable = False;
    XtVaGetValues(w, XmNeditable, &editable, nullptr);
    return editable;
}

// The list points at the widget's own array: it must not be freed, and it may become stale when
// children are added or removed.
static void Children(Widget w, WidgetList* list, Cardinal* count)
{
    XtVaGetValues(w, XmNchildren, list, XmNnumChildren, count, nullptr);
}

// Hooks w, or with recurse everything below it, to the help key and the quick-help line. A second
// call on the same widget adds its callbacks again, so hook each widget once and undo it with
// RemoveHelpCallbacks.
void VekShellC::AddHelpCallbacks(Widget w, bool recurse)
{
    if (!w)
        return;
    if (XtIsComposite(w) && recurse) {
        WidgetList children;
        Cardinal count = 0;
        Children(w, &children, &count);
        // Shells among the children are separate windows and are not entered.
        for (Cardinal i = 0; i < count; i++)
            if (!XtIsShell(children[i]))
                AddHelpCallbacks(children[i], true);
        // A composite met while recursing gets no hooks of its own, except a drawing area, which
        // shows its own content and so has its own quick help.
        if (XmIsDrawingArea(w))
            XtAddEventHandler(w, quickHelpEvents, False, QuickHelpHandler, this);
        return;
    }
    // Gadgets have no window to receive events.
    if (XmIsGadget(w) || XmIsDragIconObjectClass(w))
        return;
    // Widget classes without a help callback list are passed over; an empty list is enough to
    // qualify.
    if (XtHasCallbacks(w, XmNhelpCallback) != XtCallbackNoList)
        XtAddCallback(w, XmNhelpCallback, ShowHelpCB, nullptr);
    XtAddEventHandler(w, quickHelpEvents, False, QuickHelpHandler, this);
    if (IsEditableText(w)) {
        // The client data tells TextFocusCB what to do: 1 shows the insertion cursor, null hides
        // it, so only the field with the focus shows one.
        XtAddCallback(w, XmNfocusCallback, TextFocusCB, reinterpret_cast<XtPointer>(1));
        XtAddCallback(w, XmNlosingFocusCallback, TextFocusCB, nullptr);
    }
}

void VekShellC::AddHelpCallbacks()
{
    AddHelpCallbacks(shell, true);
}

// Walks the tree just as AddHelpCallbacks does. The procedure and client data must match those
// used there, or Xt finds nothing to remove.
void VekShellC::RemoveHelpCallbacks(Widget w, bool recurse)
{
    if (!w)
        return;
    if (XtIsComposite(w) && recurse) {
        WidgetList children;
        Cardinal count = 0;
        Children(w, &children, &count);
        for (Cardinal i = 0; i < count; i++)
            if (!XtIsShell(children[i]))
                RemoveHelpCallbacks(children[i], true);
        if (XmIsDrawingArea(w))
            XtRemoveEventHandler(w, quickHelpEvents, False, QuickHelpHandler, this);
        return;
    }
    if (XmIsGadget(w) || XmIsDragIconObjectClass(w))
        return;
    if (XtHasCallbacks(w, XmNhelpCallback) != XtCallbackNoList)
        XtRemoveCallback(w, XmNhelpCallback, ShowHelpCB, nullptr);
    XtRemoveEventHandler(w, quickHelpEvents, False, QuickHelpHandler, this);
    // Tests the class and not whether the text is editable, as that may have changed since the
    // callbacks were added; removing one that is absent does no harm.
    if (XmIsText(w) || XmIsTextField(w)) {
        XtRemoveCallback(w, XmNfocusCallback, TextFocusCB, reinterpret_cast<XtPointer>(1));
        XtRemoveCallback(w, XmNlosingFocusCallback, TextFocusCB, nullptr);
    }
}

void VekShellC::QuickHelpHandler(Widget w, XtPointer self, XEvent* event, Boolean*)
{
    auto* shell = static_cast<VekShellC*>(self);
    // The handlers stay installed when quick help is off, so the switch is checked at each event.
    if (!ShellServices().QuickHelpShown() || !shell->quickHelp)
        return;
    if (event->type == EnterNotify || event->type == FocusIn) {
        // The text is a resource of the widget entered, with a blank for widgets that have none.
        StringC text = GetStringResource(w, "quickHelp", " ");
        if (DebugLevel() >= 3) {
            std::printf("Quick help for %s is %s\n", XtName(w), text.data);
            std::fflush(stdout);
        }
        shell->SetQuickHelp(text.data);
    } else if (event->type == LeaveNotify || event->type == FocusOut) {
        // Blanks the line even if another widget still has the focus; that widget's text returns
        // only with its next enter or focus event.
        shell->SetQuickHelp(" ");
    }
}

void VekShellC::TextFocusCB(Widget w, XtPointer on, XtPointer)
{
    XtVaSetValues(w, XmNcursorPositionVisible, on ? True : False, nullptr);
}

// ---- Quick-help and information lines

void VekShellC::BusyCursor(bool on)
{
    ShellServices().BusyCursor(on);
}

void VekShellC::PopupMessage(const char* text, unsigned char type)
{
    if (shell)
        ShellServices().PopupMessage(text, shell, type);
}

void VekShellC::ShowMessageArea()
{
    // HideMessageAreaUnlessUsed took the area away from the main window, so it is attached again
    // before it is managed.
    XtVaSetValues(mainWindow, XmNmessageWindow, msgWin, nullptr);
    if (!XtIsManaged(msgWin))
        XtManageChild(msgWin);
}

// The column is shared by two lines: it goes only when the other line is missing or unmanaged.
// Callers unmanage their own line first.
void VekShellC::HideMessageAreaUnlessUsed(Widget other)
{
    if (other && XtIsManaged(other))
        return;
    XtUnmanageChild(msgWin);
    XtVaSetValues(mainWindow, XmNmessageWindow, nullptr, nullptr);
}

void VekShellC::ShowQuickHelpLine()
{
    // Returns if the line is already up, or if BuildMessageArea has not run.
    if (!msgWin || (quickHelp && XtIsManaged(quickHelp)))
        return;
    ShowMessageArea();
    if (!quickHelp) {
        Arg args[3];
        XtSetArg(args[0], XmNalignment, XmALIGNMENT_BEGINNING);
        // Keeps the label from resizing with each new text, which would make the window's layout
        // jump.
        XtSetArg(args[1], XmNrecomputeSize, False);
        // Position 0 puts quick help above the information line, which asks for position 1,
        // whichever is created first.
        XtSetArg(args[2], XmNpositionIndex, 0);
        quickHelp = XmCreateLabel(msgWin, XtText("quickHelp"), args, 3);
        // Blank until the pointer brings a text: a label without one shows
        // its own widget name.
        SetLabelText(quickHelp, " ");
    }
    XtManageChild(quickHelp);
}

void VekShellC::HideQuickHelpLine()
{
    if (!msgWin)
        return;
    // The label is kept for the next ShowQuickHelpLine.
    if (quickHelp)
        XtUnmanageChild(quickHelp);
    HideMessageAreaUnlessUsed(infoMsg);
}

void VekShellC::ShowInfoMsg()
{
    if (!msgWin || (infoMsg && XtIsManaged(infoMsg)))
        return;
    ShowMessageArea();
    if (!infoMsg) {
        // Six slots are just enough for the text field branch: the position and five settings.
        Arg args[6];
        Cardinal n = 0;
        XtSetArg(args[n], XmNpositionIndex, 1);
        n++;
        // Read only when the line is first created; Message later checks the widget's class to see
        // which kind it got.
        if (GetBooleanResource(shell, "infoMsgIsLabel", False)) {
            XtSetArg(args[n], XmNalignment, XmALIGNMENT_BEGINNING);
            n++;
            XtSetArg(args[n], XmNrecomputeSize, False);
            n++;
            infoMsg = XmCreateLabel(msgWin, XtText("infoMsg"), args, n);
        } else {
            // These settings make the field look and act like a label: no border, no typing, no
            // insertion cursor, and skipped by keyboard traversal.
            XtSetArg(args[n], XmNshadowThickness, 0);
            n++;
            XtSetArg(args[n], XmNeditable, False);
            n++;
            XtSetArg(args[n], XmNcursorPositionVisible, False);
            n++;
            XtSetArg(args[n], XmNtraversalOn, False);
            n++;
            XtSetArg(args[n], XmNnavigationType, XmNONE);
            n++;
            infoMsg = CreateTextField(msgWin, "infoMsg", args, n);
        }
    }
    XtManageChild(infoMsg);
}

void VekShellC::HideInfoMsg()
{
    if (!msgWin)
        return;
    if (infoMsg)
        XtUnmanageChild(infoMsg);
    HideMessageAreaUnlessUsed(quickHelp);
}

void VekShellC::Message(const char* text)
{
    // Text sent before the first ShowInfoMsg is dropped, not kept for later.
    if (!infoMsg || !DisplayOpen())
        return;
    if (XmIsTextField(infoMsg))
        XmTextFieldSetString(infoMsg, XtText(text ? text : ""));
    else
        SetLabelText(infoMsg, text);
    // Redraws at once, so a message set during long work is visible before control returns to the
    // event loop.
    XmUpdateDisplay(infoMsg);
}

void VekShellC::ClearMessage()
{
    // Uses a space, so that the line is blank whether it is a label or a text field.
    Message(" ");
}

void VekShellC::SetQuickHelp(const char* text)
{
    // Needs a label made by ShowQuickHelpLine as well as the switch; otherwise the text is
    // dropped.
    if (!ShellServices().QuickHelpShown() || !quickHelp || !DisplayOpen())
        return;
    SetLabelText(quickHelp, text);
}

void VekShellC::ClearQuickHelp()
{
    SetQuickHelp(" ");
}
