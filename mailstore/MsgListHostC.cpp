/*
 * Gives every operation of the message list a body that does nothing, so the mail store can call
 * through MsgListHost() without asking whether a window exists. Pointer results are null and the
 * scroll position is 0.
 */
#include "mailstore/MsgListHostC.h"

// With null, MsgC::CreateItem leaves msgItem null, so its status updates skip the row and a later
// CreateItem asks again.
VItemC* MsgListHostC::CreateMsgItem(MsgC*)
{
    return nullptr;
}

void MsgListHostC::UpdateMsgItem(VItemC*)
{
}

void MsgListHostC::DeleteMsgItem(VItemC*)
{
}

SortMgrC* MsgListHostC::DefaultSortMgr()
{
    return nullptr;
}

void MsgListHostC::DeleteMsg(MsgC*)
{
}

void MsgListHostC::DeleteMsgs(VItemListC&)
{
}

void MsgListHostC::DeferMsgBoxRefresh(bool)
{
}

void MsgListHostC::SortMsgBox()
{
}

void MsgListHostC::AddMsgItem(VItemC*)
{
}

void MsgListHostC::ShowMsgItems(VItemListC&, VItemListC&)
{
}

void MsgListHostC::RemoveAllMsgItems()
{
}

void MsgListHostC::ScrollToMsgItem(VItemC*)
{
}

void MsgListHostC::ScrollToUnread()
{
}

int MsgListHostC::MsgBoxScrollPosition()
{
    return 0;
}

void MsgListHostC::SetMsgBoxScrollPosition(int)
{
}

// The caller's list is left as it came, not emptied.
void MsgListHostC::SelectedMsgItems(VItemListC&)
{
}

void MsgListHostC::SelectMsgItems(VItemListC&)
{
}

void MsgListHostC::StartRestoreScroll(FolderC*)
{
}

MsgC* MsgListHostC::ItemMsg(VItemC*)
{
    return nullptr;
}

VItemC* MsgListHostC::NextInThread(VItemC*)
{
    return nullptr;
}

void MsgListHostC::LinkInThread(VItemC*, VItemC*)
{
}

void MsgListHostC::LoadMsgItemFields(VItemC*)
{
}
