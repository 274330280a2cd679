// The base of the complex search's text terms: a regular expression
// (letter case matters) looked for anywhere in the text the term examines.
// The label shows the row's label text and the pattern in double quotes.
#ifndef QRV_APP_PATTERNTERMC_H
#define QRV_APP_PATTERNTERMC_H

#include "app/TextFinderC.h"
#include "foundation/RegexC.h"
#include "toolkit/ExpTermC.h"

#include <optional>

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
    bool Found(const CharSpanC& text);
    // The address's full text, or else its decoded display name.
    bool AddressMatches(AddressC* address);
    bool HeaderFound(MsgC* message);
    bool BodyFound(MsgC* message);

private:
    RegexC pattern;
    // The bytes the pattern stands for when it holds no operator: a plain
    // byte search then finds it where the expression would, and at the
    // speed of memory over a folder's bodies.
    std::optional<TextFinderC> literal;
    const char* labelName;
    const char* labelText;
};

// The label text of a term: the resource text (defaultText without one)
// with a blank after it, then what follows; set on a new label.
Widget CreateTermLabel(Widget parent, const char* name, const char* defaultText,
                       const StringC& rest, ArgList args, Cardinal count);

#endif
