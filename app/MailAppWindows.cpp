// The application object's pools of reading and composition windows: the
// windows are made on demand, hidden rather than destroyed when closed and
// reused before a new one is made; and the showing of a message.

// Before X's headers, which define names the messages use.
#include "mailstore/MsgC.h"

#include "app/MailAppC.h"
#include "app/MailAppPrivC.h"
#include "app/MainWinC.h"
#include "app/SaveMgrC.h"
#include "foundation/Trace.h"
#include "mailstore/FolderC.h"
#include "toolkit/VBoxC.h"
#include "toolkit/VItemC.h"
#include "toolkit/ViewC.h"
#include "windows/ReadWinC.h"
#include "windows/SendWinC.h"

namespace {

ReadWinC* ReadWinAt(PtrListC& windows, unsigned i)
{
    return static_cast<ReadWinC*>(*windows[i]);
}

SendWinC* SendWinAt(PtrListC& windows, unsigned i)
{
    return static_cast<SendWinC*>(*windows[i]);
}

// An iconified window stays so; any other is shown (again).
void ShowUnlessIconified(VekShellC* window)
{
    if (!window->IsIconified())
        window->Show();
}

}  // namespace

ReadWinC* MailAppPrivC::GetReadWin()
{
    PtrListC& pool = app->ReadWindows();
    for (unsigned i = 0; i < pool.Size(); i++) {
        ReadWinC* window = ReadWinAt(pool, i);
        if (window->IsShown() && !window->IsPinned()) {
            ShowUnlessIconified(window);
            return window;
        }
    }
    for (unsigned i = 0; i < pool.Size(); i++)
        if (!ReadWinAt(pool, i)->IsShown())
            return ReadWinAt(pool, i);
    app->BusyCursor(true);
    Trace(1, "Creating reading window");
    auto* window = new ReadWinC("readWin", app->AppShell());
    pool.Add(window);
    app->BusyCursor(false);
    return window;
}

ReadWinC* MailAppC::ReadWinShowing(MsgC* message)
{
    for (unsigned i = 0; i < readWindows.Size(); i++)
        if (ReadWinAt(readWindows, i)->Msg() == message)
            return ReadWinAt(readWindows, i);
    return nullptr;
}

// The row of the message a window gives up is no longer one being read.
void MailAppC::UnmarkShown(MsgC* old)
{
    VItemC* row = old->Item();
    if (row && old->Folder() == mainWin->CurFolder() && !mainWin->WalkSelection())
        mainWin->MsgVBox()->DeselectItem(row);
    old->ClearStatus(MSG_VIEWED);
    if (row)
        mainWin->ReadItems().Remove(row);
}

void MailAppC::MarkShown(MsgC* message)
{
    if (VItemC* row = message->Item()) {
        VBoxC* box = mainWin->MsgVBox();
        if (message->Folder() == mainWin->CurFolder() && !mainWin->WalkSelection())
            box->SelectItem(row);
        if (!mainWin->ReadItems().Includes(row))
            mainWin->ReadItems().Add(row);
        if (box->Realized() && box->CurrentView())
            box->CurrentView()->ShowItem(row);
    }
}

void MailAppC::DisplayMessage(MsgC* message, ReadWinC* given)
{
    if (!message || !mainWin)
        return;
    // A window whose body did not come whole shows the message again: the
    // body is asked for once more.
    ReadWinC* showing = given ? nullptr : ReadWinShowing(message);
    if (showing && message->IsViewed() && showing->BodyRead()) {
        ShowUnlessIconified(showing);
        return;
    }
    BusyCursor(true);
    ReadWinC* window = given ? given : showing ? showing : priv->GetReadWin();
    VBoxC* box = mainWin->MsgVBox();
    box->DeferRefresh(true);
    if (window->Msg() && window->Msg() != message)
        UnmarkShown(window->Msg());
    MarkShown(message);
    box->DeferRefresh(false);
    if (!given)
        ShowUnlessIconified(window);
    window->SetMessage(message);
    // The read mark goes to the folder only once the message was shown
    // whole.
    if (window->BodyRead())
        message->SetViewed();
    mainWin->UpdateTitle();
    mainWin->EnableButtons();
    Broadcast("");
    BusyCursor(false);
}

SendWinC* MailAppC::GetSendWin()
{
    BusyCursor(true);
    SendWinC* window = nullptr;
    for (unsigned i = 0; i < sendWindows.Size() && !window; i++) {
        SendWinC* candidate = SendWinAt(sendWindows, i);
        if (!candidate->IsComment() && candidate->IsReusable())
            window = candidate;
    }
    if (!window) {
        Trace(1, "Creating composition window");
        window = new SendWinC("sendWin", appShell);
        sendWindows.Add(window);
    }
    window->SetTo("");
    window->SetSubject("");
    window->SetCc("");
    window->SetBcc("");
    window->SetOtherHeaders("");
    window->SetBody("");
    BusyCursor(false);
    return window;
}

void MailAppC::BroadcastToWindows(const char* text)
{
    for (unsigned i = 0; i < readWindows.Size(); i++)
        if (ReadWinAt(readWindows, i)->IsShown())
            ReadWinAt(readWindows, i)->Message(text);
    for (unsigned i = 0; i < sendWindows.Size(); i++)
        if (SendWinAt(sendWindows, i)->IsShown())
            SendWinAt(sendWindows, i)->Message(text);
}

void MailAppC::HideReadWindows(FolderC* folder)
{
    for (unsigned i = 0; i < readWindows.Size(); i++) {
        ReadWinC* window = ReadWinAt(readWindows, i);
        MsgC* shown = window->Msg();
        if (window->IsShown() && shown && (!folder || shown->Folder() == folder))
            window->Hide();
    }
}

bool MailAppC::HoldsMessage(MsgC* message)
{
    for (unsigned i = 0; i < readWindows.Size(); i++)
        if (ReadWinAt(readWindows, i)->Msg() == message)
            return true;
    return saveMgr && saveMgr->HoldsMessage(message);
}

void MailAppC::ReplaceMessage(MsgC* message, MsgC* replacement)
{
    if (saveMgr)
        saveMgr->ReplaceMessage(message, replacement);
    for (unsigned i = 0; i < readWindows.Size(); i++) {
        ReadWinC* window = ReadWinAt(readWindows, i);
        if (window->Msg() != message)
            continue;
        if (replacement && displayOpen)
            DisplayMessage(replacement, window);
        else if (window->IsShown())
            window->Hide();
        // A hidden window lets its message go as it hides.
        if (window->Msg() == message)
            window->SetMessage(nullptr);
    }
}

void MailAppC::DeleteWindows()
{
    for (unsigned i = 0; i < readWindows.Size(); i++)
        delete ReadWinAt(readWindows, i);
    readWindows.RemoveAll();
    for (unsigned i = 0; i < sendWindows.Size(); i++)
        delete SendWinAt(sendWindows, i);
    sendWindows.RemoveAll();
}
