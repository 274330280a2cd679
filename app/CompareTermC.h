// The base of the complex search's comparing terms: a value of the message
// (its date, number, line or byte count) compared with the term's value by
// one of six operators.  The label shows the row's label text, the
// operator and the value.
#ifndef QRV_APP_COMPARETERMC_H
#define QRV_APP_COMPARETERMC_H

#include "foundation/StringC.h"
#include "toolkit/ExpTermC.h"

#include <cstdint>

class MsgC;

// The operator codes of the option menus' buttons.
enum class CompareOp {
    Less = 0,
    LessEqual = 1,
    Equal = 2,
    GreaterEqual = 3,
    Greater = 4,
    NotEqual = 5
};

// "< ", "<= " ... for a known code, else the empty text.
const char* CompareOpLabel(int code);
// Whether x op v holds; never for an unknown code.
bool CompareHolds(int code, int64_t x, int64_t v);

class CompareTermC : public ExpTermC {
public:
    bool Matches(void* row) override;
    Widget CreateLabel(Widget parent, ArgList args, Cardinal count) override;

    // The field's text as a decimal number: leading blanks and a sign
    // allowed, digits to the end (trailing blanks allowed).  False for
    // anything else and for a number that does not fit 64 bits.
    static bool ParseNumber(const StringC& text, int64_t& number);

protected:
    CompareTermC(int op, int64_t value, const char* labelName, const char* labelText);
    // The message's value; false when it has none (the term does not hold).
    virtual bool ValueOf(MsgC* message, int64_t& x) = 0;
    // The value as the label shows it.
    virtual StringC ValueText() const;

    int op;
    int64_t value;

private:
    const char* labelName;
    const char* labelText;
};

#endif
