#include "mailstore/MsgListHostC.h"

MsgItemC* MsgListHostC::CreateMsgItem(MsgC*)
{
    return nullptr;
}

void MsgListHostC::UpdateMsgItem(MsgItemC*) {}

void MsgListHostC::DeleteMsgItem(MsgItemC*) {}

SortMgrC* MsgListHostC::DefaultSortMgr()
{
    return nullptr;
}

void MsgListHostC::DeleteMsg(MsgC*) {}

void MsgListHostC::DeleteMsgs(MsgItemListC&) {}

void MsgListHostC::DeferMsgBoxRefresh(bool) {}

void MsgListHostC::SortMsgBox() {}

void MsgListHostC::AddMsgItem(MsgItemC*) {}

void MsgListHostC::ShowMsgItems(MsgItemListC&, MsgItemListC&) {}

void MsgListHostC::RemoveAllMsgItems() {}

void MsgListHostC::ScrollToMsgItem(MsgItemC*) {}

void MsgListHostC::ScrollToUnread() {}

int MsgListHostC::MsgBoxScrollPosition()
{
    return 0;
}

void MsgListHostC::SetMsgBoxScrollPosition(int) {}

void MsgListHostC::SelectedMsgItems(MsgItemListC&) {}

void MsgListHostC::SelectMsgItems(MsgItemListC&) {}

void MsgListHostC::StartRestoreScroll(FolderC*) {}

MsgC* MsgListHostC::ItemMsg(MsgItemC*)
{
    return nullptr;
}

MsgItemC* MsgListHostC::NextInThread(MsgItemC*)
{
    return nullptr;
}

void MsgListHostC::LinkInThread(MsgItemC*, MsgItemC*) {}

void MsgListHostC::LoadMsgItemFields(MsgItemC*) {}
