// What the parts of the regular-expression engine share: the byte code, the
// syntax tables, byte-code helpers and the first-byte walk used by the
// fastmap and by the loop rewriting.
#ifndef QRV_REGEX_REGEXINTERNAL_H
#define QRV_REGEX_REGEXINTERNAL_H

#include "regex/RegexEngine.h"

#include <string>
#include <vector>

// The byte code.  Jump displacements are 16-bit signed little-endian values
// counted from the end of the three-byte jump instruction.
enum VreOpcodeT : unsigned char {
    Cend = 0,                // success
    Cline_start = 1,         // at the subject start or after a newline
    Cline_end = 2,           // at the subject end or before a newline
    Cset = 3,                // 32-byte bit map of the bytes it takes
    Cchar = 4,               // one byte equal to the operand
    Cany_char = 5,           // one byte other than newline
    Cgroup_start = 6,        // register: records its start
    Cgroup_end = 7,          // register: records its end
    Cbackref = 8,            // register: its text again
    Cjump = 9,               // displacement
    Cloop_jump = 10,         // end of a repetition, rewritten when first run
    Cfailure_jump = 11,      // push a failure point resuming at the target
    Cupdate_jump = 12,       // move the newest failure point here, jump
    Cplaceholder_jump = 13,  // push a placeholder for the Cfailure_jump after it
    Ctext_start = 14,
    Ctext_end = 15,
    Cword_start = 16,
    Cword_end = 17,
    Cword_edge = 18,
    Cnot_word_edge = 19,
    Cclass = 20,     // one byte of the operand's class
    Cnot_class = 21  // one byte of another class
};

