// Building a reading window's widgets: the title line, the panes, the
// window icon and the Save Recent menu.
// The message classes come before X's headers, whose macros (None, Status)
// would meet their names.
#include "mailstore/FolderPrefC.h"
#include "windows/ReadWinP.h"
#include "windows/FetchProcC.h"
#include "toolkit/FileChooserWinC.h"
#include "storedialogs/LoginWinC.h"

#include "shell/Resources.h"
#include "shell/UnicodeLabels.h"
#include "shell/VekAppC.h"
#include "shell/VekDialogC.h"
#include "shell/XtText.h"
#include "prefs/GeneralPrefC.h"
#include "prefs/ReadPrefC.h"
#include "prefs/ReplyPrefC.h"
#include "richtext/MimeRichTextC.h"
#include "toolkit/PixmapC.h"
#include "windows/LocalTextWinC.h"
#include "windows/ReadProcC.h"
#include "windows/ReadWinC.h"
#include "windows/ReadWinIcon.h"
#include "windows/SendWinC.h"

#include <Xm/Form.h>
#include <Xm/Label.h>
#include <Xm/PanedW.h>
#include <Xm/PushB.h>
#include <Xm/ToggleB.h>

#include <ctime>

// With IMAP in use beside local folders the quick-save cascade starts
// without a directory.
ReadWinP::ReadWinP(ReadWinC* win) : window(win), viewType(ReadPrefs().viewType)
{
    const GeneralPrefC& general = GeneralPrefs();
    if (!(general.usingImap && FolderPrefs().UsingLocal()))
        quickMenu.directory = general.ExpandedFolderDirectory();
    vekApp->AddExitCallback(ExitCB, this);
}

// Top-level windows go only when the program exits: the retrievals still
// running end with them, and their temporary targets go.
ReadWinP::~ReadWinP()
{
    ForgetFetchWindow(this);
    if (vekApp)
        vekApp->RemoveExitCallback(ExitCB, this);
    if (window->IsTopLevel())
        EndPendingFetches();
    KillProcesses();
    nestedWins.clear();
    textViewers.clear();
    partEditWin.reset();
    printWin.reset();
    pipeWin.reset();
    // The icons go with the body's document; they must find this part whole.
    if (bodyText)
        bodyText->Clear();
}

void ReadWinP::BuildWorkArea()
{
    Widget form = window->AppForm();
    Widget titleForm = XtVaCreateWidget("titleForm", xmFormWidgetClass, form, XmNtopAttachment,
                                        XmATTACH_FORM, XmNleftAttachment, XmATTACH_FORM,
                                        XmNrightAttachment, XmATTACH_FORM, nullptr);
    if (window->IsTopLevel())
        pushPinTB = XtVaCreateManagedWidget("pushPinTB", xmToggleButtonWidgetClass, titleForm,
                                            XmNrightAttachment, XmATTACH_FORM, XmNbottomAttachment,
                                            XmATTACH_FORM, nullptr);
    // The title takes the room the toggle leaves and cuts a long subject
    // there, rather than growing over the toggle.
    msgTitle = XtVaCreateManagedWidget(
        "msgTitle", xmLabelWidgetClass, titleForm, XmNleftAttachment, XmATTACH_FORM,
        XmNrightAttachment, pushPinTB ? XmATTACH_WIDGET : XmATTACH_FORM, XmNrightWidget, pushPinTB,
        XmNbottomAttachment, XmATTACH_FORM, XmNalignment, XmALIGNMENT_BEGINNING,
        XmNrecomputeSize, False, nullptr);
    titleFormat = GetStringResource(msgTitle, "labelString", "Message $NUM");
    noMessageString = GetStringResource(msgTitle, "noMessageString", "No messages");
    XtManageChild(titleForm);

    msgPanes = XtVaCreateWidget("msgPanes", xmPanedWindowWidgetClass, form, XmNtopAttachment,
                                XmATTACH_WIDGET, XmNtopWidget, titleForm, XmNleftAttachment,
                                XmATTACH_FORM, XmNrightAttachment, XmATTACH_FORM,
                                XmNbottomAttachment, XmATTACH_FORM, nullptr);
    const ReadPrefC& prefs = ReadPrefs();
    BuildPane(headText, "msgHeadText", prefs.headerRows);
    BuildPane(bodyText, "msgBodyText", prefs.bodyRows);
    bodyText->SetExcerptPrefix(CharSpanC(ReplyPrefs().indentPrefix));
    XtManageChild(msgPanes);
    if (window->IsTopLevel()) {
        RegisterDropSite(*headText);
        RegisterDropSite(*bodyText);
    }

    window->AddButtonBox();
    iconPixmap.reset(new PixmapC(readWinIcon, RootWindowOfScreen(XtScreen(window->Shell()))));
    if (iconPixmap->Reg())
        XtVaSetValues(window->Shell(), XmNiconPixmap, iconPixmap->Reg(), nullptr);
    BuildPartMenu();
    window->ShowInfoMsg();
    window->AddHelpCallbacks();
    window->UpdateTitle(0);
}

// The pane's rows and columns are resources under its own name, with the
// reading preferences as defaults.
void ReadWinP::BuildPane(std::unique_ptr<MimeRichTextC>& pane, const char* name, int rows)
{
    const ReadPrefC& prefs = ReadPrefs();
    Arg args[2];
    XtSetArg(args[0], XtText("rows"),
             GetNamedIntSubresource("MimeRichTextC", name, "rows", msgPanes, rows));
    XtSetArg(args[1], XtText("columns"),
             GetNamedIntSubresource("MimeRichTextC", name, "columns", msgPanes, prefs.columns));
    pane.reset(new MimeRichTextC(msgPanes, name, args, 2));
    pane->SetEditable(false);
    pane->SetTextType(RichTextType::Plain);
    pane->SetResizeWidth(!prefs.wrap);
    XtVaSetValues(pane->MainWidget(), XmNuserData, this, nullptr);
    XtManageChild(pane->MainWidget());
}

void ReadWinP::BuildRecentMenu()
{
    const StringListC& names = GeneralPrefs().RecentFolders();
    WidgetList children = nullptr;
    Cardinal count = 0;
    XtVaGetValues(fileSaveRecentPD, XmNchildren, &children, XmNnumChildren, &count, nullptr);
    std::vector<Widget> known(children, children + count);
    for (unsigned i = 0; i < names.Size(); ++i) {
        Widget button = i < known.size() ? known[i] : nullptr;
        if (!button) {
            button = XmCreatePushButton(fileSaveRecentPD, XtText("recentPB"), nullptr, 0);
            XtAddCallback(button, XmNactivateCallback, FolderButtonCB, this);
        }
        XmString label = LabelText(button, names[i]->data ? names[i]->data : "");
        XtVaSetValues(button, XmNlabelString, label, nullptr);
        XmStringFree(label);
        XtManageChild(button);
    }
    // A shorter list than before: the buttons past its end would save to
    // folders no longer on it.
    for (size_t i = names.Size(); i < known.size(); ++i)
        XtUnmanageChild(known[i]);
    window->UpdateMenus();
    recentTime = std::time(nullptr);
}
