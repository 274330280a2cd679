// The main window's private part: the work area with its folder box and
// message list, the resources, and the callbacks of the boxes and the map.
// Before X's headers, which define names the messages use.
#include "mailstore/MsgC.h"

#include "app/MainWinP.h"

#include "app/MainMsgListHostC.h"
#include "app/MainWinC.h"
#include "app/CompareMsgItems.h"
#include "app/MainWinHostC.h"
#include "app/MsgFindWinC.h"
#include "app/MsgItemC.h"
#include "app/PipeWinC.h"
#include "app/PrintWinC.h"
#include "foundation/Trace.h"
#include "shell/FontSizes.h"
#include "shell/Resources.h"
#include "shell/XtText.h"
#include "mailstore/FolderC.h"
#include "mailstore/FolderPrefC.h"
#include "prefs/AutoFilePrefC.h"
#include "prefs/GeneralPrefC.h"
#include "prefs/SummaryPrefC.h"
#include "toolkit/FieldViewC.h"
#include "toolkit/FileChooserWinC.h"
#include "toolkit/LargeIconViewC.h"
#include "toolkit/PixmapC.h"
#include "toolkit/SmallIconViewC.h"
#include "toolkit/TBoxC.h"
#include "toolkit/VBoxC.h"
#include "toolkit/VItemC.h"
#include "windows/ReadWinC.h"

#include <Xm/Form.h>
#include <Xm/Label.h>
#include <Xm/PanedW.h>

#include <algorithm>

MainWinP::MainWinP(MainWinC* window) : pub(window)
{
    // A row deleted twice is listed once.
    lastDeleted.AllowDuplicates(false);
}

MainWinHostC& MainWinP::App() const
{
    return pub->App();
}

// The members are reset by hand because their automatic destruction would follow the reverse order
// of their declaration, not the order needed here.
MainWinP::~MainWinP()
{
    for (unsigned i = 0; i < rulePixmaps.Size(); i++)
        delete rulePixmaps[i]->value;
    // The views first: they reach into their boxes as they go.
    fieldView.reset();
    msgBox.reset();
    largeIconView.reset();
    smallIconView.reset();
    folderBox.reset();
}

// The order of the steps counts. The title exists before the folder box, which is attached below
// it, and the folder form is created before the message box, so it is the upper pane. Both boxes
// are there before the popups are built, and FitToResolution comes last because it reads the
// message list's font and the shell's size.
void MainWinP::BuildWorkArea()
{
    Arg args[4];
    XtSetArg(args[0], XmNtopAttachment, XmATTACH_FORM);
    XtSetArg(args[1], XmNbottomAttachment, XmATTACH_FORM);
    XtSetArg(args[2], XmNleftAttachment, XmATTACH_FORM);
    XtSetArg(args[3], XmNrightAttachment, XmATTACH_FORM);
    panedWin = XmCreatePanedWindow(pub->AppForm(), XtText("panedWin"), args, 4);
    // Lets the folder pane ask the paned window for a new size; the pane would otherwise refuse
    // such requests.
    XtSetArg(args[0], XmNallowResize, True);
    folderForm = XmCreateForm(panedWin, XtText("folderForm"), args, 1);
    XtSetArg(args[0], XmNtopAttachment, XmATTACH_FORM);
    XtSetArg(args[1], XmNleftAttachment, XmATTACH_FORM);
    folderTitle = XmCreateLabel(folderForm, XtText("folderTitle"), args, 2);
    BuildFolderBox();
    XtManageChild(folderTitle);
    BuildMsgBox();
    XtManageChild(folderForm);
    XtManageChild(panedWin);
    BuildFolderPopup();
    BuildMsgPopup();
    UpdateRecentMenus();
    GeneralPrefs().AddRecentFolderCallback(RecentChangedCB, this);
    pub->ShowInfoMsg();
    pub->AddHelpCallbacks();
    FitToResolution();
}

// The window's size is given for designDpi, where its columns fit: it
// grows as the message list's characters do at this resolution, as far as
// the screen allows.
void MainWinP::FitToResolution()
{
    Widget shell = pub->Shell();
    Display* display = XtDisplay(shell);
    StringC font = GetStringSubresource("VBoxC", msgVBox->ViewDA(), "font", "fixed");
    double growth = FontGrowth(display, font.data ? font.data : "fixed");
    Dimension width = 0, height = 0;
    XtVaGetValues(shell, XmNwidth, &width, XmNheight, &height, nullptr);
    // The window only grows, and a shell that has no size yet is left alone.
    if (growth <= 1 || width == 0 || height == 0)
        return;
    Screen* screen = XtScreen(shell);
    // A shell of 800 by 600 with a growth of 1.5 would be 1200 by 900; on a screen of 1024 by 768
    // it gets 1024 by 768. Width and height are capped separately, so the proportions may change.
    // The calculation is done in double, so the product is cut to the screen before it is narrowed
    // to a Dimension.
    XtVaSetValues(
        shell, XmNwidth,
        static_cast<Dimension>(std::min<double>(width * growth, WidthOfScreen(screen))), XmNheight,
        static_cast<Dimension>(std::min<double>(height * growth, HeightOfScreen(screen))), nullptr);
}

