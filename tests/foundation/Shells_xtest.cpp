// Shells, dialogs and main windows: the widget tree, show and hide with the
// registry, the window manager's close, the button area's sides, the
// quick-help and information lines, the busy cursor over every shell, the
// exit confirmation and the first main window's geometry.
#include "tests/support/DialogTestApp.h"

#include "toolkit/HelpC.h"
#include "toolkit/HelpResWinC.h"
#include "shell/ModalQuery.h"
#include "shell/ShellCursor.h"
#include "shell/VekDialogC.h"
#include "shell/VekMenuWinC.h"
#include "shell/WaitUntilViewable.h"

#include <X11/Shell.h>
#include <Xm/Label.h>
#include <Xm/MainW.h>
#include <Xm/MessageB.h>
#include <Xm/PushB.h>
#include <Xm/TextF.h>

#include <map>
#include <unistd.h>

// Counts the calls that reach the virtual Hide and then lets VekDialogC do the hiding. This tells
// a close that goes through the subclass from one that would go straight to the base class; hide
// callbacks are counted separately, with Count.
class CountingDialog : public VekDialogC {
public:
    CountingDialog(const char* name, int type = DIALOG_ON_SHELL)
        : VekDialogC(name, vekApp->appShell, nullptr, 0, type)
    {
    }
    void Hide() override
    {
        hides++;
        VekDialogC::Hide();
    }
    int hides = 0;
};

// A main window with the parts the cases below look at: exit button, help menu, button area, body
// and information line. AddButtonBox has to come before the push buttons, since they are created
// as children of buttonRC.
class SampleMainWin : public VekMenuWinC {
public:
    explicit SampleMainWin(const char* name = "sampleWin") : VekMenuWinC(name, vekApp->appShell)
    {
        AddExitButton();
        AddHelpMenu();
        AddButtonBox();
        for (const char* button : {"openPB", "savePB", "closePB"})
            XtManageChild(XmCreatePushButton(buttonRC, const_cast<char*>(button), nullptr, 0));
        Widget label = XmCreateLabel(appForm, const_cast<char*>("bodyLabel"), nullptr, 0);
        XtVaSetValues(label, XmNtopAttachment, XmATTACH_FORM, XmNbottomAttachment, XmATTACH_FORM,
                      XmNleftAttachment, XmATTACH_FORM, XmNrightAttachment, XmATTACH_FORM, nullptr);
        XtManageChild(label);
        ShowInfoMsg();
    }
};

// Plays the window manager's part: a WM_PROTOCOLS client message in 32-bit format, with the delete
// atom first and a time stamp second. With NoEventMask the server sends the event to the client
// that created the window, which is this program. The shell must be realized, or there is no
// window to send to.
static void SendClose(Widget shell)
{
    XClientMessageEvent close = {};
    close.type = ClientMessage;
    close.window = XtWindow(shell);
    close.message_type = XInternAtom(XtDisplay(shell), "WM_PROTOCOLS", False);
    close.format = 32;
    close.data.l[0] = static_cast<long>(vekApp->deleteWindowAtom);
    close.data.l[1] = CurrentTime;
    XSendEvent(XtDisplay(shell), XtWindow(shell), False, NoEventMask,
               reinterpret_cast<XEvent*>(&close));
    Settle();
}

// Looks a widget up by its path below the parent; the result is null when there is none.
static Widget Child(Widget parent, const char* name)
{
    return XtNameToWidget(parent, name);
}

static bool Registered(VekShellC* shell)
{
    return vekApp->shellList.Includes(shell);
}

// The data given at registration arrives as the second argument, so one function can serve several
// counters.
static void Count(void*, void* counter)
{
    ++*static_cast<int*>(counter);
}

