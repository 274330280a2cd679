// A plain substring search for the find dialog: byte for byte, or with
// ASCII letters compared without regard to case.  Both forms jump from one
// candidate first byte to the next with memchr/memmem, so long bodies are
// scanned at memory speed rather than compared at every position.
#ifndef QRV_APP_TEXTFINDERC_H
#define QRV_APP_TEXTFINDERC_H

#include <cstddef>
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
    bool InFolded(const char* text, size_t length) const;

    std::string pattern;  // folded to lower case unless case matters
    bool caseMatters;
    char lower = 0;  // the first byte in both cases
    char upper = 0;
};

#endif
