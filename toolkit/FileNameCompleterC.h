// Turns the names chosen in the file chooser into the full paths or IMAP
// names its callers get.  Typed names are completed against the shown or
// the default directory, "+" and "=" stand for the folder directory, and
// with the IMAP choice on, names get the chosen server; typed names are
// then expanded in-process (ShellExpandName: no command runs, a pattern
// may become several names, a name with blanks stays one name).  Names
// picked from the chooser's lists are names, never patterns: they go under
// the current directory as they are and are never expanded.
#ifndef QRV_TOOLKIT_FILENAMECOMPLETERC_H
#define QRV_TOOLKIT_FILENAMECOMPLETERC_H

#include "foundation/StringC.h"
#include "foundation/StringListC.h"

// What the completion depends on: the chooser's state and the settings.
struct FileNameContextC {
    bool browserShown = false;
    bool imapFieldShown = false;
    bool imapChosen = false;  // the IMAP field is shown and its toggle set
    StringC imapServerText;   // the server field, trimmed
    StringC currentDir;       // the directory (or mailbox prefix) shown
    StringC defaultDir;       // for typed names while the browser is hidden
    bool usingImap = false;   // the general preferences
    bool usingLocal = true;   // a local folder format is in use
    StringC folderDirectory;  // expanded
    StringC imapServer;       // the default server

    // The settings part from the installed store settings and folder
    // preferences.
    void ReadPreferences();
};

class FileNameCompleterC {
public:
    static constexpr const char* NoServer = "Please enter the name of an IMAP server.";

    explicit FileNameCompleterC(const FileNameContextC& context) : context(context) {}

    // Completes names in place (sorted, without duplicates afterwards);
    // picked holds the names taken from the lists.  False, with the names
    // untouched, when the IMAP choice is on and the server field is empty.
    bool Complete(StringListC& names, const StringListC& picked) const;

private:
    StringC Placed(const StringC& name, bool wasPicked) const;
    StringC UnderDirectory(const StringC& name) const;

    const FileNameContextC& context;
};

#endif
