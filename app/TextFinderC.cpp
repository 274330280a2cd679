/*
 * Searches a text for a fixed pattern by choosing two pattern positions and comparing the whole
 * pattern only where both of their bytes stand. The constructor folds the pattern, fills the masks
 * and picks the positions; In then runs the block scans, which move a shared start position
 * forward, and finishes the remaining places singly. A caseless pattern with bytes beyond ASCII
 * skips all that and hands its searches to another finder.
 */
#include "app/TextFinderC.h"

#include <cstring>

#ifdef __SSE2__
#include <immintrin.h>
#endif

// Setting 0x20 turns 'A' (0x41) into 'a' (0x61), while '@' and '[' become '`' and '{', which lie
// just outside the tested range.
static bool IsAsciiLetter(char c)
{
    char lower = static_cast<char>(c | 0x20);
    return lower >= 'a' && lower <= 'z';
}

// How common a byte is in mail text, roughly: a higher figure is commoner.
// Bytes not listed (digits, punctuation, anything beyond ASCII) count as
// the rarest.
static size_t Commonness(char c)
{
    static const char rarestFirst[] = "zqjxkvbpgwyfmucdlhrsnioate ";
    // strchr also finds the terminator, which would rank a zero byte as the commonest of all, so
    // it is answered first.
    if (c == '\0')
        return 0;
    const char* at = std::strchr(rarestFirst, IsAsciiLetter(c) ? c | 0x20 : c);
    return at ? static_cast<size_t>(at - rarestFirst) + 1 : 0;
}

static bool HoldsNonAscii(const char* text, size_t length)
{
    for (size_t i = 0; i < length; ++i)
        if (static_cast<unsigned char>(text[i]) >= 0x80)
            return true;
    return false;
}

TextFinderC::TextFinderC(const char* text, size_t length, bool matters)
    : pattern(text, length), caseBits(length, '\0'), caseMatters(matters)
{
    // The masks and positions stay unset on this path, so In must ask the caseless finder before
    // it uses them.
    if (!caseMatters && HoldsNonAscii(text, length)) {
        caseless.emplace(text, length);
        return;
    }
    // Only letters get a mask: with one on '@' (0x40), the text byte '`' (0x60) would be folded
    // too and no '@' would match.
    for (size_t i = 0; i < length && !caseMatters; ++i)
        if (IsAsciiLetter(pattern[i])) {
            pattern[i] = static_cast<char>(pattern[i] | 0x20);
            caseBits[i] = 0x20;
        }
    // For "the" the figures are 25, 18 and 26, so the anchor is 'h' at position 1 and the other is
    // 't' at 0.
    for (size_t i = 1; i < length; ++i)
        if (Commonness(pattern[i]) < Commonness(pattern[anchor]))
            anchor = i;
    // Starts at a position other than the anchor when there is one; a pattern of one byte uses
    // position 0 for both.
    other = anchor == 0 && length > 1 ? 1 : 0;
    for (size_t i = 0; i < length; ++i)
        if (i != anchor && Commonness(pattern[i]) < Commonness(pattern[other]))
            other = i;
}

bool TextFinderC::AnchorsAt(const char* at) const
{
    return (at[anchor] | caseBits[anchor]) == pattern[anchor] &&
           (at[other] | caseBits[other]) == pattern[other];
}

bool TextFinderC::MatchesAt(const char* at) const
{
    if (caseMatters)
        return std::memcmp(at, pattern.data(), pattern.size()) == 0;
    for (size_t i = 0; i < pattern.size(); ++i)
        if ((at[i] | caseBits[i]) != pattern[i])
            return false;
    return true;
}

