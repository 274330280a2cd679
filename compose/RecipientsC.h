// The recipients of a composition at send time: the address fields read
// into the texts of the To and Cc header lines, the list of bare addresses
// handed to the transport command, and the folders that get a copy.
#ifndef QRV_COMPOSE_RECIPIENTSC_H
#define QRV_COMPOSE_RECIPIENTSC_H

#include "compose/CompositionC.h"
#include "compose/SendHostC.h"
#include "foundation/StringC.h"
#include "foundation/StringListC.h"

class RecipientsC {
public:
    // Reads the fields: aliases expanded, folder names moved to the Fcc
    // folders, addresses to confirm confirmed.  False when the user
    // refused one or an address cannot be given to the transport command.
    bool ParseAddresses(const CompositionC& composition, SendHostC& host);
    // Moves the folder names among the items of text to the Fcc folders.
    void ExtractFolderNames(StringC& text);
    // Removes double quotes that enclose a whole item.
    static void StripQuotes(StringC& text);
    // Appends the bare addresses of text to the recipients (each once).
    // An address beginning with "-" would be taken for an option of the
    // transport command, and a word that is no mail address would reach
    // nobody: either is refused by name with an error and false.
    bool AddRecipients(const StringC& text, SendHostC& host);

    StringC toHeader;
    StringC ccHeader;
    StringC fccText;
    StringC otherText;
    StringListC fccFolders;
    StringListC recipients;
};

// Whether a bare address would reach the transport command as an option.
bool IsOptionLikeAddress(const CharSpanC& address);
// The error for such an address, ending in "Message NOT sent.".
void ReportOptionLikeAddress(const CharSpanC& address);

// The error for an item of an address field that is no mail address.
void ReportNotAnAddress(const CharSpanC& item);

// The question for an address to confirm: the dialog's message text with
// every "$ADDR" replaced by the address.
StringC ConfirmAddressText(const CharSpanC& messageString, const CharSpanC& address);

// Adds one copy of the message (the header list and the body file) to the
// folder named: "/", "./", "../" as it is, "+" or "=" in the folder
// directory, any other name under fccFolderDir when the copies go per
// user, address or date.  A missing folder is created only inside the
// folder directory or fccFolderDir.  False when no copy was added, with why
// saying what kept it out (a FIFO or device in the folder's place, a lock
// another program holds, the system's error).
bool WriteFcc(const StringListC& headers, const char* bodyFile, const StringC& folder,
              SendHostC& host, StringC& why);

// A second name for the body file that keeps it as it is now, for the
// Fcc copies: a hard link where the file system allows one, else a copy;
// the name is made exclusively either way.  False, reported, on failure.
bool KeepBodyForFcc(const char* bodyFile, StringC& keptName);

// "From: " name " <" address ">\n", the name quoted when it holds specials;
// "From: " address "\n" without a name.
StringC FromLine(const CharSpanC& fullName, const CharSpanC& address);

#endif
