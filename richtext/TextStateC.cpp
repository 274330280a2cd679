/*
 * Copies, compares and empties run styles, and steps their counters and letter stacks. A copy
 * starts as an empty state and is then filled by the assignment, which leaves the rules for
 * copying the owned link in one place.
 */
#include "richtext/TextStateC.h"

// The stacks start without a buffer: most styles never push a code.
TextStateC::TextStateC()
    : fontCodes(static_cast<const char*>(nullptr)), justification(static_cast<const char*>(nullptr))
{
    fontCodes.AutoShrink(false);
    justification.AutoShrink(false);
    colors.AllowDuplicates(true);
}

TextStateC::TextStateC(const TextStateC& other) : TextStateC()
{
    *this = other;
}

TextStateC& TextStateC::operator=(const TextStateC& other)
{
    if (&other == this)
        return *this;
    excerptLevel = other.excerptLevel;
    leftIndent = other.leftIndent;
    rightIndent = other.rightIndent;
    underline = other.underline;
    fontCodes = other.fontCodes;
    justification = other.justification;
    colors = other.colors;
    // Two states must not own one link object, so the text goes into a new string; reset deletes
    // the former link.
    link.reset(other.link ? new StringC(*other.link) : nullptr);
    return *this;
}

void TextStateC::Clear()
{
    excerptLevel = leftIndent = rightIndent = underline = 0;
    fontCodes.Clear();
    justification.Clear();
    colors.RemoveAll();
    link.reset();
}

bool TextStateC::operator==(const TextStateC& other) const
{
    // The loop below indexes both lists with one counter, so it needs equal sizes.
    if (colors.Size() != other.colors.Size())
        return false;
    for (unsigned i = 0; i < colors.Size(); ++i) {
        if (*colors[i] != *other.colors[i])
            return false;
    }
    // Two missing links are equal, one missing link makes a difference, and two present links are
    // compared by their text.
    if (!link != !other.link || (link && link->Compare(*other.link) != 0))
        return false;
    return excerptLevel == other.excerptLevel && leftIndent == other.leftIndent &&
           rightIndent == other.rightIndent && underline == other.underline &&
           justification.Compare(other.justification) == 0 &&
           fontCodes.Compare(other.fontCodes) == 0;
}

void TextStateC::Raise(int8_t& counter)
{
    // A step past 127 would not fit in the signed 8 bits.
    if (counter < INT8_MAX)
        ++counter;
}

void TextStateC::Lower(int8_t& counter)
{
    if (counter > 0)
        --counter;
}

char TextStateC::Last(const StringC& stack)
{
    return stack.length ? stack.data[stack.length - 1] : 0;
}

void TextStateC::Pop(StringC& stack)
{
    stack.CutTail(1);
}
