#include "foundation/CaseFolding.h"

#include "foundation/StringC.h"
#include "foundation/Utf8Text.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

// count code points from first on, every step-th one, each folding to the
// code point delta away.
struct CaseFoldingRunC {
    unsigned first;
    unsigned count;
    unsigned step;
    int delta;
};

const CaseFoldingRunC foldingRuns[] = {
#include "foundation/CaseFoldingRuns.inc"
};

// What one character of a text is compared as: its folded code point, or,
// for a byte that begins no valid character, a value past every code point
// that only the same byte has.
const unsigned invalidByteUnit = 0x110000;

unsigned Unit(const Utf8CharC& read, unsigned char byte)
{
    bool invalid = read.code == replacementChar && read.length == 1;
    return invalid ? invalidByteUnit + byte : SimpleCaseFold(read.code);
}

bool RunHolds(const CaseFoldingRunC& run, unsigned code)
{
    unsigned offset = code - run.first;
    return code >= run.first && offset % run.step == 0 && offset / run.step < run.count;
}

}  // namespace

unsigned SimpleCaseFold(unsigned code)
{
    if (code < 0x80)
        return code >= 'A' && code <= 'Z' ? code + 32 : code;
    // The last run that starts at or before code.
    const CaseFoldingRunC* after =
        std::upper_bound(std::begin(foldingRuns), std::end(foldingRuns), code,
                         [](unsigned value, const CaseFoldingRunC& run) { return value < run.first; });
    if (after == std::begin(foldingRuns) || !RunHolds(after[-1], code))
        return code;
    return static_cast<unsigned>(static_cast<int>(code) + after[-1].delta);
}

CaselessFinderC::CaselessFinderC(const char* pattern, size_t length)
{
    CharSpanC text(pattern, static_cast<unsigned>(length));
    for (unsigned at = 0; at < text.length;) {
        Utf8CharC read = DecodeUtf8(text, at);
        units.push_back(Unit(read, static_cast<unsigned char>(text.data[at])));
        at += read.length;
    }
    if (units.empty())
        return;
    // The first bytes of every character that folds as the first one does:
    // the character itself, its other cases, and the characters of the
    // table's runs that fold to it (the Kelvin sign to k).
    unsigned first = units[0];
    if (first >= invalidByteUnit) {
        firstBytes[first - invalidByteUnit] = true;
        return;
    }
    auto mark = [this](unsigned code) {
        StringC bytes;
        AppendUtf8Char(code, bytes);
        firstBytes[static_cast<unsigned char>(bytes.data[0])] = true;
    };
    mark(first);
    if (first >= 'a' && first <= 'z')
        mark(first - 32);
    for (const CaseFoldingRunC& run : foldingRuns) {
        unsigned target = run.first + run.delta;
        for (unsigned i = 0; i < run.count; ++i, target += run.step)
            if (target == first)
                mark(run.first + i * run.step);
    }
}

bool CaselessFinderC::MatchesAt(const CharSpanC& text, unsigned at) const
{
    for (unsigned unit : units) {
        if (at >= text.length)
            return false;
        Utf8CharC read = DecodeUtf8(text, at);
        if (Unit(read, static_cast<unsigned char>(text.data[at])) != unit)
            return false;
        at += read.length;
    }
    return true;
}

bool CaselessFinderC::In(const char* data, size_t length) const
{
    if (units.empty())
        return true;
    CharSpanC text(data, static_cast<unsigned>(length));
    for (unsigned at = 0; at < text.length; ++at)
        if (firstBytes[static_cast<unsigned char>(text.data[at])] && MatchesAt(text, at))
            return true;
    return false;
}
