// A regular expression: the pattern text as a string, its compiled code and
// the ten sub-match registers of the last match.  The syntax is that of the
// engine in regex/; letter case matters.
#ifndef QRV_FOUNDATION_REGEXC_H
#define QRV_FOUNDATION_REGEXC_H

#include "foundation/IndexRangeC.h"
#include "foundation/StringC.h"
#include "regex/RegexEngine.h"

#include <string>

// What the engine knows of the bytes of a pattern's matches.
enum class RegexLiteral {
    Unknown,  // nothing known: the expression must be run
    Whole,    // the pattern holds no operator: every match is exactly the bytes
    Held      // every match holds the bytes somewhere
};

struct RegexLiteralC {
    RegexLiteral kind = RegexLiteral::Unknown;
    std::string bytes;
};

class RegexC : public StringC {
public:
    vre_pattern_buffer buffer;
    // Registers set by the last Match or Search, counted from register 0 up
    // to the first unset one; 0 after a failure.
    int matchCount;
    vre_registers registers;  // start[i], end[i]; -1 = unset

    // What Match and Search return besides a position or a length.
    static constexpr int NoMatch = -1;
    // A pattern with a back reference would need more failure points than
    // the matcher keeps (about a million), or more steps than one call may
    // take (a budget in proportion to the subject), to decide this subject;
    // or memory could not be had.  Any other pattern is always decided,
    // given the memory.  It says nothing
    // about whether the pattern occurs: the match fails, and the pattern is
    // named to the user once a run through ReportMessage.
    static constexpr int TooComplex = -2;

    // No pattern compiled: matches nothing until a pattern is assigned.
    RegexC();
    // Compiles pattern at once; a pattern that does not compile is reported
    // on the error stream and matches nothing.
    RegexC(const char* pattern);
    RegexC(const StringC& pattern);
    RegexC(const RegexC& other);
    ~RegexC() override;

    RegexC& operator=(const RegexC& other);
    // A new pattern, compiled at once.
    RegexC& operator=(const char* pattern);
    RegexC& operator=(const StringC& pattern);

    // A code area of size bytes, no fastmap, no match, every register unset.
    void Init(int size);
    // Compiles the pattern text.  Returns null, or the engine's error text,
    // which is also written to the error stream.
    const char* Compile();

    // Whether the compiled pattern is a literal or requires one, so a caller
    // may search for bytes where the expression would find the same.
    // Unknown for a pattern that did not compile.
    RegexLiteralC Literal() const;

    // Anchored match at exactly position: the length matched, NoMatch or
    // TooComplex.  A NUL-terminated subject is measured with its
    // terminating NUL.
    int Match(const StringC& subject, int position);
    int Match(const CharSpanC& subject, int position);
    int Match(const char* subject, int position);

    // The first matching position from start over range positions (backwards
    // for a negative range), NoMatch, or TooComplex as soon as one start
    // position is too complex to decide or the positions together take
    // more steps than one call may.
    int Search(const StringC& subject, int start, int range);
    int Search(const char* subject, int start, int range);
    // Searches from start to the end of the span.
    int Search(const CharSpanC& subject, int start);

    // Whether the last Match or Search returned TooComplex, for callers
    // that only tested for a match at the time.
    bool LastTooComplex() const { return lastTooComplex_; }

    // Sub-match i of the last match.  Past the match count it reports on the
    // error stream and gives {0, 0}.
    IndexRangeC operator[](unsigned i) const;

private:
    bool lastTooComplex_ = false;

    void CopyBuffer();
    void Release();
    int Counted(int result);
    int SearchBytes(const char* subject, unsigned size, int start, int range);
};

// The first position of text at which needle occurs with ASCII letter case
// ignored, or null; an empty needle is found at the start of text.
const char* FindCaseless(const char* text, const char* needle);

#endif
