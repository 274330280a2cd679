// One mailcap file that could be read: its name and its entries, sorted so
// that within the file an exact type and subtype come before a "*" subtype,
// which comes before a "*" type.
#ifndef QRV_CONTENT_MAILCAPFILEC_H
#define QRV_CONTENT_MAILCAPFILEC_H

#include "content/MailcapListC.h"
#include "foundation/CharSpanC.h"
#include "foundation/StringC.h"

class MailcapFileC {
public:
    // Parses every logical line of text into an entry and sorts them.
    MailcapFileC(const StringC& name, const CharSpanC& text);
    // Deletes the entries.
    ~MailcapFileC();
    MailcapFileC(const MailcapFileC&) = delete;
    MailcapFileC& operator=(const MailcapFileC&) = delete;

    StringC name;
    MailcapListC entries;
    bool systemWide = false;  // one of the system entries of the default path
    MailcapFileC* next = nullptr;
};

// The next logical line of text from pos: a line ends at an LF that no
// backslash precedes; empty lines and comment lines ("#" first, with their
// continuations) are skipped; every backslash-LF pair is removed from the
// line taken.  Moves pos past the line; false at the end of the text.
bool ReadMailcapLine(const CharSpanC& text, unsigned& pos, StringC& line);

#endif