void MainWinP::BuildFolderBox()
{
    Arg args[5];
    XtSetArg(args[0], XmNtopAttachment, XmATTACH_WIDGET);
    XtSetArg(args[1], XmNtopWidget, folderTitle);
    XtSetArg(args[2], XmNleftAttachment, XmATTACH_FORM);
    XtSetArg(args[3], XmNrightAttachment, XmATTACH_FORM);
    XtSetArg(args[4], XmNbottomAttachment, XmATTACH_FORM);
    folderBox.reset(new VBoxC(folderForm, "folderBox", args, 5));
    // A box that makes no views of its own gets the two icon views here.
    if (folderBox->Views().Size() == 0) {
        // Large icons are added first and small ones second: FirstMap picks the small ones with
        // SetView(1), so the two must not change places.
        largeIconView.reset(new LargeIconViewC(folderBox.get()));
        smallIconView.reset(new SmallIconViewC(folderBox.get()));
        folderBox->AddView(largeIconView.get());
        folderBox->AddView(smallIconView.get());
    }
    folderBox->DisablePopup();
    folderBox->HideStatus();
    // The compare function is set before ResetDisplay turns sorting on or off by the folder
    // preference.
    folderBox->SetCompareFunction(CompareFolderItems);
    folderBox->ResetDisplay(FolderPrefs().SortFolders());
    folderBox->AddSelectChangeCallback(FolderSelectCB, this);
    // Folders receive messages but are not dragged themselves; the message list is set up the
    // other way round.
    folderBox->EnableDragOut(false);
    folderBox->EnableDropIn(true);
    Atom target = App().MessageAtom();
    // Without an atom for dragged messages the box's import targets are left as they were.
    if (target)
        folderBox->SetImportTargets(&target, 1);
    folderBox->AddDropCallback(DropMsgsCB, this);
}

void MainWinP::BuildMsgBox()
{
    msgBox.reset(new TBoxC(panedWin, "msgBox"));
    msgVBox = msgBox->VBox();
    msgVBox->DisablePopup();
    msgVBox->HideStatus();
    msgVBox->SetCompareFunction(CompareMsgItems);
    msgVBox->ResetDisplay(true);
    msgVBox->AddSelectChangeCallback(MsgSelectCB, this);
    msgVBox->EnableDragOut(true);
    msgVBox->EnableDropIn(false);
    msgVBox->AddDragCallback(DragMsgsCB, this);
    fieldView.reset(new FieldViewC(msgVBox));
    // The index is kept because FirstMap sets this view again once the window is mapped.
    fieldViewIndex = msgVBox->AddView(fieldView.get());
    msgVBox->SetView(fieldViewIndex);
    if (SummaryPrefs().showPixmaps)
        fieldView->ShowPixmaps();
    else
        fieldView->HidePixmaps();
}

// The resource gives the name of the picture, and def is used when it is not set. The icon colours
// go in twice, the second time swapped. They must have been read already, and the shell must have
// its window, since both are used here. The caller owns the result.
std::unique_ptr<PixmapC> MainWinP::LoadStatePixmap(const char* resource, const char* def)
{
    Widget shell = App().AppShell();
    StringC name = GetStringResource(shell, resource, def);
    Screen* screen = XtScreen(shell);
    return std::unique_ptr<PixmapC>(new PixmapC(name.data, iconForeground, iconBackground,
                                                iconBackground, iconForeground, screen,
                                                XtWindow(shell), DefaultColormapOfScreen(screen)));
}

void MainWinP::GetResources()
{
    // The texts are looked up at the message box's frame, so the work area has to be built before
    // this is called.
    Widget box = msgBox->Frame();
    systemTitleString = GetStringResource(box, "systemTitleString", "In-Box");
    folderTitleString = GetStringResource(box, "folderTitleString", "Folder: $NAME");
    msgCountString = GetStringResource(box, "msgCountString", "$COUNT messages");
    oneMsgCountString = GetStringResource(box, "oneMsgCountString", "$COUNT message");
    newMsgCountString = GetStringResource(box, "newMsgCountString", "$COUNT new/unread");
    unreadMsgCountString = GetStringResource(box, "unreadMsgCountString", "$COUNT old/unread");
    savedMsgCountString = GetStringResource(box, "savedMsgCountString", "$COUNT saved");
    delMsgCountString = GetStringResource(box, "delMsgCountString", "$COUNT marked for deletion");

    Widget shell = App().AppShell();
    Screen* screen = XtScreen(shell);
    // Read before the first LoadStatePixmap, which draws with both colours.
    iconForeground = GetPixelResource(shell, "iconForeground", BlackPixelOfScreen(screen));
    iconBackground = GetPixelResource(shell, "iconBackground", WhitePixelOfScreen(screen));
    Trace(1, "Creating icons");
    newMailPixmap = LoadStatePixmap("newMailPixmap", "flagup");
    unreadMailPixmap = LoadStatePixmap("unreadMailPixmap", "flagdown");
    readMailPixmap = LoadStatePixmap("readMailPixmap", "flagdown");
    // The picture for no mail falls back in two steps: its own resource, then noNewMailPixmap,
    // then "flagdown". Setting only noNewMailPixmap therefore changes this icon as well.
    StringC noNew = GetStringResource(shell, "noNewMailPixmap", "flagdown");
    noMailPixmap = LoadStatePixmap("noMailPixmap", noNew.data);
}

