#include "mailstore/ImapAskerC.h"

bool ImapAskerC::AskRetry(const StringC&)
{
    return false;
}

bool ImapAskerC::QueryLogin(const StringC&, StringC&, StringC&)
{
    return false;
}

void ImapAskerC::RescanShownFolder()
{
}
