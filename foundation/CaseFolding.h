// Letters compared without regard to case in every script: Unicode simple
// case folding (CaseFolding.txt, the mappings of status C and S), which is
// how grep -i compares in a UTF-8 locale: Ü and ü, Σ, σ and ς, ẞ and ß
// each fold to one letter; ß does not become "ss".  Only what a user types
// to find is compared so; names of the mail formats (header names,
// parameter keys, types, encodings) fold ASCII letters only, as the
// string class does.
#ifndef QRV_FOUNDATION_CASEFOLDING_H
#define QRV_FOUNDATION_CASEFOLDING_H

#include "foundation/CharSpanC.h"

#include <cstddef>
#include <vector>

// The code point code folds to; code itself when it has no other case.
unsigned SimpleCaseFold(unsigned code);

// A search of UTF-8 text for a pattern, with every letter's case ignored.
// A byte of text or pattern that does not begin a valid character stands
// for itself and matches only itself.
class CaselessFinderC {
public:
    CaselessFinderC(const char* pattern, size_t length);

    // True when the pattern occurs in the text; an empty pattern occurs
    // everywhere.
    bool In(const char* text, size_t length) const;

private:
    bool MatchesAt(const CharSpanC& text, unsigned at) const;

    // The pattern's characters, folded (see the .cpp's Unit).
    std::vector<unsigned> units;
    // Whether a byte may begin a character that folds to the pattern's
    // first one: only there is the whole pattern compared.
    bool firstBytes[256] = {};
};

#endif
