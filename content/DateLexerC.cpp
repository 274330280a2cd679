/*
 * Turns a NUL-terminated date text into tokens by moving one cursor forward, a token for each call
 * of Next. Next looks at the character under the cursor and leaves digits to Number and letters to
 * Word, which move the cursor past what they take. Words are folded to lower case and looked up in
 * tables whose values are in the units DateParserC takes: month numbers, minutes west of UTC, and
 * counts of months or seconds. At the end of the text the cursor stays on the NUL, so further
 * calls keep returning 0.
 */
#include "content/DateLexerC.h"

#include "content/DateTokens.h"
#include "content/DateParserC.h"

#include <cstring>

namespace {

// Names must be in lower case: Word folds its input before comparing, so a capital letter here
// would never match.
struct DateWordT {
    const char* name;
    int token;
    long long value;
};

// Months are found by their number, days carry nothing.
const DateWordT monthAndDayWords[] = {
    {"january", DT_MONTH, 1},  {"february", DT_MONTH, 2},  {"march", DT_MONTH, 3},
    {"april", DT_MONTH, 4},    {"may", DT_MONTH, 5},       {"june", DT_MONTH, 6},
    {"july", DT_MONTH, 7},     {"august", DT_MONTH, 8},    {"september", DT_MONTH, 9},
    {"october", DT_MONTH, 10}, {"november", DT_MONTH, 11}, {"december", DT_MONTH, 12},
    {"sunday", DT_DAY, 0},     {"monday", DT_DAY, 0},      {"tuesday", DT_DAY, 0},
    {"wednesday", DT_DAY, 0},  {"thursday", DT_DAY, 0},    {"friday", DT_DAY, 0},
    {"saturday", DT_DAY, 0},
};

// Years and months are counted in months, since their length in seconds varies and DateParserC
// moves them by calendar; the other units are fixed numbers of seconds. Plurals need no entry, as
// Word retries without a final "s".
const DateWordT unitWords[] = {
    {"year", DT_MONTH_UNIT, 12},      {"month", DT_MONTH_UNIT, 1},
    {"week", DT_SECOND_UNIT, 604800}, {"day", DT_SECOND_UNIT, 86400},
    {"hour", DT_SECOND_UNIT, 3600},   {"minute", DT_SECOND_UNIT, 60},
    {"min", DT_SECOND_UNIT, 60},      {"second", DT_SECOND_UNIT, 1},
    {"sec", DT_SECOND_UNIT, 1},
};

// Offsets in minutes west of UTC; a daylight zone carries the offset of its
// standard time.
const DateWordT zoneWords[] = {
    {"gmt", DT_ZONE, 0},        {"ut", DT_ZONE, 0},         {"utc", DT_ZONE, 0},
    {"cut", DT_ZONE, 0},        {"z", DT_ZONE, 0},          {"wet", DT_ZONE, 0},
    {"bst", DT_DAYZONE, 0},     {"nst", DT_ZONE, 210},      {"ndt", DT_DAYZONE, 210},
    {"ast", DT_ZONE, 240},      {"adt", DT_DAYZONE, 240},   {"est", DT_ZONE, 300},
    {"edt", DT_DAYZONE, 300},   {"cst", DT_ZONE, 360},      {"cdt", DT_DAYZONE, 360},
    {"mst", DT_ZONE, 420},      {"mdt", DT_DAYZONE, 420},   {"pst", DT_ZONE, 480},
    {"pdt", DT_DAYZONE, 480},   {"yst", DT_ZONE, 540},      {"akst", DT_ZONE, 540},
    {"ydt", DT_DAYZONE, 540},   {"akdt", DT_DAYZONE, 540},  {"hst", DT_ZONE, 600},
    {"hast", DT_ZONE, 600},     {"hadt", DT_DAYZONE, 600},  {"ces", DT_DAYZONE, -60},
    {"cest", DT_DAYZONE, -60},  {"mezt", DT_DAYZONE, -60},  {"mez", DT_ZONE, -60},
    {"cet", DT_ZONE, -60},      {"met", DT_ZONE, -60},      {"eet", DT_ZONE, -120},
    {"msk", DT_ZONE, -180},     {"msd", DT_DAYZONE, -180},  {"wast", DT_ZONE, -480},
    {"hkt", DT_ZONE, -480},     {"cct", DT_ZONE, -480},     {"wadt", DT_DAYZONE, -480},
    {"jst", DT_ZONE, -540},     {"kst", DT_ZONE, -540},     {"kdt", DT_ZONE, -540},
    {"cast", DT_ZONE, -570},    {"cadt", DT_DAYZONE, -570}, {"east", DT_ZONE, -600},
    {"eadt", DT_DAYZONE, -600}, {"nzst", DT_ZONE, -720},    {"nzdt", DT_DAYZONE, -720},
};

template <size_t N>
const DateWordT* FindWord(const DateWordT (&table)[N], const char* word)
{
    for (const DateWordT& entry : table)
        if (std::strcmp(entry.name, word) == 0)
            return &entry;
    return nullptr;
}

bool IsDigit(int c)
{
    return c >= '0' && c <= '9';
}
bool IsLetter(int c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsBlank(int c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

const long long largestNumber = 2147483647;

}  // namespace

// Keeps the pointer, so text must stay in place while the lexer is in use. Reading unsigned bytes
// lets Next recognise an 8-bit byte as 128 or more.
DateLexerC::DateLexerC(const char* text) : pos(reinterpret_cast<const unsigned char*>(text))
{
}

int DateLexerC::Next(long long& value)
{
    for (;;) {
        while (IsBlank(*pos))
            pos++;
        int c = *pos;
        if (IsDigit(c))
            return Number(0, value);
        // A sign counts only directly before a digit. "12-Jan" gives 12 and the month, its "-"
        // dropped, while "2024-01-05" gives 2024, -1 and -5.
        if (c == '+' || c == '-') {
            pos++;
            if (IsDigit(*pos))
                return Number(c, value);
            continue;
        }
        if (IsLetter(c))
            return Word(value);
        if (c != '(') {
            if (c != 0)
                pos++;
            return c;
        }
        // A comment, nested comments inside, a backslash quoting the next
        // character.  A CR, NUL or 8-bit byte in it makes the text no date;
        // nothing past the NUL is read.
        int depth = 0;
        // The first pass takes the opening parenthesis and raises depth to 1, so depth can only be
        // tested after the body.
        do {
            c = *pos;
            if (c == 0 || c == '\r' || c >= 128)
                return '?';
            pos++;
            if (c == '\\') {
                c = *pos;
                if (c == 0 || c >= 128)
                    return '?';
                pos++;
            } else if (c == '(') {
                depth++;
            } else if (c == ')') {
                depth--;
            }
        } while (depth > 0);
    }
}

int DateLexerC::Number(int sign, long long& value)
{
    long long number = 0;
    bool tooLarge = false;
    for (; IsDigit(*pos); pos++) {
        number = number * 10 + (*pos - '0');
        // Clamping at every digit keeps the next product within long long however long the run is,
        // while the loop still consumes all its digits.
        if (number > largestNumber) {
            tooLarge = true;
            number = largestNumber;
        }
    }
    if (tooLarge)
        return '?';
    // The token kind records that a sign was written, since "+0530" and "0530" both carry 530.
    // "-0500" gives -500, which DateParserC::SetNumericZone turns into 300 minutes west.
    value = sign == '-' ? -number : number;
    return sign ? DT_SNUMBER : DT_UNUMBER;
}

int DateLexerC::Word(long long& value)
{
    char word[20];
    size_t length = 0;
    bool dotted = false;
    for (; IsLetter(*pos) || *pos == '.'; pos++) {
        // Past 19 characters the rest is consumed but not stored: the NUL keeps its place, and the
        // tail does not come back as another token.
        if (length == sizeof word - 1)
            continue;
        char c = static_cast<char>(*pos);
        if (c >= 'A' && c <= 'Z')
            c += 'a' - 'A';
        if (c == '.')
            dotted = true;
        word[length++] = c;
    }
    word[length] = 0;

    // Three letters, with or without a full stop, abbreviate a month or day.
    bool abbreviation = length == 3 || (length == 4 && word[3] == '.');
    for (const DateWordT& entry : monthAndDayWords) {
        if (abbreviation ? std::strncmp(entry.name, word, 3) == 0
                         : std::strcmp(entry.name, word) == 0) {
            value = entry.value;
            return entry.token;
        }
    }

    const DateWordT* found = FindWord(zoneWords, word);
    if (!found)
        found = FindWord(unitWords, word);
    // "hours" is found as "hour", 3600 seconds. The "s" is put back afterwards because the
    // comparisons below need the whole word, and the length test keeps a lone "s" from becoming an
    // empty word.
    if (!found && length >= 2 && word[length - 1] == 's') {
        word[length - 1] = 0;
        found = FindWord(unitWords, word);
        word[length - 1] = 's';
    }
    if (found) {
        value = found->value;
        return found->token;
    }

    // Full stops are removed only after the lookups above have failed: "a.m." becomes "am", and
    // "E.S.T." becomes "est", 300 minutes west.
    if (dotted) {
        char* out = word;
        for (const char* in = word; *in; in++)
            if (*in != '.')
                *out++ = *in;
        *out = 0;
    }
    if (std::strcmp(word, "am") == 0 || std::strcmp(word, "pm") == 0) {
        value = word[0] == 'a' ? DateParserC::AM : DateParserC::PM;
        return DT_MERIDIAN;
    }
    if (dotted && (found = FindWord(zoneWords, word))) {
        value = found->value;
        return found->token;
    }
    // Any other word is taken for a zone of its own at UTC.
    value = 0;
    return DT_ZONE;
}
