// The message classes come before X's headers, whose macros (None, Status)
// would meet their names.
#include "mailstore/FolderC.h"
#include "mailstore/MsgC.h"
#include "windows/ReadWinC.h"

#include "foundation/Trace.h"
#include "shell/UnicodeLabels.h"
#include "prefs/ButtonBarC.h"
#include "prefs/GeneralPrefC.h"
#include "prefs/ReadButtonPrefC.h"
#include "richtext/MimeRichTextC.h"
#include "windows/LocalTextWinC.h"
#include "windows/ReadIconC.h"
#include "windows/ReadWinP.h"

#include <Xm/ToggleB.h>

#include <ctime>

namespace {

// A hidden window's menu is left as it is; Show compares the two times and builds it when the
// window next appears.
void RecentFoldersChangedCB(void*, void* window)
{
    auto* self = static_cast<ReadWinC*>(window);
    if (self->IsShown())
        self->Contents()->BuildRecentMenu();
}

// Hiding a window gives up its message. SetMessage with null runs CloseViewers when a message was
// shown, so viewers, commands and a part edit tied to it end here too.
void HiddenCB(void*, void* window)
{
    static_cast<ReadWinC*>(window)->SetMessage(nullptr);
}

}  // namespace

// The callbacks are added last: both reach into contents, which has to be built before either can
// run.
ReadWinC::ReadWinC(const char* name, Widget parent, ReadWinC* ownerWin)
    : VekMainWinC(name, parent), topLevel(ownerWin == nullptr), owner(ownerWin)
{
    contents.reset(new ReadWinP(this));
    contents->BuildMenus();
    contents->BuildWorkArea();
    buttonBar.reset(new ButtonBarC(this, menuBar, buttonRC, ReadButtonPrefs().buttonList.data));
    contents->BuildRecentMenu();
    GeneralPrefs().AddRecentFolderCallback(RecentFoldersChangedCB, this);
    AddHideCallback(HiddenCB, this);
}

// The callbacks go first, since each would use contents after it is gone. Contents is then reset
// ahead of buttonBar by hand: left to the members' own destruction, buttonBar would go first,
// being declared later.
ReadWinC::~ReadWinC()
{
    GeneralPrefs().RemoveRecentFolderCallback(RecentFoldersChangedCB, this);
    RemoveHideCallback(HiddenCB, this);
    contents.reset();
    buttonBar.reset();
}

// Catches up on changes that RecentFoldersChangedCB passed over while the window was hidden. With
// a menu built at second 100, a list changed at 100 or 101 is built again and one changed at 99 is
// not; the equal case may build once too often, but never misses a change.
void ReadWinC::Show()
{
    VekMainWinC::Show();
    // Times are in seconds: a change within the second of the last build
    // may have come after it.
    if (GeneralPrefs().RecentFoldersTime() >= contents->recentTime)
        contents->BuildRecentMenu();
}

void ReadWinC::SetPushPin()
{
    if (contents->pushPinTB)
        XmToggleButtonSetState(contents->pushPinTB, True, True);
}

void ReadWinC::ClearPushPin()
{
    if (contents->pushPinTB)
        XmToggleButtonSetState(contents->pushPinTB, False, True);
}

bool ReadWinC::IsPinned() const
{
    return contents->pushPinTB && XmToggleButtonGetState(contents->pushPinTB);
}

// Every "$NUM" first, then every "$SUB": a subject holding "$NUM" stays as
// it is.
void ReadWinC::UpdateTitle(int number)
{
    ClearMessage();
    StringC title;
    if (msg) {
        title = contents->titleFormat;
        // Stays empty in a nested window, so "$NUM" simply vanishes there. For a format "$NUM
        // $SUB", message 12 with the subject "About $NUM" gives "12 About $NUM".
        StringC num;
        if (topLevel)
            num += number;
        title.ReplaceAll(CharSpanC("$NUM"), CharSpanC(num));
        StringC subject;
        msg->GetSubject(subject);
        // A label shows a tab as a box.
        subject.ReplaceAll(CharSpanC("\t"), CharSpanC(" "));
        title.ReplaceAll(CharSpanC("$SUB"), CharSpanC(subject));
    } else {
        title = contents->noMessageString;
    }
    XmString label = LabelText(contents->msgTitle, title.data);
    // With resizing off, a long subject cannot make the form grow or shrink around the new label;
    // the policy is put back right after.
    XtVaSetValues(appForm, XmNresizePolicy, XmRESIZE_NONE, nullptr);
    XtVaSetValues(contents->msgTitle, XmNlabelString, label, nullptr);
    XtVaSetValues(appForm, XmNresizePolicy, XmRESIZE_ANY, nullptr);
    // The label widget keeps its own copy of the string, so this one is freed here.
    XmStringFree(label);
}

