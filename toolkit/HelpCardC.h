// One help card of a help database file: its name (the key widgets refer
// to it by), title, locator, and where its text lies in the file.  Only the
// record is kept in memory; the text is read from the file each time the
// card is shown.
#ifndef QRV_TOOLKIT_HELPCARDC_H
#define QRV_TOOLKIT_HELPCARDC_H

#include "foundation/StringC.h"

class HelpDbFileC;

class HelpCardC {
public:
    explicit HelpCardC(HelpDbFileC* dbFile) : dbFile(dbFile) {}

    HelpDbFileC* dbFile;  // the database the card belongs to; not owned
    StringC name;
    StringC title;
    StringC locator;  // carried and written back, read by nobody else
    int offset = 0;   // of the card's text (old format: its text record)
    int length = 0;   // of the text (old format: a bound of it)

    // Reads the card's text from its file into text.  False on failure,
    // with an error text in text that the help window shows as the card.
    bool GetText(StringC& text) const;
    // The text as a word-wrapping pane shows it: the lines of a paragraph
    // joined by blanks, so the pane breaks each once at its own width.  A
    // line that is empty or begins with a blank or "- " starts a new line,
    // so lists and indented text keep their shape.  The same result as
    // GetText.
    bool GetFlowedText(StringC& text) const;
};

#endif
