// What the mail store asks of the layers above it: the main window and its
// message rows (MainWinC, MsgItemC), the composition windows (SendWinC) and
// the preference records (GeneralPrefC, FolderPrefC, HeadPrefC, ReplyPrefC).
// The mail store links none of them: the mail application installs a host
// that forwards to them once they exist.  Until then, and in headless
// programs and tests, this base class answers: window calls do nothing and
// every setting has its built-in default.
#ifndef QRV_MAILSTORE_MAILSTOREHOSTC_H
#define QRV_MAILSTORE_MAILSTOREHOSTC_H

#include "foundation/CharSpanC.h"
#include "foundation/StringC.h"

#include <sys/types.h>

class MsgC;
class MsgItemC;

class MailStoreHostC {
public:
    virtual ~MailStoreHostC() = default;

    // A new MsgItemC for the message, handed to MainWinC::InitMsgItem; null
    // when there is no main window.
    virtual MsgItemC* CreateMsgItem(MsgC* message);
    // MsgItemC::UpdateStatus and the row's (virtual) destructor.
    virtual void UpdateMsgItem(MsgItemC* item);
    virtual void DeleteMsgItem(MsgItemC* item);
    // SendWinC::ForgetMessage on every shown composition window.
    virtual void ForgetMessage(MsgC* message);

    // HeadPrefC::IsDisplayed: with the default settings only the displayed
    // headers "From Date To Cc Subject" count, case ignored.
    virtual bool IsDisplayed(const CharSpanC& key);

    // The reply preferences' texts, with their %-variables.
    virtual StringC AttributionString();    // "$from: wrote:"
    virtual StringC BeginForwardString();   // ">>>>> Forwarded message from $from:"
    virtual StringC EndForwardString();     // "<<<<< End forwarded message"

    // The folder file mode of the folder preferences (folderFileMask).
    virtual mode_t FolderFileMode();        // 0600
    // The general preferences' automountRoot, expanded.
    virtual StringC AutomountRoot();        // "/tmp_mnt"
    // The general preferences' pwFieldFirst: the login dialog's password
    // row comes first.
    virtual bool PasswordFieldFirst();      // true
};

// The installed host, or the built-in one; never null.
MailStoreHostC& MailStoreHost();
// Installs host (null restores the built-in one); returns the previous one,
// null when that was the built-in one.
MailStoreHostC* SetMailStoreHost(MailStoreHostC* host);

#endif