void ReadWinC::SetMessage(MsgC* message)
{
    BusyCursor(true);
    // The part tree first: a fault it tells of is told while the title and
    // the panes all still show the message before.
    if (message)
        message->Body();
    ClearMessage();
    contents->headText->Defer(true);
    contents->bodyText->Defer(true);
    // This must come before msg changes: CloseViewers reads Msg() to take the Viewed mark off the
    // old message. Setting the same message again fills the panes anew but leaves its viewers
    // open.
    if (message != msg)
        contents->CloseViewers();
    msg = message;
    if (msg) {
        UpdateTitle(msg->Number());
        contents->ShowHeaders();
        contents->ShowBody();
    } else {
        UpdateTitle(0);
        contents->headText->Clear();
        contents->bodyText->Clear();
    }
    contents->headText->Defer(false);
    contents->bodyText->Defer(false);
    UpdateMenus();
    // The label names the default folder for the message shown, so without a message the old label
    // stays.
    if (msg)
        contents->UpdateSaveLabel();
    BusyCursor(false);
}

bool ReadWinC::BodyRead() const
{
    return contents->bodyRead;
}

void ReadWinC::UpdateHeaders()
{
    if (msg)
        contents->ShowHeaders();
}

bool ReadWinC::Wrap() const
{
    return XmToggleButtonGetState(contents->optWrapTB);
}

int ReadWinC::BodyColumns() const
{
    return contents->bodyText->ColumnCount();
}

int ReadWinC::BodyRows() const
{
    return contents->bodyText->RowCount();
}

int ReadWinC::HeaderRows() const
{
    return contents->headText->RowCount();
}

int ReadWinC::ViewType() const
{
    return contents->viewType;
}

// The header pane takes only its row count from here and keeps its own columns; bodyColumns is for
// the body. Nested windows run this same method, so a size reaches every shown level below, while
// hidden viewers and windows are passed over.
void ReadWinC::SetSize(int headerRows, int bodyRows, int bodyColumns)
{
    BusyCursor(true);
    MimeRichTextC& head = *contents->headText;
    MimeRichTextC& body = *contents->bodyText;
    if (head.RowCount() != headerRows)
        head.SetSize(headerRows, head.ColumnCount(), shell);
    if (body.RowCount() != bodyRows || body.ColumnCount() != bodyColumns)
        body.SetSize(bodyRows, bodyColumns, shell);
    for (ReadIconC* icon : contents->Icons()) {
        if (icon->textViewer && icon->textViewer->IsShown())
            icon->textViewer->SetSize(bodyRows, bodyColumns);
        if (icon->nestedWin && icon->nestedWin->IsShown())
            icon->nestedWin->SetSize(headerRows, bodyRows, bodyColumns);
    }
    BusyCursor(false);
}

void ReadWinC::SetWrap(bool on)
{
    BusyCursor(true);
    contents->bodyText->SetResizeWidth(!on);
    // The last argument, False, changes the toggle without calling its value-changed callbacks, so
    // this does not come back as a choice by the user.
    if (topLevel)
        XmToggleButtonSetState(contents->optWrapTB, on, False);
    for (ReadIconC* icon : contents->Icons()) {
        if (icon->textViewer && icon->textViewer->IsShown())
            icon->textViewer->SetWrap(on);
        if (icon->nestedWin && icon->nestedWin->IsShown())
            icon->nestedWin->SetWrap(on);
    }
    BusyCursor(false);
}

void ReadWinC::SetViewType(int type)
{
    if (type == contents->viewType)
        return;
    // The parts are put away while their icons still stand in the pane, before ShowBody clears it
    // and lays the message out again.
    for (ReadIconC* icon : contents->Icons())
        contents->HidePart(icon);
    contents->viewType = type;
    // The four toggles act as one radio group: type 2 sets viewTB[2] and clears the other three. A
    // type outside 0 to 3 leaves the toggles alone, but is still stored and shown.
    if (type >= 0 && type <= 3)
        for (int i = 0; i < 4; ++i)
            XmToggleButtonSetState(contents->viewTB[i], i == type, False);
    contents->ShowBody();
}

void ReadWinC::UpdateQuickMenu()
{
    contents->quickMenu.Reset(GeneralPrefs().ExpandedFolderDirectory());
}
