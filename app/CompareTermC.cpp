// Before X's headers, which define names the messages use.
#include "mailstore/MsgC.h"

#include "app/CompareTermC.h"

#include "app/MsgItemC.h"
#include "app/PatternTermC.h"

#include <cerrno>
#include <cstdlib>
#include <string>

// Compares one number taken from a message with a fixed value, and builds the label that shows the
// comparison. Matches asks the subclass's ValueOf for the message's number and passes it with op
// and value to CompareHolds. CreateLabel puts the operator text, which brings its own trailing
// blank, before ValueText. ParseNumber turns typed text into such a value beforehand.
const char* CompareOpLabel(int code)
{
    static const char* const labels[] = {"< ", "<= ", "= ", ">= ", "> ", "!= "};
    return code >= 0 && code < 6 ? labels[code] : "";
}

bool CompareHolds(int code, int64_t x, int64_t v)
{
    switch (static_cast<CompareOp>(code)) {
    case CompareOp::Less:
        return x < v;
    case CompareOp::LessEqual:
        return x <= v;
    case CompareOp::Equal:
        return x == v;
    case CompareOp::GreaterEqual:
        return x >= v;
    case CompareOp::Greater:
        return x > v;
    case CompareOp::NotEqual:
        return x != v;
    }
    return false;
}

CompareTermC::CompareTermC(int code, int64_t v, const char* name, const char* defaultText)
    : op(code), value(v), labelName(name), labelText(defaultText)
{
}

bool CompareTermC::ParseNumber(const StringC& text, int64_t& number)
{
    std::string digits(text.data ? text.data : "", text.length);
    size_t first = digits.find_first_not_of(" \t");
    size_t last = digits.find_last_not_of(" \t");
    if (first == std::string::npos)
        return false;
    digits = digits.substr(first, last - first + 1);
    // A sign with no digit after it is refused: for "-" start is 1, which is the whole length.
    size_t start = digits[0] == '+' || digits[0] == '-' ? 1 : 0;
    if (start == digits.size() ||
        digits.find_first_not_of("0123456789", start) != std::string::npos)
        return false;
    // On overflow strtoll returns a limit that is also a valid number, so only errno tells the two
    // apart, and strtoll never zeroes it.
    errno = 0;
    long long parsed = std::strtoll(digits.c_str(), nullptr, 10);
    if (errno == ERANGE)
        return false;
    number = parsed;
    return true;
}

// A message without a value fails under every operator, NotEqual included, because CompareHolds is
// then not reached.
bool CompareTermC::Matches(void* row)
{
    int64_t x = 0;
    return ValueOf(static_cast<MsgItemC*>(row)->Msg(), x) && CompareHolds(op, x, value);
}

StringC CompareTermC::ValueText() const
{
    return StringC(std::to_string(value).c_str());
}

Widget CompareTermC::CreateLabel(Widget parent, ArgList args, Cardinal count)
{
    StringC rest = CompareOpLabel(op);
    rest += ValueText();
    return CreateTermLabel(parent, labelName, labelText, rest, args, count);
}
