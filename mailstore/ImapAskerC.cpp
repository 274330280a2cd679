/*
 * Answers for a program with no user to ask: questions get No, outputs stay untouched, and a
 * subclass overrides just what it can show.
 */
#include "mailstore/ImapAskerC.h"

bool ImapAskerC::AskRetry(const StringC&)
{
    return false;
}

bool ImapAskerC::QueryLogin(const StringC&, StringC&, StringC&)
{
    return false;
}

bool ImapAskerC::AskClearLogin(const StringC&)
{
    return false;
}

bool ImapAskerC::AsksClearLoginOnLoopback()
{
    return false;
}

bool ImapAskerC::AskTrustCertificate(const StringC&, const ServerCertificateC&)
{
    return false;
}

void ImapAskerC::RescanShownFolder()
{
}