bool TextFinderC::In(const char* text, size_t length) const
{
    if (caseless)
        return caseless->In(text, length);
    if (pattern.empty())
        return true;
    // Keeps the unsigned subtraction below from wrapping. A text of 10 bytes and a pattern of 3
    // give last = 7.
    if (length < pattern.size())
        return false;
    size_t last = length - pattern.size();  // the last place the pattern may start
    size_t at = 0;
    // False means only that no match starts before at. The loop below tests the rest, at most 15
    // places after the SSE2 scan, or all of them without it.
    if (InBlocks(text, last, at))
        return true;
    for (; at <= last; ++at)
        if (AnchorsAt(text + at) && MatchesAt(text + at))
            return true;
    return false;
}

#ifdef __SSE2__
// The places from at on whose anchor bytes both stand, sixteen places at a
// time, while a whole block of them may hold the pattern; at is left at the
// first place not tested.
bool TextFinderC::InBlocks16(const char* text, size_t last, size_t& at) const
{
    const __m128i anchorBits = _mm_set1_epi8(caseBits[anchor]);
    const __m128i anchorByte = _mm_set1_epi8(pattern[anchor]);
    const __m128i otherBits = _mm_set1_epi8(caseBits[other]);
    const __m128i otherByte = _mm_set1_epi8(pattern[other]);
    // The bound also keeps the loads inside the text: the last byte read is at + 15 + anchor, at
    // most last + anchor, and anchor is less than the pattern's length.
    for (; at + 15 <= last; at += 16) {
        const auto* anchorAt = reinterpret_cast<const __m128i*>(text + at + anchor);
        const auto* otherAt = reinterpret_cast<const __m128i*>(text + at + other);
        __m128i anchors = _mm_cmpeq_epi8(_mm_or_si128(_mm_loadu_si128(anchorAt), anchorBits),
                                         anchorByte);
        __m128i others = _mm_cmpeq_epi8(_mm_or_si128(_mm_loadu_si128(otherAt), otherBits),
                                        otherByte);
        // Bit n stands for the place at + n, and hits &= hits - 1 drops the lowest one: 0b1010
        // tests place 1, then place 3.
        for (unsigned hits = _mm_movemask_epi8(_mm_and_si128(anchors, others)); hits;
             hits &= hits - 1)
            if (MatchesAt(text + at + __builtin_ctz(hits)))
                return true;
    }
    return false;
}

// The same, thirty-two places at a time, on processors that can.
__attribute__((target("avx2"))) bool TextFinderC::InBlocks32(const char* text, size_t last,
                                                             size_t& at) const
{
    const __m256i anchorBits = _mm256_set1_epi8(caseBits[anchor]);
    const __m256i anchorByte = _mm256_set1_epi8(pattern[anchor]);
    const __m256i otherBits = _mm256_set1_epi8(caseBits[other]);
    const __m256i otherByte = _mm256_set1_epi8(pattern[other]);
    for (; at + 31 <= last; at += 32) {
        const auto* anchorAt = reinterpret_cast<const __m256i*>(text + at + anchor);
        const auto* otherAt = reinterpret_cast<const __m256i*>(text + at + other);
        __m256i anchors = _mm256_cmpeq_epi8(
            _mm256_or_si256(_mm256_loadu_si256(anchorAt), anchorBits), anchorByte);
        __m256i others = _mm256_cmpeq_epi8(_mm256_or_si256(_mm256_loadu_si256(otherAt), otherBits),
                                           otherByte);
        for (unsigned hits = _mm256_movemask_epi8(_mm256_and_si256(anchors, others)); hits;
             hits &= hits - 1)
            if (MatchesAt(text + at + __builtin_ctz(hits)))
                return true;
    }
    return false;
}
#endif

bool TextFinderC::InBlocks(const char* text, size_t last, size_t& at) const
{
#ifdef __SSE2__
    // The processor is asked once. The wide scan leaves up to 31 places, and the narrow one goes
    // on from the same at.
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return (avx2 && InBlocks32(text, last, at)) || InBlocks16(text, last, at);
#else
    (void)text;
    (void)last;
    (void)at;
    return false;
#endif
}
