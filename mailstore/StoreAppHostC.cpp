/*
 * Gives the built-in answers for running without an application host: questions return null or
 * false and notifications do nothing, except that Broadcast writes its text to stderr.
 */
#include "mailstore/StoreAppHostC.h"

#include <cstdio>

FolderC* StoreAppHostC::InBox()
{
    return nullptr;
}

void StoreAppHostC::BusyCursor(bool)
{
}

void StoreAppHostC::EditFolderPrefs(Widget)
{
}

void StoreAppHostC::Broadcast(const char* text)
{
    // Empty text means clearing the status line, so it must not print a blank one.
    if (text && *text)
        std::fprintf(stderr, "%s\n", text);
}

bool StoreAppHostC::Asleep()
{
    return false;
}

bool StoreAppHostC::Exiting()
{
    return false;
}

bool StoreAppHostC::MainWindowShown()
{
    return false;
}

bool StoreAppHostC::MainWindowMapped()
{
    return false;
}

void StoreAppHostC::MainWindowMessage(const char*)
{
}

void StoreAppHostC::UpdateTitle()
{
}

void StoreAppHostC::EnableButtons()
{
}

void StoreAppHostC::NewMail(FolderC*)
{
}

void StoreAppHostC::ForgetMessage(MsgC*)
{
}

bool StoreAppHostC::HoldsMessage(MsgC*)
{
    return false;
}

void StoreAppHostC::ReplaceMessage(MsgC*, MsgC*)
{
}

void StoreAppHostC::RestartMailTimer(bool)
{
}
