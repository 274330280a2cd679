// The settings the mail store reads from the layers above it: the mail
// application's paths and names (MailAppC), the general, confirmation,
// header-display, reply and sort preferences, and the application's
// resource database.  The folder settings themselves live in the mail
// store's own FolderPrefC.
// The application installs settings that forward to its records; until
// then, and in headless programs and tests, every setting has its built-in
// default (given after each call).
#ifndef QRV_MAILSTORE_STORESETTINGSC_H
#define QRV_MAILSTORE_STORESETTINGSC_H

#include "foundation/CharSpanC.h"
#include "foundation/Installed.h"
#include "foundation/StringC.h"

// Without X's headers, which define names the messages use.
typedef struct _XrmHashBucketRec* XrmDatabase;

class RuleDictC;

class StoreSettingsC {
public:
    virtual ~StoreSettingsC() = default;

    // HeadPrefC::IsDisplayed: with the default settings only the displayed
    // headers "From Date To Cc Subject" count, case ignored.
    virtual bool IsDisplayed(const CharSpanC& key);
    // The reply preferences' texts, with their %-variables; the forward
    // lines are text/enriched, where "<<" stands for "<".
    virtual StringC AttributionString();   // "$from: wrote:"
    virtual StringC BeginForwardString();  // ">>>>> Forwarded message from $from:"
    virtual StringC EndForwardString();    // "<<<<<<<<<< End forwarded message"
    // The general preferences' automountRoot, expanded.
    virtual StringC AutomountRoot();  // "/tmp_mnt"
    // The setgid helper that makes the in-box's lock file where the spool
    // directory is not writable by the user (dotlockProgram).
    virtual StringC DotlockProgram();  // "/usr/bin/dotlockfile"
    // The general preferences' pwFieldFirst: the login dialog's password
    // row comes first.
    virtual bool PasswordFieldFirst();  // true
    // The mail spool path: the in-box is the folder of exactly this name.
    virtual StringC MailSpoolPath();  // MAIL, else "/var/mail/" and the login name
    // The index directory (QRVIDX), empty when unset.
    virtual StringC IndexDirectory();
    virtual StringC HomeDirectory();  // HOME, "." when unset or empty
    // MailAppC::AbbreviateFolderName and ExpandFolderName: those of
    // ShellExpand.h, and defined there, since the expansion reads these
    // settings.
    virtual void AbbreviateFolderName(StringC& name);
    virtual void ExpandFolderName(StringC& name, const char* directory = nullptr);
    // The application's resource database, from which the preference
    // records read their resources; null without a display (every setting
    // has its default).
    virtual XrmDatabase ResourceDatabase();  // null
    // The general preferences' expanded folderDirectory: what "+" and "="
    // stand for.
    virtual StringC FolderDirectory();  // HOME "/Mail"
    virtual bool UsingImap();           // general preferences, False
    // The general preferences' imapServer: the server of IMAP names
    // without one.
    virtual StringC ImapServer();  // the short host name
    // The confirmation preferences' confirmFolderType.
    virtual bool ConfirmFolderType();  // True
    virtual bool UsingPop();           // general preferences, False
    // The POP server and the POP client command of the general preferences.
    virtual StringC PopServer();         // the short host name
    virtual StringC PopClientCommand();  // "popclient -3 -s -u %user -p %pass -o $MAIL"
    virtual bool ScrollToNew();          // general preferences, True
    virtual bool HideDeleted();          // general preferences, False
    virtual bool MarkNewAsUnread();      // general preferences, True
    // The sort preferences' folderSortKeys, by folder name; null: none.
    virtual RuleDictC* FolderSortKeys();
};

// The installed one, or the built-in one; never null.
inline StoreSettingsC& StoreSettings()
{
    return Installed<StoreSettingsC>::Get();
}
// Installs one (null restores the built-in one); returns the previous one,
// null when that was the built-in one.
inline StoreSettingsC* SetStoreSettings(StoreSettingsC* host)
{
    return Installed<StoreSettingsC>::Set(host);
}

#endif
