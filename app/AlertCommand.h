// The command of a new-mail alert: "%m", "%h" and "%b" stand for the names
// of temporary files holding the whole message, its header block and its
// body, and "%%" for "%".  Each file is made once however often its
// placeholder occurs, through the one temporary-file helper ("alrt."
// files, mode 0600), and its name goes into the command as one shell word.
#ifndef QRV_APP_ALERTCOMMAND_H
#define QRV_APP_ALERTCOMMAND_H

#include "foundation/StringC.h"

class MsgC;

// One run of an alert command with the files it was given; owned by the
// running command until it ends.
struct AlertRecordC {
    StringC command;
    StringC messageFile;
    StringC headerFile;
    StringC bodyFile;
};

// Fills the record's command from the rule's command text.  False when a
// file could not be made or written, or a name cannot stand where its
// placeholder is; the files made are then removed and error holds the
// reason.
bool BuildAlertCommand(MsgC* message, const StringC& text, AlertRecordC& record, StringC& error);
// Removes the files the record names and forgets their names.
void RemoveAlertFiles(AlertRecordC& record);

#endif