TEST(Shells, DialogsOfBothTypesBuildTheLayoutAndShowAndHide)
{
    StartApp();
    for (int type : {DIALOG_ON_SHELL, DIALOG_IN_TEMPLATE}) {
        SCOPED_TRACE(type);
        CountingDialog dialog(type == DIALOG_ON_SHELL ? "plainWin" : "templateWin", type);
        EXPECT_STREQ(XtName(dialog.MainBoard()), "mainBoard");
        EXPECT_EQ(Child(dialog.MainBoard(), "mainWindow"), dialog.MainWindow());
        EXPECT_EQ(XtParent(dialog.AppForm()), dialog.TopForm());
        EXPECT_STREQ(XtName(dialog.AppForm()), "appForm");
        EXPECT_EQ(XtParent(dialog.MsgWin()), dialog.MainWindow());
        // The two types differ in one widget: a dialog on a shell has an application frame and no
        // dialog widget, one in a template has the reverse.
        EXPECT_EQ(dialog.AppFrame() != nullptr, type == DIALOG_ON_SHELL);
        EXPECT_EQ(dialog.Dialog() != nullptr, type == DIALOG_IN_TEMPLATE);
        EXPECT_TRUE(XtIsManaged(dialog.QuickHelp()));  // "showQuickHelp" defaults to True

        int hides = 0, maps = 0;
        dialog.AddHideCallback(Count, &hides);
        dialog.AddMapCallback(Count, &maps);
        dialog.Show();
        Settle();
        EXPECT_TRUE(dialog.IsShown());
        EXPECT_TRUE(dialog.IsMapped());
        EXPECT_FALSE(dialog.IsIconified());
        // The map callback runs once for the one Show; the count is read after Settle because the
        // mapping is reported by an event.
        EXPECT_EQ(maps, 1);
        EXPECT_TRUE(Registered(&dialog));

        // The window manager's close runs the subclass's Hide, nothing more.
        SendClose(dialog.Shell());
        // The member counts calls of the override and the local variable counts hide callbacks.
        // One each means that the close went through the virtual Hide and did not run it twice.
        EXPECT_EQ(dialog.hides, 1);
        EXPECT_EQ(hides, 1);
        EXPECT_FALSE(dialog.IsShown());
        EXPECT_FALSE(Registered(&dialog));
        EXPECT_FALSE(XtIsManaged(dialog.MainBoard()));
        // The dialog is shown again and left so, so the destructor at the end of the pass runs on
        // a registered dialog. The size check after the loop fails if it leaves its entry behind.
        dialog.Show();
        EXPECT_TRUE(Registered(&dialog));
    }
    // A shown dialog that is deleted leaves the registry.
    EXPECT_EQ(vekApp->shellList.Size(), 0u);
}

TEST(Shells, ShowOverAnotherWindowMakesTheDialogTransientForIt)
{
    StartApp();
    SampleMainWin main;
    main.Show();
    CountingDialog dialog("overWin");
    // Show is given a form inside the other window, but the dialog becomes transient for the shell
    // around that form.
    dialog.Show(main.AppForm());
    Widget transientFor = nullptr;
    XtVaGetValues(dialog.Shell(), XmNtransientFor, &transientFor, nullptr);
    EXPECT_EQ(transientFor, main.Shell());
}

TEST(Shells, ButtonAreaGoesToTheSideTheResourceNames)
{
    // An area can only lie along one of four sides, so corners and the centre are reduced:
    // NorthEast gives East, SouthWest gives West and Center gives South.
    StartApp({}, {"*eastWin.buttonGravity: NorthEast", "*westWin.buttonGravity: SouthWest",
                  "*northWin.buttonGravity: North", "*centerWin.buttonGravity: Center",
                  "*southWin.buttonGravity: South"});
    const struct {
        const char* name;
        int gravity;
    } cases[] = {{"eastWin", EastGravity},
                 {"westWin", WestGravity},
                 {"northWin", NorthGravity},
                 {"centerWin", SouthGravity},
                 {"southWin", SouthGravity}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CountingDialog dialog(c.name);
        XtVaSetValues(dialog.Shell(), XmNwidth, 300, XmNheight, 200, nullptr);
        dialog.AddButtonBox();
        Widget first = nullptr;
        dialog.AddButtonBox();  // once only
        for (const char* button : {"okPB", "cancelPB"}) {
            Widget pb = XmCreatePushButton(dialog.ButtonRC(), const_cast<char*>(button), nullptr,
                                           0);
            XtManageChild(pb);
            first = first ? first : pb;
        }
        // The getter reports the side already reduced, not the value of the resource: East for
        // eastWin, although its resource says NorthEast.
        EXPECT_EQ(dialog.ButtonGravity(), c.gravity);
        dialog.Show();
        Settle();
        // Root coordinates make the three widgets comparable although their parents may differ.
        Position bx, by, fx, fy, sx, sy;
        XtTranslateCoords(dialog.ButtonFrame(), 0, 0, &bx, &by);
        XtTranslateCoords(dialog.AppForm(), 0, 0, &fx, &fy);
        XtTranslateCoords(dialog.ButtonSep(), 0, 0, &sx, &sy);
        unsigned char orientation;
        XtVaGetValues(dialog.ButtonSep(), XmNorientation, &orientation, nullptr);
        // The separator has to lie between the buttons and the body. For East the order from left
        // to right is body, separator, buttons; for North it is buttons, separator, body from the
        // top down. The default branch takes South, and with it centerWin.
        switch (c.gravity) {
        case EastGravity:
            EXPECT_GT(bx, sx);
            EXPECT_GT(sx, fx);
            break;
        case WestGravity:
            EXPECT_LT(bx, sx);
            EXPECT_LT(sx, fx);
            break;
        case NorthGravity:
            EXPECT_LT(by, sy);
            EXPECT_LT(sy, fy);
            break;
        default:
            EXPECT_GT(by, sy);
            EXPECT_GT(sy, fy);
            break;
        }
        // The separator runs along the edge it marks: upright beside a left or right area, level
        // for one above or below.
        bool vertical = c.gravity == EastGravity || c.gravity == WestGravity;
        EXPECT_EQ(orientation, vertical ? XmVERTICAL : XmHORIZONTAL);
    }
}

