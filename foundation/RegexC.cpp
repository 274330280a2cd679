/*
 * Pairs a pattern's text, held in the StringC base, with the code the engine compiles from it, and
 * runs that code against subjects. Assigning a pattern compiles it; Match and Search then pass the
 * engine's answer through Counted, which derives what operator[] and LastTooComplex read. Each
 * such call replaces the earlier results, so sub-matches must be read before the next one.
 * Changing the text through an inherited member such as += leaves the old code in force until
 * Compile runs.
 */
#include "foundation/RegexC.h"

#include "foundation/MessageReporterC.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>

namespace {

// The engine counts in int; a longer subject is seen up to INT_MAX bytes.
int EngineSize(unsigned size)
{
    // With a 32-bit int, a plain cast of 3000000000 would come out negative; here it becomes
    // 2147483647.
    return size > static_cast<unsigned>(INT_MAX) ? INT_MAX : static_cast<int>(size);
}

// A pattern the matcher could not decide within its bounds is named to the
// user once a run: the rule or find that holds it fails on such text, and
// saying so at every message would bury the user in notices.
void TellTooCostly(const StringC& pattern)
{
    // Shared by all RegexC objects for the life of the process, so two objects with the same
    // pattern text cause one notice: the second insert finds the text already there.
    static std::set<std::string> told;
    std::string text(pattern.data ? pattern.data : "", pattern.length);
    if (!told.insert(text).second)
        return;
    std::string notice = "The pattern \"" + text +
                         "\" takes too long to match against some text: it is taken as not "
                         "matching there.";
    ReportMessage(notice.c_str(), WARNING_MESSAGE);
}

}  // namespace

RegexC::RegexC()
{
    Init(64);
}

RegexC::RegexC(const char* pattern) : StringC(pattern)
{
    Init(64);
    Compile();
}

RegexC::RegexC(const StringC& pattern) : StringC(pattern)
{
    Init(64);
    Compile();
}

RegexC::RegexC(const RegexC& other)
    : StringC(other), buffer(other.buffer), matchCount(other.matchCount),
      registers(other.registers), lastTooComplex_(other.lastTooComplex_)
{
    // Until this runs, buffer still points at the other object's code and fastmap, and both
    // destructors would release the same memory.
    CopyBuffer();
}

RegexC::~RegexC()
{
    Release();
}

RegexC& RegexC::operator=(const RegexC& other)
{
    // Without this test Release would free the very code that is to be copied.
    if (this == &other)
        return *this;
    // Must come before buffer is overwritten, which holds the pointers to the old code and
    // fastmap.
    Release();
    StringC::operator=(other);
    buffer = other.buffer;
    matchCount = other.matchCount;
    registers = other.registers;
    lastTooComplex_ = other.lastTooComplex_;
    CopyBuffer();
    return *this;
}

RegexC& RegexC::operator=(const char* pattern)
{
    StringC::operator=(pattern);
    // The error text is dropped here. matchCount and the registers keep describing the last match
    // until the next Match or Search.
    Compile();
    return *this;
}

RegexC& RegexC::operator=(const StringC& pattern)
{
    StringC::operator=(pattern);
    Compile();
    return *this;
}

RegexLiteralC RegexC::Literal() const
{
    // Starts out as Unknown, which the no-literal case below leaves as it is.
    RegexLiteralC known;
    switch (vre_literal_of(buffer, &known.bytes)) {
    case VRE_WHOLE_LITERAL:
        known.kind = RegexLiteral::Whole;
        break;
    case VRE_HELD_LITERAL:
        known.kind = RegexLiteral::Held;
        break;
    case VRE_NO_LITERAL:
        break;
    }
    return known;
}

void RegexC::Init(int size)
{
    Release();
    buffer = vre_pattern_buffer();
    buffer.code = new unsigned char[size];
    buffer.allocated = size;
    matchCount = 0;
    lastTooComplex_ = false;
    for (int r = 0; r < VRE_REGISTERS; ++r)
        registers.start[r] = registers.end[r] = -1;
}

