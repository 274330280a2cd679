// The regular-expression engine: compiles Emacs-style patterns into a compact
// byte code and matches that code against byte strings by backtracking.  It
// knows nothing of strings or objects: it works on a pattern buffer record,
// a subject given as bytes and a length, and optional registers.  The byte
// code is the engine's own: callers ask it what they need to know.
#ifndef QRV_REGEX_REGEXENGINE_H
#define QRV_REGEX_REGEXENGINE_H

#include <string>

enum { VRE_REGISTERS = 10 };

// Option bits of the syntax word; the mail client runs with none of them.
enum VreSyntaxT {
    VRE_PLAIN_PARENS = 1,           // "(" ")" group, "\(" "\)" are literal
    VRE_PLAIN_BAR = 2,              // "|" alternates, "\|" is literal
    VRE_ESCAPED_PLUS_QUESTION = 4,  // "+" "?" are operators only after "\"
    VRE_TIGHT_BAR = 8,              // alternation binds tighter than "^" "$"
    VRE_NEWLINE_ALTERNATES = 16,    // a newline alternates too
    VRE_STRICT_OPERATORS = 32,      // "^$*+?" always operators; misplaced is an error
    VRE_CONTROL_ESCAPES = 64,       // "\t"-style, "\xHH" and two-digit registers
    VRE_PLAIN_WORD_ESCAPES = 128    // "\w" "\W" "\<" "\>" "\b" "\B" "\`" "\'" are plain
};

class VreSearchPlanC;

// One compiled pattern.  The holder owns code and fastmap and frees the code
// with vre_free_pattern; translate is borrowed.
struct vre_pattern_buffer {
    unsigned char* code = nullptr;
    int allocated = 0;                         // bytes allocated for code
    int used = 0;                              // bytes of code, the final end included
    unsigned char* fastmap = nullptr;          // 256 bytes, or null: no map kept
    const unsigned char* translate = nullptr;  // 256 bytes, or null
    unsigned char fastmap_valid = 0;           // map, can_be_empty and anchor describe the code
    unsigned char can_be_empty = 0;            // 0 never, 1 yes, 2 only at a line end
    unsigned char uses_registers = 0;          // a group or a back reference occurs
    unsigned char anchor = 0;                  // 0 none, 1 line start, 2 text start
    // 1 once code holds a whole pattern with its end instruction.  A buffer whose last
    // compilation failed matches nothing: its code is never run.
    unsigned char complete = 0;
    // What the engine learns of the code before its first search, made then
    // and kept until the code is compiled anew or freed.  A copy of the
    // record must not share it: set it to null in the copy.
    VreSearchPlanC* plan = nullptr;
};

// Register 0 is the whole match, 1 to 9 the groups by their opening "\(".
// -1 means unset.
struct vre_registers {
    int start[VRE_REGISTERS];
    int end[VRE_REGISTERS];
};

// Compiles length bytes of pattern into buffer, reusing its code area when
// one is allocated.  Returns null on success or the error text.  The code,
// allocated and used fields describe what was compiled, also on failure;
// when the code area cannot be had, code is null and the text is
// "Out of memory".
const char* vre_compile_pattern(const char* pattern, int length, vre_pattern_buffer* buffer);

// Frees the code and what the engine keeps with it, leaving the fastmap and
// the table to the holder; the buffer then holds no pattern.
void vre_free_pattern(vre_pattern_buffer* buffer);

// What a compiled pattern tells of the bytes of its matches.
enum VreLiteralT {
    VRE_NO_LITERAL,     // nothing known, or the buffer is not complete
    VRE_WHOLE_LITERAL,  // the pattern is plain bytes: every match is exactly them
    VRE_HELD_LITERAL    // every match holds these bytes somewhere
};

// Which of the three holds for the buffer's code, with the bytes in bytes
// (for a held literal the longest the engine finds).  With a translation
// table in force no literal is known.
VreLiteralT vre_literal_of(const vre_pattern_buffer& buffer, std::string* bytes);

// Computes the fastmap, can_be_empty and anchor when buffer has a fastmap that
// is not valid; does nothing otherwise.
void vre_compile_fastmap(vre_pattern_buffer* buffer);

// Matches at exactly position of the subject part1 followed by part2,
// consuming nothing at or beyond stop.  Returns the match length, -1 for no
// match, or -2 when the memory the attempt needs could not be had.  A
// pattern with a back reference is matched by backtracking alone, and gives
// -2 too when the attempt needed more than about a million failure points
// at once, or more steps than one call may take: about four million and a
// thousand per subject byte.  Any other pattern is decided in time in
// proportion to the subject times the code.  Registers, when given, are
// written only on success, with the positions of the path that matched: -1
// and -1 for a group that took no part in it.
int vre_match_2(vre_pattern_buffer* buffer, const char* part1, int size1, const char* part2,
                int size2, int position, vre_registers* registers, int stop);

// Tries the positions start, start+1, ... start+range (backwards for a
// negative range) and returns the first that matches, -1 when none does, -2
// as soon as an attempt lacks memory or, for a pattern with a back
// reference, overflows or the attempts together pass the step budget of
// one call.  A range reaching one past either end of the subject is
// clamped to it.
int vre_search_2(vre_pattern_buffer* buffer, const char* part1, int size1, const char* part2,
                 int size2, int start, int range, vre_registers* registers, int stop);

// The same for one subject, matching up to its end.
int vre_match_text(vre_pattern_buffer* buffer, const char* text, int size, int position,
                   vre_registers* registers);
int vre_search_text(vre_pattern_buffer* buffer, const char* text, int size, int start, int range,
                    vre_registers* registers);

// Sets the syntax word (VreSyntaxT bits) and returns the previous one.
int vre_choose_syntax(int syntax);

// One static pattern buffer with a fastmap.  vre_compile_static compiles a
// NUL-terminated pattern (null text: null when a pattern was compiled
// before, else "Out of memory"); vre_find_static answers 1 when that pattern
// occurs anywhere in a NUL-terminated text, else 0.
const char* vre_compile_static(const char* text);
int vre_find_static(const char* text);

// The compiled code as text, one instruction per line ("12: char 'a'"), for
// debugging and tests.
std::string vre_dump_code(const vre_pattern_buffer& buffer);

#endif
