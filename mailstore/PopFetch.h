// The in-box's fetch from a POP server: the user's POP client command
// (StoreSettingsC::PopClientCommand) run with the server's name appended;
// a command that holds "%user" or "%pass" has the login asked for
// (GetLogin) put in their place, each value as one shell word.
#ifndef QRV_MAILSTORE_POPFETCH_H
#define QRV_MAILSTORE_POPFETCH_H

// Runs the command and waits for it.  Nothing is run when the login is
// cancelled, nor, with a report, when the server's name, the user name or
// the password holds a line break.
void FetchPopMail();

#endif
