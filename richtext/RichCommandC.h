// One formatting command of the text/enriched and text/richtext forms, as
// the readers apply it to the current run's style: what it changes, when
// its closing form applies and whether it breaks the line.
#ifndef QRV_RICHTEXT_RICHCOMMANDC_H
#define QRV_RICHTEXT_RICHCOMMANDC_H

#include "richtext/TextStateC.h"

class RichCommandC {
public:
    enum class Kind { Unknown, Font, Size, Justify, Counter, Color, Link };

    Kind kind = Kind::Unknown;
    char letter = 0;         // the font code or justification letter
    bool paragraph = false;  // justification and excerpt break the line
    int counter = -1;        // which counter: see Counter()
    bool charset = false;    // an iso… name: letter comes from the list

    // Recognises a command name (compared without case).  A charset name
    // ("iso…", "iso-…" losing its "-") sets charset and leaves the letter
    // to the caller.  Kind Unknown: not a command.
    explicit RichCommandC(const CharSpanC& name);

    // The closing form applies only to what is open.
    bool Applies(const TextStateC& s, bool closing) const;
    void Change(TextStateC& s, bool closing) const;
    // A number above 0 that names this change (command, letter and form):
    // equal numbers change equal styles alike.
    unsigned Step(bool closing) const;

    // The charset name as looked up in the widget's list.
    StringC charsetName{static_cast<const char*>(nullptr)};

private:
    int8_t& Counter(TextStateC& s) const;
    int8_t Counter(const TextStateC& s) const;
};

#endif
