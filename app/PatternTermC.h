// The base of the complex search's text terms: a regular expression
// (letter case matters) looked for anywhere in the text the term examines.
// The label shows the row's label text and the pattern in double quotes.
#ifndef QRV_APP_PATTERNTERMC_H
#define QRV_APP_PATTERNTERMC_H

#include "foundation/RegexC.h"
#include "toolkit/ExpTermC.h"

class AddressC;
class MsgC;

class PatternTermC : public ExpTermC {
public:
    bool Matches(void* row) override;
    Widget CreateLabel(Widget parent, ArgList args, Cardinal count) override;
    ~PatternTermC() override;

    // Null when the text compiles, else the compiler's complaint.
    static const char* CheckPattern(const StringC& text);

protected:
    PatternTermC(const StringC& text, const char* labelName, const char* labelText);
    // Whether the pattern occurs in the part of the message the term
    // examines.
    virtual bool Examine(MsgC* message) = 0;
    bool Found(const StringC& text);
    // The address's full text, or else its decoded display name.
    bool AddressMatches(AddressC* address);
    bool HeaderFound(MsgC* message);
    bool BodyFound(MsgC* message);

private:
    RegexC pattern;
    const char* labelName;
    const char* labelText;
};

// The label text of a term: the resource text (defaultText without one)
// with a blank after it, then what follows; set on a new label.
Widget CreateTermLabel(Widget parent, const char* name, const char* defaultText,
                       const StringC& rest, ArgList args, Cardinal count);

#endif