// After the record was copied from another object: own copies of its code
// and fastmap.  The translation table stays shared.
void RegexC::CopyBuffer()
{
    // The copied pointer is the other object's plan; the copy starts with none instead of sharing
    // it.
    buffer.plan = nullptr;
    const unsigned char* code = buffer.code;
    buffer.code = nullptr;
    if (code) {
        buffer.code = new unsigned char[buffer.allocated];
        // The new area has the full allocated size, because that count was copied with the record,
        // but only the used part holds code: with 64 allocated and 20 used, 20 bytes are copied.
        std::memcpy(buffer.code, code, buffer.used);
    }
    const unsigned char* fastmap = buffer.fastmap;
    buffer.fastmap = nullptr;
    if (fastmap) {
        buffer.fastmap = new unsigned char[256];
        std::memcpy(buffer.fastmap, fastmap, 256);
    }
}

void RegexC::Release()
{
    vre_free_pattern(&buffer);
    // The fastmap comes from new[] in this class, so it is deleted here; the null afterwards lets
    // Release run again without deleting it twice.
    delete[] buffer.fastmap;
    buffer.fastmap = nullptr;
}

const char* RegexC::Compile()
{
    const char* error = vre_compile_pattern(data ? data : "", EngineSize(length), &buffer);
    if (error)
        std::fprintf(stderr, "%s\n", error);
    return error;
}

int RegexC::Counted(int result)
{
    // Cleared before the early return, so after a failure operator[] has no sub-match to give.
    matchCount = 0;
    lastTooComplex_ = result == TooComplex;
    if (lastTooComplex_)
        TellTooCostly(*this);
    if (result < 0)
        return result;
    // Stops at the first unset register. With registers 0 and 1 set, 2 unset and 3 set, the count
    // is 2, and operator[] does not give sub-match 3.
    while (matchCount < VRE_REGISTERS && registers.start[matchCount] != -1)
        ++matchCount;
    return result;
}

int RegexC::Match(const StringC& subject, int position)
{
    return Counted(
        vre_match_text(&buffer, subject.data, EngineSize(subject.length), position, &registers));
}

int RegexC::Match(const CharSpanC& subject, int position)
{
    return Counted(
        vre_match_text(&buffer, subject.data, EngineSize(subject.length), position, &registers));
}

int RegexC::Match(const char* subject, int position)
{
    // The subject "abc" counts as 4 bytes here but as 3 in the Search that takes the same type. A
    // null subject counts as 0.
    const unsigned size = subject ? static_cast<unsigned>(std::strlen(subject)) + 1 : 0;
    return Counted(vre_match_text(&buffer, subject, EngineSize(size), position, &registers));
}

int RegexC::SearchBytes(const char* subject, unsigned size, int start, int range)
{
    // Made at the first search and kept for later ones; an object that is only used with Match
    // never allocates it.
    if (!buffer.fastmap)
        buffer.fastmap = new unsigned char[256];
    return Counted(vre_search_text(&buffer, subject, EngineSize(size), start, range, &registers));
}

int RegexC::Search(const StringC& subject, int start, int range)
{
    return SearchBytes(subject.data, subject.length, start, range);
}

int RegexC::Search(const char* subject, int start, int range)
{
    return SearchBytes(subject, subject ? static_cast<unsigned>(std::strlen(subject)) : 0, start,
                       range);
}

int RegexC::Search(const CharSpanC& subject, int start)
{
    // The range is what remains after start: 7 for start 3 in a span of 10. A start past the end
    // would make it negative, which means a backward search.
    return SearchBytes(subject.data, subject.length, start, EngineSize(subject.length) - start);
}

IndexRangeC RegexC::operator[](unsigned i) const
{
    // The registers hold start and end, the result start and length: 4 and 9 become {4, 5}.
    if (i < static_cast<unsigned>(matchCount))
        return IndexRangeC(registers.start[i], registers.end[i] - registers.start[i]);
    std::fprintf(stderr, "RegexC[%u]: reference out of bounds.", i);
    if (matchCount > 0)
        std::fprintf(stderr, " Valid range is 0:%d\n", matchCount - 1);
    else
        std::fprintf(stderr, " List is empty.\n");
    return IndexRangeC(0, 0);
}

const char* FindCaseless(const char* text, const char* needle)
{
    if (!text || !needle)
        return nullptr;
    if (!*needle)
        return text;
    return CharSpanC(text).Find(needle, static_cast<unsigned>(std::strlen(needle)), 0, false);
}