// ---- Callbacks of the boxes, the icons and the rows.

int MainWinP::CompareFolderItems(const void* a, const void* b)
{
    // The arguments point to elements of an array of item pointers, as with qsort, hence the extra
    // dereference.
    const VItemC* first = *static_cast<VItemC* const*>(a);
    const VItemC* second = *static_cast<VItemC* const*>(b);
    auto* firstFolder = static_cast<FolderC*>(first->UserData());
    auto* secondFolder = static_cast<FolderC*>(second->UserData());
    // An icon without a folder counts as not being the in-box.
    bool firstInBox = firstFolder && firstFolder->inBox;
    bool secondInBox = secondFolder && secondFolder->inBox;
    // The in-box sorts before everything else whatever its label: an in-box "mbox" comes before a
    // folder "Archive". Labels decide only when both or neither are in-boxes.
    if (firstInBox != secondInBox)
        return firstInBox ? -1 : 1;
    return first->Label().Compare(second->Label());
}

void MainWinP::FolderSelectCB(void*, void* clientData)
{
    auto* self = static_cast<MainWinP*>(clientData);
    FolderC* inBox = self->App().InBox();
    // The in-box's icon is taken out of the selection as soon as it gets in. This is done before
    // EnableButtons, so that the buttons are set for the selection that remains.
    if (inBox && inBox->icon && self->folderBox->SelectedItems().Includes(inBox->icon))
        self->folderBox->DeselectItem(inBox->icon, false);
    self->pub->EnableButtons();
}

void MainWinP::MsgOpenCB(void* row, void* priv)
{
    auto* self = static_cast<MainWinP*>(priv);
    // Turned off before the message is shown: while a selection is being walked,
    // MailAppC::MarkShown doesn't select the row of the message.
    self->pub->SetWalkSelection(false);
    MsgC* message = static_cast<MsgItemC*>(row)->Msg();
    self->App().DisplayMessage(message);
    // DisplayMessage leaves an iconified window as it is, but opening a row asks to see the
    // message, so each reading window that holds it is shown outright.
    PtrListC& readers = self->App().ReadWindows();
    for (unsigned i = 0; i < readers.Size(); i++) {
        auto* reader = static_cast<ReadWinC*>(*readers[i]);
        if (reader->Msg() == message)
            reader->Show();
    }
}

void MainWinP::MapCB(void*, void* clientData)
{
    auto* self = static_cast<MainWinP*>(clientData);
    // Waking up goes in order: the flag is cleared, the current folder is activated, mail is
    // checked, and only then is new mail filed, so that what the check has just found is filed
    // too.
    if (self->App().Asleep()) {
        self->App().SetAsleep(false);
        if (self->pub->CurFolder())
            self->pub->CurFolder()->Activate();
        self->App().CheckMailNow();
        if (AutoFilePrefs().enabled)
            self->AutoFileNewMail();
    }
    if (self->firstMap)
        self->FirstMap();
    // The menus are rebuilt only if the list of recent folders is newer than they are.
    if (GeneralPrefs().RecentFoldersTime() > self->recentMenusTime)
        self->UpdateRecentMenus();
}

void MainWinP::FirstMap()
{
    Widget pane = msgBox->Frame();
    // The pane may change its size only while the view is set, so it can settle to what the view
    // needs; afterwards its size is locked against further requests.
    XtVaSetValues(pane, XmNallowResize, True, nullptr);
    msgVBox->SetView(fieldViewIndex);
    XtVaSetValues(pane, XmNallowResize, False, nullptr);
    if (FolderPrefs().ViewType() != FOLDER_VIEW_LARGE)
        folderBox->SetView(1);
    // This has to wait for the first mapping, because ScrollToFirstUnread does nothing on a box
    // that isn't realized or has no current view.
    ScrollToFirstUnread(msgVBox);
    // The rows were all made under the settings applied now: reloading
    // their texts would measure every row again for nothing.
    pub->SetColumns(false);
    pub->UpdateTitle();
    pub->EnableButtons();
    // MapCB tests this flag, so later mappings skip the whole set-up.
    firstMap = false;
}