TEST(Shells, MessageAreaStaysWhileEitherLineIsShown)
{
    // The resource gives labelWin a label for its information line, while fieldWin gets the
    // default text field, so the loop covers both kinds.
    StartApp({}, {"*labelWin.infoMsgIsLabel: True"});
    CountingDialog field("fieldWin");
    CountingDialog label("labelWin");
    for (CountingDialog* dialog : {&field, &label}) {
        dialog->Show();
        dialog->ShowInfoMsg();
        dialog->Message("Sending message...");
        // With quick help gone the information line is still shown, so the area must stay managed
        // and remain the main window's message window.
        dialog->HideQuickHelpLine();
        Widget messageWindow = nullptr;
        XtVaGetValues(dialog->MainWindow(), XmNmessageWindow, &messageWindow, nullptr);
        EXPECT_EQ(messageWindow, dialog->MsgWin());
        EXPECT_TRUE(XtIsManaged(dialog->MsgWin()));
        // Now neither line is left. The area is unmanaged and also taken out of XmNmessageWindow,
        // so the main window no longer refers to it.
        dialog->HideInfoMsg();
        XtVaGetValues(dialog->MainWindow(), XmNmessageWindow, &messageWindow, nullptr);
        EXPECT_EQ(messageWindow, nullptr);
        EXPECT_FALSE(XtIsManaged(dialog->MsgWin()));
    }
    ASSERT_TRUE(XmIsTextField(field.InfoMsg()));
    // The text is still there although the line is hidden. The call returns a copy, which the
    // caller releases with XtFree.
    char* text = XmTextFieldGetString(field.InfoMsg());
    EXPECT_STREQ(text, "Sending message...");
    XtFree(text);
    // Starting from True shows that the False comes from the widget.
    Boolean editable = True;
    XtVaGetValues(field.InfoMsg(), XmNeditable, &editable, nullptr);
    EXPECT_FALSE(editable);
    ASSERT_TRUE(XmIsLabel(label.InfoMsg()));
    EXPECT_EQ(ResourceText(label.InfoMsg(), XmNlabelString), "Sending message...");
    label.ClearMessage();
    // A cleared label holds one blank rather than an empty string.
    EXPECT_EQ(ResourceText(label.InfoMsg(), XmNlabelString), " ");
}

TEST(Shells, QuickHelpFollowsThePointerAndTheSwitch)
{
    StartApp({}, {"*helpWin*goPB.quickHelp: Starts the search"});
    CountingDialog dialog("helpWin");
    Widget button = XmCreatePushButton(dialog.AppForm(), const_cast<char*>("goPB"), nullptr, 0);
    XtManageChild(button);
    // Called after goPB has been created, so that the button is among the widgets that get the
    // callbacks; the check for a help callback below depends on it.
    dialog.AddHelpCallbacks();
    // Blank before the pointer brings a text, never the widget's name.
    EXPECT_EQ(ResourceText(dialog.QuickHelp(), XmNlabelString), " ");
    dialog.Show();
    Settle();
    Click(button);
    Settle();
    EXPECT_EQ(ResourceText(dialog.QuickHelp(), XmNlabelString), "Starts the search");
    EXPECT_EQ(XtHasCallbacks(button, XmNhelpCallback), XtCallbackHasSome);

    CountingDialog other("otherWin");
    other.Show();
    // The switch belongs to the application and acts on both dialogs at once, not only on the one
    // used so far.
    vekApp->ShowQuickHelp(false);
    EXPECT_FALSE(XtIsManaged(dialog.QuickHelp()));
    EXPECT_FALSE(XtIsManaged(other.QuickHelp()));
    // While the line is off a new text is dropped, not kept for later: the label still holds the
    // earlier one.
    dialog.SetQuickHelp("ignored while off");
    EXPECT_EQ(ResourceText(dialog.QuickHelp(), XmNlabelString), "Starts the search");
    vekApp->ShowQuickHelp(true);
    EXPECT_TRUE(XtIsManaged(dialog.QuickHelp()));
    EXPECT_TRUE(XtIsManaged(other.QuickHelp()));
}

