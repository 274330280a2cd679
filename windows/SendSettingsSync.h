// The send settings the composition library reads (SendSettingsC), taken
// from the mail-sending, composition, signature and confirmation
// preferences, and the reader of signature files.  The composition window
// brings the installed record up to date before it sends, checks or saves,
// so a changed preference counts from the next command on.
#ifndef QRV_WINDOWS_SENDSETTINGSSYNC_H
#define QRV_WINDOWS_SENDSETTINGSSYNC_H

struct SendSettingsC;

// Fills the record from the preference records.
void FillSendSettings(SendSettingsC& settings);

// Fills the program's own record and installs it with the signature reader.
void SyncSendSettings();

#endif