// A violated precondition is a programming error: it stops the program,
// naming the condition, whatever the build type.
#define VRE_REQUIRE(condition)                                                                     \
    ((condition) ? (void)0 : vre_precondition_failed(#condition, __FILE__, __LINE__))
[[noreturn]] void vre_precondition_failed(const char* condition, const char* file, int line);

// Tokens of the pattern language.
enum VreTokenT : unsigned char {
    Tnormal,  // stands for itself
    Tend,
    Tany_char,
    Tline_start,
    Tline_end,
    Toptional,
    Tstar,
    Tplus,
    Talternative,
    Topen_group,
    Tclose_group,
    Tbackref,
    Topen_set,
    Ttext_start,
    Ttext_end,
    Tword_char,
    Tnot_word_char,
    Tword_start,
    Tword_end,
    Tword_edge,
    Tnot_word_edge,
    Tcontrol,  // option 64: "\a" "\f" "\n" "\r" "\t" "\v"
    Thex       // option 64: "\x" and two hexadecimal digits
};

struct VreSyntaxTablesT {
    int syntax;
    VreTokenT plain[256];           // what a byte means unescaped
    VreTokenT escaped[256];         // what it means after a backslash
    unsigned char level[Thex + 1];  // precedence level of each token
};

// The tables for the syntax word in force, built on first use.
const VreSyntaxTablesT& vre_syntax_tables();

// 1 for the word characters a-z, A-Z and 0-9, 0 for every other byte.
extern const unsigned char vre_word_class[256];

inline int vre_displacement(const unsigned char* operand)
{
    return static_cast<short>(operand[0] | (operand[1] << 8));
}

inline void vre_store_displacement(unsigned char* operand, int displacement)
{
    operand[0] = static_cast<unsigned char>(displacement & 0xff);
    operand[1] = static_cast<unsigned char>((displacement >> 8) & 0xff);
}

// Bytes taken by the instruction with this opcode, operands included.
int vre_instruction_length(unsigned char opcode);

// The length of a zero-width instruction (a position test or a group mark),
// which can make a position fail but never consumes; 0 for any other.
int vre_zero_width_length(unsigned char opcode);

// Whether the instruction consumes exactly one byte, chosen by a test of it:
// Cchar, Cset, Cany_char, Cclass or Cnot_class.
bool vre_tests_one_byte(unsigned char opcode);

// Whether such a one-byte test takes the (translated) byte c.
bool vre_takes_byte(const unsigned char* instruction, int c);

// What a first-byte walk over the code found.
struct VreFirstBytesT {
    unsigned char map[256];
    unsigned char can_be_empty;  // as in vre_pattern_buffer
    bool meets_context_test;     // a back reference or a line-start,
                                 // text-start or word-position test was passed
};

// Adds to found every byte that can begin a match of the code from start on.
// Returns false when the walk's working memory could not be had.
bool vre_first_bytes(const unsigned char* code, int used, int start, VreFirstBytesT* found);

// Which start positions the bytes there allow: the code's leading
// alternatives are read up to their first jump, and a position passes when
// its next bytes meet, offset by offset, the byte tests of at least one of
// them.  It tells no match from no match and misses none: a position it
// rejects cannot begin one.
class VreStartFilterC {
public:
    // A filter that is not usable.
    VreStartFilterC() = default;
    // Reads the code; translate as in the pattern buffer, or null.
    VreStartFilterC(const unsigned char* code, int used, const unsigned char* translate);

    // False when the filter would judge no more than the fastmap does.
    bool Usable() const { return reach_ >= 2; }
    // The bytes that judging one position reads, the position's own included.
    int Reach() const { return reach_; }

    // The first position in [from, end) that passes, else end; every byte
    // up to end + Reach() - 1 is read.
    const unsigned char* Next(const unsigned char* from, const unsigned char* end) const;

private:
    static const int kMaxWays = 8;
    static const int kMaxReach = 8;

    int Accept(int offset, unsigned char bit, const unsigned char* instruction,
               const unsigned char* translate);
    void ChooseScanRows(const int* single, const int* weight);
    bool Passes(const unsigned char* p) const;

    int reach_ = 0;
    // Bit w of accepts_[k][c]: way w takes byte c at offset k (or ends before).
    unsigned char accepts_[kMaxReach][256];
    int scanRow_ = 0;
    int secondRow_ = 0;
    int scanByte_ = -1;  // the one byte scanRow_ takes, found with memchr
    // One way of plain bytes, all of them frequent in text: searched for
    // whole, since hits of any one of its bytes come too often.
    bool literal_ = false;
    unsigned char literalBytes_[kMaxReach] = {};
};

// Which matcher the matches and searches on this thread use.  Left to the
// engine but for tests, which compare the two: backtracking alone, and
// without a step budget, or the remembering matcher from the start where
// the code allows it.
enum VreMatcherT { VRE_CHOSEN_MATCHER, VRE_BACKTRACKING_ONLY, VRE_REMEMBERING_ONLY };
void vre_use_matcher(VreMatcherT matcher);

// The literals every match of the code holds, longest first (equal lengths
// in byte order), among the Cchar runs from pc from on; none for code
// longer than the search for them is worth.
std::vector<std::string> vre_required_literals(const unsigned char* code, int used, int from);

// Where a matcher that remembers the states it has already seen fail may
// look them up.  A state is an offset of the code where paths join (a
// Cfailure_jump, the target of a jump or of a failure point, the jump that
// ends a loop's iteration), a subject position, and which of the loops
// around the offset whose body can match nothing began their iteration at
// that position without consuming since: only those decide, at the end of
// an iteration, whether the loop ends there.  A state's slot numbers it
// among the states at one position.
class VreMemoLayoutC {
public:
    VreMemoLayoutC() = default;
    VreMemoLayoutC(const unsigned char* code, int used);

    // False for code with a back reference, whose future depends on the
    // registers too, or with more loops over empty bodies than the context
    // holds.
    bool Usable() const { return usable_; }
    int Slots() const { return slots_; }

    // The slot of the state at offset pc in context, or -1 when pc is not
    // an offset where paths join.
    int Slot(int pc, unsigned long long context) const
    {
        const PointT& point = points_[pc];
        if (point.base < 0)
            return -1;
        int slot = point.base;
        for (int i = 0; i < point.loops; ++i)
            slot += static_cast<int>((context >> loopBits_[point.firstLoop + i]) & 1) << i;
        return slot;
    }

    // The context bit of the loop whose Cfailure_jump (head) or whose jump
    // back (end) is at pc, when its body can match nothing; else 0.
    unsigned long long LoopBit(int pc) const { return points_[pc].loopBit; }

private:
    struct PointT {
        int base = -1;
        int firstLoop = 0;  // index in loopBits_ of the first loop around pc
        int loops = 0;
        unsigned long long loopBit = 0;
    };
    struct LoopT {
        int head;
        int end;
    };

    static const int kMaxLoops = 64;
    static const int kMaxSlots = 1 << 16;

    static bool BodyCanBeEmpty(const unsigned char* code, const LoopT& loop);
    std::vector<LoopT> FindLoops(const unsigned char* code, int used) const;

    bool usable_ = false;
    int slots_ = 0;
    std::vector<PointT> points_;
    std::vector<unsigned char> loopBits_;
};

// The states a matcher has seen, by slot and subject position, kept in
// pages of positions made on first use.  A page wholly before a position
// that no later attempt goes below can be given back.
class VreSeenStatesC {
public:
    VreSeenStatesC(int slots, int positions);
    ~VreSeenStatesC();
    VreSeenStatesC(const VreSeenStatesC&) = delete;
    VreSeenStatesC& operator=(const VreSeenStatesC&) = delete;

    // 1 when the state was seen before, else 0 after marking it; -1 when
    // its page cannot be had.
    int See(int slot, int position)
    {
        unsigned long long* page = pages_[position >> kPageShift];
        if (!page && !(page = MakePage(position >> kPageShift)))
            return -1;
        const long long bit = static_cast<long long>(position & (kPagePositions - 1)) * slots_ +
                              slot;
        unsigned long long& word = page[bit >> 6];
        const unsigned long long mask = 1ULL << (bit & 63);
        if (word & mask)
            return 1;
        word |= mask;
        return 0;
    }

    // Gives back the pages that hold only positions before position.
    void ForgetBefore(int position);

private:
    static const int kPageShift = 10;
    static const int kPagePositions = 1 << kPageShift;

    unsigned long long* MakePage(int page);

    int slots_;
    std::vector<unsigned long long*> pages_;
    int firstKept_ = 0;  // pages before it were given back
};

// What a forward search learns from the code before it tries a position,
// to pass over positions where no match can begin.
class VreSearchPlanC {
public:
    VreSearchPlanC() = default;
    // Reads the code; translate as in the pattern buffer, or null.
    VreSearchPlanC(const unsigned char* code, int used, const unsigned char* translate);

    const VreStartFilterC& Filter() const { return filter_; }

    // When the code opens with "*" or "+" over a one-byte test (a*, [a-z]+,
    // .*): the bytes that test takes, through the table; else null.  An
    // attempt that failed at p fails at every later position of the run of
    // such bytes from p: the repeat stops within the run from each of them,
    // the attempt at p tried the rest of the code from every stop that
    // could lead to a match, and the rest cannot tell where a match began.
    const unsigned char* LeadingRepeat() const { return leadingRepeat_ ? repeatTakes_ : nullptr; }

    // Literals every match holds, none among the byte tests the code opens
    // with, which the filter judges; none when a translation table is in
    // force.
    const std::vector<std::string>& Literals() const { return literals_; }
    // Whether a match can never hold a newline.
    bool WithinLine() const { return withinLine_; }

    // Where a matcher that remembers failed states looks them up.
    const VreMemoLayoutC& MemoLayout() const { return memoLayout_; }

    // The only byte the buffer's fastmap holds, or -1; map is that
    // fastmap, which stays the same while the plan lives.  Read once.
    int OnlyByteOf(const unsigned char* map) const;

    // The plan for the buffer's code, kept with the buffer while the table
    // stays the same, so every search of one pattern, whatever other
    // patterns are searched in between, sets it up once.
    static const VreSearchPlanC& For(vre_pattern_buffer& buffer);

    static const size_t kMaxLiterals = 3;

private:
    VreStartFilterC filter_;
    bool leadingRepeat_ = false;
    unsigned char repeatTakes_[256] = {};
    std::vector<std::string> literals_;
    bool withinLine_ = false;
    std::vector<unsigned char> translate_;  // the table the plan was made for
    VreMemoLayoutC memoLayout_;
    mutable int onlyByte_ = -2;  // -2: not read yet
};

// Where the literals of a plan occur in a subject of one part: a match that
// begins at p holds each of them at p or later, before the stop, and on p's
// line when a match cannot hold a newline.  It reads the lines of the
// positions it is asked about, and from the start up to the first
// occurrence of each literal, each byte a few times at most.
class VreLiteralWatchC {
public:
    // The subject is text[0, stop).
    VreLiteralWatchC(const VreSearchPlanC& plan, const unsigned char* text, int stop);

    // Whether every literal occurs from start on; if not, no match begins
    // there or later.  Asked once, before From.
    bool AllOccurFrom(int start);

    // p when a match may begin there for all the literals tell; else a later
    // position where one may (the start of a later line), or -1 when none
    // can.  p is no less than the last p asked.
    int From(int p);

private:
    bool Find(size_t literal, int from, int end);
    int LineEnd(int from) const;

    const VreSearchPlanC& plan_;
    const unsigned char* text_;
    int stop_;
    // Where each literal occurs first from the last p asked on, or -1 when
    // that is not known.
    int found_[VreSearchPlanC::kMaxLiterals];
    size_t count_;
    int lineEnd_ = -1;  // the newline that ends the last p's line, or the stop
};

#endif
