/*
 * Turns a command name into a description of one style change, then tests and makes that change on
 * a run's state. The constructor looks the name up in a fixed table, except for charset names,
 * which it recognises by their prefix. Applies must be asked before Change, because Change pops or
 * lowers without looking at what is open.
 */
#include "richtext/RichCommandC.h"

namespace {

// A counter of -1 marks a command that steps no counter, and a letter of 0 one that adds no code.
struct CommandNameC {
    const char* name;
    unsigned length;
    RichCommandC::Kind kind;
    char letter;
    bool paragraph;
    int counter;
};

// Counters: 0 underline, 1 left indent, 2 right indent, 3 excerpt.
const CommandNameC commands[] = {
    {"bold", 4, RichCommandC::Kind::Font, 'b', false, -1},
    {"italic", 6, RichCommandC::Kind::Font, 'c', false, -1},
    {"fixed", 5, RichCommandC::Kind::Font, 'd', false, -1},
    {"smaller", 7, RichCommandC::Kind::Size, 'e', false, -1},
    {"bigger", 6, RichCommandC::Kind::Size, 'f', false, -1},
    {"flushleft", 9, RichCommandC::Kind::Justify, 'a', true, -1},
    {"flushright", 10, RichCommandC::Kind::Justify, 'b', true, -1},
    {"flushboth", 9, RichCommandC::Kind::Justify, 'c', true, -1},
    {"center", 6, RichCommandC::Kind::Justify, 'd', true, -1},
    {"nofill", 6, RichCommandC::Kind::Justify, 'e', true, -1},
    {"underline", 9, RichCommandC::Kind::Counter, 0, false, 0},
    {"indent", 6, RichCommandC::Kind::Counter, 0, false, 1},
    {"indentright", 11, RichCommandC::Kind::Counter, 0, false, 2},
    {"excerpt", 7, RichCommandC::Kind::Counter, 0, true, 3},
    {"x-color", 7, RichCommandC::Kind::Color, 0, false, -1},
    {"x-link", 6, RichCommandC::Kind::Link, 0, false, -1},
};

}  // namespace

RichCommandC::RichCommandC(const CharSpanC& name)
{
    // Tested before the table and without case: "ISO-8859-2" is kept as "iso8859-2".
    if (name.StartsWith("iso", 3, 0, false)) {
        charsetName = name;
        if (name.StartsWith("iso-", 4, 0, false))
            charsetName = StringC("iso") + name(4, name.length);
        kind = Kind::Font;
        charset = true;
        return;
    }
    for (const CommandNameC& c : commands) {
        // The lengths must agree too, so "indent" is not taken for "indentright".
        if (name.length == c.length && name.Equals(CharSpanC(c.name, c.length), 0, false)) {
            kind = c.kind;
            letter = c.letter;
            paragraph = c.paragraph;
            counter = c.counter;
            return;
        }
    }
}

// Returns a reference so that Change can step the counter in place. The default would also catch
// -1, so it is called for Kind::Counter alone.
int8_t& RichCommandC::Counter(TextStateC& s) const
{
    switch (counter) {
    case 0:
        return s.underline;
    case 1:
        return s.leftIndent;
    case 2:
        return s.rightIndent;
    default:
        return s.excerptLevel;
    }
}

int8_t RichCommandC::Counter(const TextStateC& s) const
{
    // The cast is harmless to the state, as the value is just read and copied out.
    return Counter(const_cast<TextStateC&>(s));
}

// A closing font or justification must match the last letter: with "bc" open, closing 'b' is
// refused until 'c' has gone. Colour and link ignore the closing flag, since Change can only
// remove them.
bool RichCommandC::Applies(const TextStateC& s, bool closing) const
{
    switch (kind) {
    case Kind::Font:
    case Kind::Size:
        return !closing || TextStateC::Last(s.fontCodes) == letter;
    case Kind::Justify:
        return !closing || TextStateC::Last(s.justification) == letter;
    case Kind::Counter:
        return !closing || Counter(s) > 0;
    case Kind::Color:
        return s.colors.Size() > 0;
    case Kind::Link:
        return s.link != nullptr;
    default:
        return false;
    }
}

void RichCommandC::Change(TextStateC& s, bool closing) const
{
    switch (kind) {
    case Kind::Font:
    case Kind::Size:
        if (closing)
            TextStateC::Pop(s.fontCodes);
        else
            s.fontCodes += letter;
        break;
    case Kind::Justify:
        if (closing)
            TextStateC::Pop(s.justification);
        else
            s.justification += letter;
        break;
    case Kind::Counter:
        if (closing)
            TextStateC::Lower(Counter(s));
        else
            TextStateC::Raise(Counter(s));
        break;
    case Kind::Color:
        s.colors.RemoveLast();
        break;
    case Kind::Link:
        s.link.reset();
        break;
    default:
        break;
    }
}

unsigned RichCommandC::Step(bool closing) const
{
    // The fields sit in separate bits, and the lowest bit keeps the result above 0. Adding 1 to
    // the counter turns -1 into 0. Closing bold gives 0x16203, opening underline 0x40005.
    return static_cast<unsigned>(kind) << 16 | static_cast<unsigned char>(letter) << 8 |
           static_cast<unsigned>(counter + 1) << 2 | (closing ? 2u : 0u) | 1u;
}
