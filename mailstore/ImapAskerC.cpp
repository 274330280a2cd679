#include "mailstore/ImapAskerC.h"

bool ImapAskerC::AskRetry(const StringC&) { return false; }

bool ImapAskerC::QueryLogin(const StringC&, StringC&, StringC&) { return false; }

void ImapAskerC::RescanShownFolder() {}

static ImapAskerC builtInAsker;
static ImapAskerC* installedAsker = nullptr;

ImapAskerC& ImapAsker()
{
    return installedAsker ? *installedAsker : builtInAsker;
}

ImapAskerC* SetImapAsker(ImapAskerC* asker)
{
    ImapAskerC* previous = installedAsker;
    installedAsker = asker;
    return previous;
}
