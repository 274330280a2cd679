// One mailcap entry (RFC 1524): one logical line of a mailcap file, naming
// the commands that show, print, compose and edit a content type.
#ifndef QRV_CONTENT_MAILCAPC_H
#define QRV_CONTENT_MAILCAPC_H

#include "foundation/CharSpanC.h"
#include "foundation/StringC.h"

class MailcapC {
public:
    MailcapC() = default;
    // Parses a logical line (continuations already joined): fields split at
    // ";" not preceded by a backslash, the type first, the view command
    // second, then named fields and flags.  Never fails: whatever does not
    // parse is left empty, and an empty type or subtype becomes "*".
    explicit MailcapC(const CharSpanC& line);

    // The name template split around its "%s" (RFC 1524: "%s" stands for
    // the name the program chooses), so that a command that goes by a
    // file's extension gets the data under a name it knows.  False, with
    // both empty, without a usable template: none, more or fewer than one
    // "%s", or other characters than letters, digits and "+-._" beside it,
    // which keeps the name inside the directory the program chose.
    bool NameForm(StringC& before, StringC& after) const;

    // A new temporary file for the entry's commands (MakeTempFile, so made
    // exclusively with mode 0600 under a unique name): the prefix, then,
    // with a usable name template, the template's text around the unique
    // characters.  The open descriptor, or -1 with errno set.
    int MakeTempFile(const char* prefix, StringC& path) const;

    StringC typeText;     // the first field as written, trimmed
    StringC type;         // before "/", "*" when empty
    StringC subtype;      // after "/", "*" when missing or empty
    StringC viewCommand;  // the second field, enclosing quotes removed
    StringC compose;
    StringC composeTyped;
    StringC print;
    StringC edit;
    StringC test;  // a command whose exit status 0 makes the entry usable
    StringC x11Bitmap;
    StringC description;
    StringC nameTemplate;  // the form of a file name for the commands, "%s.html"
    bool needsTerminal = false;
    bool copiousOutput = false;
    bool isText = false;  // the type is "text", case ignored
};

#endif
