// The style of one run: paragraph counters, the stacks of font codes,
// justification letters and colours, and the x-link target.
//
// Font codes: "b" bold, "c" italic, "d" fixed, "e" smaller, "f" bigger,
// "h" to "p" character set 1 to 9, "q" a recognised URL.  Justification:
// "a" flushleft, "b" flushright, "c" flushboth, "d" center, "e" nofill; the
// last letter rules.  The counters are signed 8-bit and saturate at 127, so
// a message with very deep nesting cannot turn a width negative.
#ifndef QRV_RICHTEXT_TEXTSTATEC_H
#define QRV_RICHTEXT_TEXTSTATEC_H

#include "foundation/PixelListC.h"
#include "foundation/StringC.h"

#include <cstdint>
#include <memory>

class TextStateC {
public:
    int8_t excerptLevel = 0;
    int8_t leftIndent = 0;
    int8_t rightIndent = 0;
    int8_t underline = 0;
    StringC fontCodes;
    StringC justification;
    PixelListC colors;
    std::unique_ptr<StringC> link;

    TextStateC();
    TextStateC(const TextStateC& other);
    TextStateC& operator=(const TextStateC& other);

    // Counters 0, both stacks emptied, colours removed, link deleted.
    void Clear();

    bool operator==(const TextStateC& other) const;
    bool operator!=(const TextStateC& other) const { return !(*this == other); }

    // One more / one less; never above 127, never below 0.
    static void Raise(int8_t& counter);
    static void Lower(int8_t& counter);

    // The last letter of the stack, or 0 when it is empty.
    static char Last(const StringC& stack);
    static void Pop(StringC& stack);
    bool HasFont(char code) const { return fontCodes.Find(code) != nullptr; }
    unsigned CountFont(char code) const { return fontCodes.Count(code); }
};

#endif