// The busy cursor seen through the cursor walk: window to its cursor.
static std::map<Window, Cursor> cursors;

// A later cursor overwrites the earlier one, so the map holds the last cursor set on a window.
static void Observe(Window window, Cursor cursor)
{
    cursors[window] = cursor;
}

TEST(Shells, BusyCursorCoversEveryRegisteredShellWhileNested)
{
    StartApp();
    SetShellCursorObserver(Observe);
    SampleMainWin main;
    CountingDialog dialog("busyWin");
    // Constructed here but not shown, so it is not yet registered when the busy cursor goes on.
    CountingDialog late("lateWin");
    main.Show();
    dialog.Show();
    Cursor watch = vekApp->busyCursor;
    // A window the observer has not seen yet gets a zero entry from the lookup and so counts as
    // not busy.
    auto busy = [&](VekShellC& shell) { return cursors[shell.ShellWindow()] == watch; };

    // The count goes 1, 2, 1: the inner end leaves the outer request standing, so the watch stays
    // on both shown shells.
    vekApp->BusyCursor(true);
    vekApp->BusyCursor(true);
    vekApp->BusyCursor(false);
    EXPECT_TRUE(busy(main));
    EXPECT_TRUE(busy(dialog));
    EXPECT_EQ(vekApp->busyCount, 1);

    // A shell shown while busy gets the watch at once and keeps it; one
    // hidden while busy loses it.
    late.Show();
    EXPECT_TRUE(busy(late));
    dialog.Hide();
    EXPECT_FALSE(busy(dialog));

    // The call is made on one shell, yet it takes the watch off late as well and marks the
    // application's cursor as no longer shown.
    main.BusyCursor(false);
    EXPECT_FALSE(busy(main));
    EXPECT_FALSE(busy(late));
    EXPECT_FALSE(vekApp->busyCursorShown);
    vekApp->BusyCursor(false);
    EXPECT_EQ(vekApp->busyCount, 0);
    EXPECT_FALSE(vekApp->busyCursorShown);
    // The observer is a process-wide setting, so it is taken off before the case ends and the
    // local shells are destroyed.
    SetShellCursorObserver(nullptr);
}

// Exit callbacks that record and cancel, so the exit path can be watched.
static std::vector<bool> exitsForced;

// Setting cancel stops the exit, so the test process lives on to check the result. The vector's
// length tells how often the exit path ran, its values whether the exit was forced.
static void CancelExit(void* callData, void*)
{
    auto* record = static_cast<ExitRecordT*>(callData);
    exitsForced.push_back(record->forced);
    record->cancel = true;
}

TEST(Shells, MenuWindowCloseAsksBeforeExiting)
{
    StartApp();
    vekApp->AddExitCallback(CancelExit, nullptr);
    SampleMainWin main;
    main.Show();
    SendClose(main.Shell());
    // The close only asks: the window stays up, the dialog appears, and no exit callback has run
    // until OK is pressed.
    EXPECT_TRUE(main.IsShown());
    Widget exitWin = main.ExitWin();
    ASSERT_NE(exitWin, nullptr);
    EXPECT_STREQ(XtName(exitWin), "exitWin");
    EXPECT_TRUE(XtIsManaged(exitWin));
    EXPECT_EQ(ResourceText(exitWin, XmNmessageString), "Really exit quorvel?");
    EXPECT_FALSE(XtIsManaged(XmMessageBoxGetChild(exitWin, XmDIALOG_HELP_BUTTON)));
    EXPECT_TRUE(exitsForced.empty());

    Click(XmMessageBoxGetChild(exitWin, XmDIALOG_OK_BUTTON));
    Settle();
    // One entry, false: OK ran the exit path once and as an ordinary exit, which the callback was
    // then able to cancel.
    EXPECT_EQ(exitsForced, std::vector<bool>{false});

    // fileExitPB asks through the same dialog.
    XtCallCallbacks(main.FileExitPB(), XmNactivateCallback, nullptr);
    EXPECT_TRUE(XtIsManaged(exitWin));
}

TEST(Shells, ExitWithoutConfirmationWhenSwitchedOff)
{
    StartApp({}, {"Quorvel.confirmExit: False"});
    vekApp->AddExitCallback(CancelExit, nullptr);
    SampleMainWin main;
    main.Show();
    SendClose(main.Shell());
    // With confirmation off the dialog is not even created, and the close goes straight to the
    // exit callbacks.
    EXPECT_EQ(main.ExitWin(), nullptr);
    EXPECT_EQ(exitsForced, std::vector<bool>{false});
}

