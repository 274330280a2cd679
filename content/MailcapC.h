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
    bool needsTerminal = false;
    bool copiousOutput = false;
    bool isText = false;  // the type is "text", case ignored
};

#endif
