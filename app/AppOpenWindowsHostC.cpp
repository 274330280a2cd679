/*
 * Copies the application's untyped window lists into typed vectors for the caller, and looks up
 * the main window's shell. Without an application object the vectors are empty and the shell is
 * null.
 */
#include "app/AppOpenWindowsHostC.h"

#include "app/MailAppC.h"
#include "app/MainWinC.h"

std::vector<ReadWinC*> AppOpenWindowsHostC::ReadWindows()
{
    std::vector<ReadWinC*> windows;
    if (!mailApp)
        return windows;
    PtrListC& list = mailApp->ReadWindows();
    for (unsigned i = 0; i < list.Size(); i++)
        windows.push_back(static_cast<ReadWinC*>(*list[i]));
    return windows;
}

std::vector<SendWinC*> AppOpenWindowsHostC::SendWindows()
{
    std::vector<SendWinC*> windows;
    if (!mailApp)
        return windows;
    PtrListC& list = mailApp->SendWindows();
    for (unsigned i = 0; i < list.Size(); i++)
        windows.push_back(static_cast<SendWinC*>(*list[i]));
    return windows;
}

Widget AppOpenWindowsHostC::MainShell()
{
    return mailApp && mailApp->MainWin() ? mailApp->MainWin()->Shell() : nullptr;
}