TEST(Shells, MenusWithoutHelpFiles)
{
    // The path does not exist, so there is no help to offer: the Help button stays on the menu bar
    // but is insensitive and has no pulldown behind it.
    StartApp({}, {"Quorvel.helpcardDbFiles: /nonexistent/quorvel.hlp"});
    SampleMainWin main;
    EXPECT_STREQ(XtName(main.MenuBar()), "menuBar");
    Widget subMenu = nullptr;
    XtVaGetValues(main.FileCB(), XmNsubMenuId, &subMenu, nullptr);
    EXPECT_EQ(subMenu, main.FilePD());
    EXPECT_EQ(XtParent(main.FileExitPB()), main.FilePD());
    Widget helpWidget = nullptr;
    // Motif sets the widget named by XmNmenuHelpWidget apart from the other buttons, at the end of
    // the menu bar.
    XtVaGetValues(main.MenuBar(), XmNmenuHelpWidget, &helpWidget, nullptr);
    EXPECT_EQ(helpWidget, main.HelpCB());
    EXPECT_FALSE(XtIsSensitive(main.HelpCB()));
    EXPECT_EQ(main.HelpPD(), nullptr);
}

TEST(Shells, HelpMenuWithHelpFilesAndHelpEditing)
{
    char path[] = "/tmp/shellshelpXXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    StartApp({"-editHelp"}, {std::string("Quorvel.helpcardDbFiles: ") + path});
    // The empty file only has to exist while StartApp runs; the menu built afterwards must still
    // have its items with the file gone.
    unlink(path);
    SampleMainWin main;
    ASSERT_NE(main.HelpPD(), nullptr);
    EXPECT_TRUE(XtIsSensitive(main.HelpCB()));
    for (Widget item :
         {main.HelpContextPB(), main.HelpWindowPB(), main.HelpAppPB(), main.HelpIndexPB(),
          main.HelpHelpPB(), main.HelpKeysPB(), main.HelpVerPB()}) {
        EXPECT_EQ(XtParent(item), main.HelpPD());
        EXPECT_TRUE(XtIsManaged(item)) << XtName(item);
    }
    EXPECT_TRUE(XtIsManaged(XtNameToWidget(main.HelpPD(), "helpSep1")));
    // The editing entry is looked up by name; the program was started with "-editHelp" to have it
    // in the menu.
    Widget editor = XtNameToWidget(main.HelpPD(), "helpModPB");
    ASSERT_NE(editor, nullptr);
    XtCallCallbacks(editor, XmNactivateCallback, nullptr);
    HelpResWinC* window = static_cast<HelpC*>(vekApp->Help())->HelpResWin();
    EXPECT_STREQ(XtName(window->Shell()), "helpResWin");
    EXPECT_TRUE(window->IsShown());
    // Opening the editing window must leave no busy cursor behind once the callback has returned.
    EXPECT_FALSE(vekApp->busyCursorShown);
}

TEST(Shells, GeometryOptionSizesTheFirstMainWindowOnly)
{
    StartApp({"-geometry", "600x400"});
    SampleMainWin first("firstWin");
    SampleMainWin second("secondWin");
    first.Show();
    second.Show();
    Settle();
    Dimension width = 0, height = 0;
    XtVaGetValues(first.Shell(), XmNwidth, &width, XmNheight, &height, nullptr);
    EXPECT_EQ(width, 600);
    EXPECT_EQ(height, 400);
    XtVaGetValues(second.Shell(), XmNwidth, &width, XmNheight, &height, nullptr);
    // Only a difference is checked for the second window, since its own size depends on its
    // contents and fonts.
    EXPECT_NE(width, 600);
}

TEST(Shells, WaitForAWindowThatNeverMapsEnds)
{
    StartApp();
    // A popup shell that is realized but not popped up has a window that stays unmapped, so the
    // wait cannot end by the window becoming viewable. The call has to give up by itself, or the
    // case would hang here; the map state afterwards shows that the wait did not map the window
    // either.
    Widget shell = XtVaCreatePopupShell("neverWin", transientShellWidgetClass, vekApp->appShell,
                                        XmNwidth, 10, XmNheight, 10, nullptr);
    XtRealizeWidget(shell);
    WaitUntilViewable(shell);
    XWindowAttributes attributes;
    XGetWindowAttributes(vekApp->display, XtWindow(shell), &attributes);
    EXPECT_EQ(attributes.map_state, IsUnmapped);
}
