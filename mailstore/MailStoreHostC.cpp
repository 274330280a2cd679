#include "mailstore/MailStoreHostC.h"

static MailStoreHostC builtInHost;
static MailStoreHostC* installedHost = nullptr;

MailStoreHostC& MailStoreHost()
{
    return installedHost ? *installedHost : builtInHost;
}

MailStoreHostC* SetMailStoreHost(MailStoreHostC* host)
{
    MailStoreHostC* previous = installedHost;
    installedHost = host;
    return previous;
}

MsgItemC* MailStoreHostC::CreateMsgItem(MsgC*)
{
    return nullptr;
}

void MailStoreHostC::UpdateMsgItem(MsgItemC*) {}

void MailStoreHostC::DeleteMsgItem(MsgItemC*) {}

void MailStoreHostC::ForgetMessage(MsgC*) {}

bool MailStoreHostC::IsDisplayed(const CharSpanC& key)
{
    static const char* const displayed[] = {"From", "Date", "To", "Cc", "Subject"};
    for (const char* name : displayed) {
        if (key.Equals(CharSpanC(name), 0, false))
            return true;
    }
    return false;
}

StringC MailStoreHostC::AttributionString()
{
    return "$from: wrote:";
}

StringC MailStoreHostC::BeginForwardString()
{
    return ">>>>> Forwarded message from $from:";
}

StringC MailStoreHostC::EndForwardString()
{
    return "<<<<< End forwarded message";
}

mode_t MailStoreHostC::FolderFileMode()
{
    return 0600;
}

StringC MailStoreHostC::AutomountRoot()
{
    return "/tmp_mnt";
}

bool MailStoreHostC::PasswordFieldFirst()
{
    return true;
}
