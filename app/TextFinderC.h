// A plain substring search for the find dialog: byte for byte, or with
// letters compared without regard to case.  A pattern of ASCII bytes folds
// ASCII letters only: two of its bytes (the rarest in mail text) are looked
// for at sixteen or thirty-two places at a time, and only where both stand
// is the whole pattern compared, so long bodies are scanned at memory speed
// whatever the pattern's letters.  A pattern that holds any other character
// has every letter of the UTF-8 text folded (foundation/CaseFolding.h).
#ifndef QRV_APP_TEXTFINDERC_H
#define QRV_APP_TEXTFINDERC_H

#include "foundation/CaseFolding.h"

#include <cstddef>
#include <optional>
#include <string>

class TextFinderC {
public:
    TextFinderC(const char* pattern, size_t length, bool caseMatters);

    // True when the pattern occurs in the text; an empty pattern occurs
    // everywhere.
    bool In(const char* text, size_t length) const;
    // Whether the pattern holds no line end: a text that holds it then
    // holds it within one line's bytes.
    bool WithinLines() const { return pattern.find_first_of("\r\n") == std::string::npos; }

private:
    bool InBlocks(const char* text, size_t last, size_t& at) const;
#ifdef __SSE2__
    bool InBlocks16(const char* text, size_t last, size_t& at) const;
    bool InBlocks32(const char* text, size_t last, size_t& at) const;
#endif
    bool AnchorsAt(const char* at) const;
    bool MatchesAt(const char* at) const;

    std::string pattern;  // folded to lower case unless case matters
    // 0x20 where case does not matter and the pattern holds a letter: a
    // text byte with this bit set equals the folded pattern byte exactly
    // when it is that letter in either case.
    std::string caseBits;
    bool caseMatters;
    // Without regard to case, for a pattern beyond ASCII.
    std::optional<CaselessFinderC> caseless;
    size_t anchor = 0;  // the two positions looked for first
    size_t other = 0;
};

#endif
