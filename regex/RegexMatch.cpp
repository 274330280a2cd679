// The backtracking matcher and the search over start positions.
#include "regex/RegexInternal.h"
#include "regex/RegexStepCounterC.h"

#include <cstring>
#include <memory>
#include <new>

namespace {

// A point to resume at when an instruction fails.  A placeholder has no
// position; a spent point (partEnd -1) ended an iteration that consumed
// nothing and must not be resumed.  mark is the height of the register log
// when the point was made: failing back to it undoes the log down to there.
struct FailurePointT {
    int position;
    int partEnd;
    int code;
    int mark;
};
static_assert(sizeof(FailurePointT) == 16, "four words per failure point");

// A point of the remembering matcher also keeps the context of the state it
// resumes (see VreMemoLayoutC).
struct MemoPointT {
    int position;
    int partEnd;
    int code;
    int mark;
    unsigned long long context;
};

const int kFrameFailurePoints = 128;
// Enough for a loop that keeps a point per byte over a line of a megabyte.
const int kMaxFailurePoints = 1 << 20;
const int kFrameLoggedPositions = 64;
// The instructions one match or search may run, all its attempts
// together: patterns are the user's and subjects come from strangers, and
// a backtracking matcher can take time exponential in the subject (nested
// loops such as \(a*\)*b), and a search time in the square of a line that
// each of its attempts runs through.  Ordinary patterns take a few
// instructions per byte of the subject, far below these bounds even over
// many megabytes; the others are refused in time in proportion to it.
const long long kBaseSteps = 1LL << 22;
const long long kStepsPerByte = 1LL << 10;
// A register is logged at most once per failure point, so the log can
// never pass this before the points run out.
const int kMaxLoggedPositions = (kMaxFailurePoints + 1) * 2 * VRE_REGISTERS;
// A pattern without back references is first tried by plain backtracking,
// which decides most patterns in a few steps per byte; past this many it
// is decided afresh by the remembering matcher, whose work is bounded by
// the states it can see.
const long long kPlainBaseSteps = 1LL << 14;
const long long kPlainStepsPerByte = 16;
// The remembering matcher keeps a point per state on the path at most: as
// many as memory allows, up to a bound that keeps the log's size an int.
const int kMaxMemoFailurePoints = 1 << 25;
const int kMaxMemoLoggedPositions = (kMaxMemoFailurePoints + 1) * 2 * VRE_REGISTERS;
const long long kUnbounded = 1LL << 62;

// What an attempt returns besides a length or -1: the points, the log or
// the steps reached their limit (the remembering matcher may decide), or
// memory could not be had.
const int kOverflow = -2;
const int kNoMemory = -3;

// Entries that live in the matcher's frame until they fill it, then in a
// heap block that doubles up to a limit.
template <typename EntryT, int FrameEntries>
class SpillingStackC {
public:
    SpillingStackC() = default;
    SpillingStackC(const SpillingStackC&) = delete;
    SpillingStackC& operator=(const SpillingStackC&) = delete;
    ~SpillingStackC()
    {
        if (entries != frame_)
            delete[] entries;
    }

    // Doubles the room, keeping the first used entries.  False at the limit
    // or when the heap block cannot be had; the entries are kept then too.
    bool Grow(int used, int limit)
    {
        if (capacity >= limit)
            return false;
        const int grown = capacity > limit / 2 ? limit : capacity * 2;
        EntryT* block = new (std::nothrow) EntryT[grown];
        if (!block)
            return false;
        std::memcpy(block, entries, sizeof(EntryT) * used);
        if (entries != frame_)
            delete[] entries;
        entries = block;
        capacity = grown;
        return true;
    }

    EntryT* entries = frame_;
    int capacity = FrameEntries;

private:
    EntryT frame_[FrameEntries];
};

// A register position that the path being tried replaced.
struct LoggedPositionT {
    int slot;  // register r's start is slot r, its end slot 10 + r
    int position;
};

// The group registers of the path being tried.  The first change of a
// register after the newest failure point logs the position it replaces;
// failing back to a point undoes the log down to the point's mark, so that
// every register, and every back reference, holds what the surviving path
// wrote.
class PathRegistersC {
public:
    void Clear()
    {
        for (int s = 0; s < kSlots; ++s)
            position_[s] = logged_[s] = -1;
        count_ = 0;
    }

    int Start(int r) const { return position_[r]; }
    int End(int r) const { return position_[VRE_REGISTERS + r]; }
    int Mark() const { return count_; }

    // Sets a slot to at.  newest is the mark of the newest failure point,
    // -1 when there is none.  False when the log cannot grow.
    bool Set(int slot, int at, int newest)
    {
        if (logged_[slot] < newest) {
            if (count_ == log_.capacity && !log_.Grow(count_, limit_))
                return false;
            log_.entries[count_] = {slot, position_[slot]};
            logged_[slot] = count_++;
        }
        position_[slot] = at;
        return true;
    }

    // Puts back every position logged since mark.  Forgetting where the
    // slots were logged only costs a needless entry later.
    void Undo(int mark)
    {
        while (count_ > mark) {
            const LoggedPositionT& entry = log_.entries[--count_];
            position_[entry.slot] = entry.position;
            logged_[entry.slot] = -1;
        }
    }

    // The newest failure point moves to where the path is now.  The points
    // at or below base need only the oldest entry of each slot above their
    // mark, so a greedy loop's log stays a few entries long however often
    // it turns.  Returns the point's new mark.
    int Squash(int base)
    {
        unsigned kept = 0;
        int out = base;
        for (int i = base; i < count_; ++i) {
            const LoggedPositionT entry = log_.entries[i];
            if (kept & (1u << entry.slot))
                continue;
            kept |= 1u << entry.slot;
            log_.entries[out] = entry;
            logged_[entry.slot] = out++;
        }
        count_ = out;
        return count_;
    }

    // Whether the log is as long as it may grow.
    bool AtLimit() const { return log_.capacity >= limit_; }
    void SetLimit(int limit) { limit_ = limit; }

    static const int kSlots = 2 * VRE_REGISTERS;

private:
    int limit_ = kMaxLoggedPositions;
    int position_[kSlots];
    int logged_[kSlots];  // log index of the slot's newest entry, or -1
    SpillingStackC<LoggedPositionT, kFrameLoggedPositions> log_;
    int count_ = 0;
};

// What a pattern without groups or back references keeps of them: nothing.
struct NoGroupsT {
    void Clear() {}
    int Start(int) const { return -1; }
    int End(int) const { return -1; }
    int Mark() const { return 0; }
    bool Set(int, int, int) { return true; }
    void Undo(int) {}
    int Squash(int) { return 0; }
    bool AtLimit() const { return false; }
};

using FailureStackT = SpillingStackC<FailurePointT, kFrameFailurePoints>;
using MemoStackT = SpillingStackC<MemoPointT, kFrameFailurePoints>;

// Plain backtracking: every state is tried as often as a path meets it.
struct PlainModeT {
    using PointT = FailurePointT;
    using StackT = FailureStackT;
    static const bool kRemembers = false;
    static const int kMaxPoints = kMaxFailurePoints;
    unsigned long long context = 0;
    int See(int, int) { return 0; }
    unsigned long long LoopBit(int) const { return 0; }
    void Keep(FailurePointT&) const {}
    void Restore(const FailurePointT&) {}
};

// Backtracking that remembers the states it has met: a state met again
// failed the first time (the first success ends the attempt) and can only
// fail again, since what follows a state depends on nothing but the state.
// The context is that of VreMemoLayoutC: bit b is set while loop b began
// its iteration at the current position.
struct MemoModeT {
    using PointT = MemoPointT;
    using StackT = MemoStackT;
    static const bool kRemembers = true;
    static const int kMaxPoints = kMaxMemoFailurePoints;
    const VreMemoLayoutC* layout;
    VreSeenStatesC* seen;
    unsigned long long context = 0;
    // 1 when the state at pc and position was met before, else 0; -1 when
    // memory could not be had.
    int See(int pc, int position)
    {
        const int slot = layout->Slot(pc, context);
        return slot < 0 ? 0 : seen->See(slot, position);
    }
    unsigned long long LoopBit(int pc) const { return layout->LoopBit(pc); }
    // A point keeps the context of the state it resumes.
    void Keep(MemoPointT& point) const { point.context = context; }
    void Restore(const MemoPointT& point) { context = point.context; }
};

// The instructions the attempts of one call may run.  A grant that grows
// with reach allows plain backtracking a number of steps per byte the
// attempts reached from the call's first position: an attempt that runs
// away on a short line gives way soon, one that reads a long run may take
// its time.
struct StepsT {
    long long left;     // before the grant is looked at again
    long long granted;  // steps granted so far
    long long base;
    long long perByte;  // 0: the grant is fixed
    int from;
    int furthest;  // the furthest position a path reached before failing

    // More steps when the attempts reached further, the path at at
    // included; false when they did not.
    bool Extend(int at)
    {
        if (perByte == 0)
            return false;
        if (at > furthest)
            furthest = at;
        const long long allowed = base + perByte * (furthest - from + 1);
        if (allowed <= granted)
            return false;
        left += allowed - granted;
        granted = allowed;
        return true;
    }
    long long Taken() const { return left < 0 ? granted : granted - left; }
};

thread_local VreMatcherT usedMatcher = VRE_CHOSEN_MATCHER;

// What the attempts of one match or search share, set up once rather than
// at every start position: heap blocks grown by one attempt serve the
// next, and one step grant bounds them all.  from is the lowest position
// the call tries.
struct AttemptStateT {
    AttemptStateT(const VreSearchPlanC& plan, int size, int from)
        : layout(plan.MemoLayout()),
          mayRemember(layout.Usable() && usedMatcher != VRE_BACKTRACKING_ONLY), positions(size + 1)
    {
        if (usedMatcher == VRE_BACKTRACKING_ONLY)
            steps = {kUnbounded, kUnbounded, 0, 0, from, from};
        else if (mayRemember)
            steps = {
                kPlainBaseSteps, kPlainBaseSteps, kPlainBaseSteps, kPlainStepsPerByte, from, from};
        else
            steps = {kBaseSteps + kStepsPerByte * size,
                     kBaseSteps + kStepsPerByte * size,
                     0,
                     0,
                     from,
                     from};
        if (mayRemember && usedMatcher == VRE_REMEMBERING_ONLY)
            StartRemembering();
    }
    ~AttemptStateT() { RegexStepCounterC::Count(steps.Taken(), attempts); }

    // Hands the attempts from now on to the remembering matcher.  False
    // when its memory cannot be had.
    bool StartRemembering()
    {
        steps.granted = steps.Taken() + kUnbounded;
        steps.left = kUnbounded;
        steps.perByte = 0;
        groups.SetLimit(kMaxMemoLoggedPositions);
        memoPoints.reset(new (std::nothrow) MemoStackT);
        seen.reset(new (std::nothrow) VreSeenStatesC(layout.Slots(), positions));
        return memoPoints && seen;
    }

    const VreMemoLayoutC& layout;
    const bool mayRemember;  // no back reference: the remembering matcher may decide
    FailureStackT points;
    PathRegistersC groups;
    StepsT steps;
    long long attempts = 0;
    int positions;
    // The remembering matcher's, once it took over.
    std::unique_ptr<MemoStackT> memoPoints;
    std::unique_ptr<VreSeenStatesC> seen;
};

// Subject bytes always go through a table: without a translation table,
// through this one.
struct IdentityT {
    unsigned char table[256] = {};
    constexpr IdentityT()
    {
        for (int c = 0; c < 256; ++c)
            table[c] = static_cast<unsigned char>(c);
    }
};
constexpr IdentityT kIdentityTable;
const unsigned char* const kIdentity = kIdentityTable.table;

// The subject: part1 followed by part2; nothing at or beyond stop is consumed.
struct SubjectT {
    const unsigned char* part1;
    int size1;
    const unsigned char* part2;
    int size2;
    int total;
    int stop;
    int end1;                        // consumable end of part1
    const unsigned char* translate;  // the buffer's table, or the identity

    int ByteAt(int position) const
    {
        return translate[position < size1 ? part1[position] : part2[position - size1]];
    }
};

// Whether the body of a loop, from bodyStart to its Cloop_jump at loopEnd,
// can never begin what follows the loop (follow): then iterating as far as
// possible loses no match and the loop may keep a single failure point.
bool LoopMayBeGreedy(const unsigned char* code, int bodyStart, int loopEnd,
                     const unsigned char* follow)
{
    int pc = bodyStart;
    while (const int skip = vre_zero_width_length(code[pc]))
        pc += skip;
    switch (code[pc]) {
    case Cset:
        for (int c = 0; c < 256; ++c)
            if (follow[c] && (code[pc + 1 + c / 8] & (1 << (c % 8))))
                return false;
        break;
    case Cchar:
        if (follow[code[pc + 1]])
            return false;
        break;
    case Cany_char:
        for (int c = 0; c < 256; ++c)
            if (c != '\n' && follow[c])
                return false;
        break;
    default:
        return false;
    }
    while (pc < loopEnd) {
        const unsigned char op = code[pc];
        if (op == Cjump || op == Cloop_jump || op == Cfailure_jump || op == Cupdate_jump ||
            op == Cplaceholder_jump)
            return false;
        pc += vre_instruction_length(op);
    }
    return pc == loopEnd;
}

// Turns the Cloop_jump at loopJump into Cupdate_jump (a greedy loop keeping
// one failure point) or into a plain Cjump back to its Cfailure_jump (a
// failure point per iteration).  The choice is permanent for this code.
void RewriteLoopJump(vre_pattern_buffer* buffer, int loopJump)
{
    unsigned char* code = buffer->code;
    const int failureJump = loopJump + 3 + vre_displacement(code + loopJump + 1);
    VreFirstBytesT follow{};
    // What follows is judged by its first bytes; a back reference or a
    // position test after the loop can fail where an earlier stop would
    // succeed, so such loops stay able to give back.
    const bool greedy = vre_first_bytes(code, buffer->used, loopJump + 3, &follow) &&
                        !follow.meets_context_test &&
                        LoopMayBeGreedy(code, failureJump + 3, loopJump, follow.map);
    if (greedy) {
        code[loopJump] = Cupdate_jump;
        vre_store_displacement(code + loopJump + 1, failureJump - loopJump);
    } else {
        code[loopJump] = Cjump;
    }
}

// When the loop whose Cfailure_jump is at head repeats one byte test and
// nothing else: the jump that ends its iteration, a Cjump back to head or
// a Cupdate_jump; else null.  A Cloop_jump is rewritten first, as its first
// run would rewrite it.
const unsigned char* SingleTestLoopEnd(vre_pattern_buffer* buffer, const unsigned char* head)
{
    const unsigned char* body = head + 3;
    if (!vre_tests_one_byte(*body))
        return nullptr;
    const unsigned char* end = body + vre_instruction_length(*body);
    if (head + 3 + vre_displacement(head + 1) != end + 3)
        return nullptr;
    const unsigned char* back = end + 3 + vre_displacement(end + 1);
    if (*end == Cloop_jump && back == head)
        RewriteLoopJump(buffer, static_cast<int>(end - buffer->code));
    if ((*end == Cjump && back == head) ||
        (*end == Cupdate_jump && end + 3 + vre_displacement(end + 1) == body))
        return end;
    return nullptr;
}

// The end of the run of bytes from d on that the one-byte test takes,
// before end.
const unsigned char* RunOf(const unsigned char* test, const unsigned char* d,
                           const unsigned char* end, const unsigned char* translate)
{
    if (translate == kIdentity && *test == Cany_char) {
        const void* newline = std::memchr(d, '\n', end - d);
        return newline ? static_cast<const unsigned char*>(newline) : end;
    }
    if (translate == kIdentity && *test == Cchar) {
        while (d != end && *d == test[1])
            ++d;
        return d;
    }
    if (translate == kIdentity && *test == Cset) {
        while (d != end && (test[1 + *d / 8] & (1 << (*d % 8))))
            ++d;
        return d;
    }
    while (d != end && vre_takes_byte(test, translate[*d]))
        ++d;
    return d;
}

inline bool IsWord(int c)
{
    return c >= 0 && vre_word_class[c];
}

// One attempt at exactly position, keeping the groups in a GroupsT and
// trying states as ModeT says.  Returns the length, -1, kOverflow or
// kNoMemory.
template <typename GroupsT, typename ModeT>
int Attempt(vre_pattern_buffer* buffer, const SubjectT& s, int position, vre_registers* registers,
            typename ModeT::StackT& points, GroupsT& groups, StepsT& steps, ModeT& mode)
{
    using PointT = typename ModeT::PointT;
    const bool remembers = ModeT::kRemembers;
    const unsigned char* const translate = s.translate;
    unsigned char* const code = buffer->code;
    groups.Clear();
    mode.context = 0;
    PointT* stack = points.entries;
    int top = 0;
    int result = -1;
    const unsigned char* ip = code;

    // The current part of the subject: d runs from partStart to partEnd,
    // which is the consumable end; partBase is partStart's joined position.
    const unsigned char* d;
    const unsigned char* partStart;
    const unsigned char* partEnd;
    int partBase;
    auto moveTo = [&](int where) {
        if (where <= s.size1) {
            partStart = s.part1;
            partEnd = s.part1 + s.end1;
            partBase = 0;
        } else {
            partStart = s.part2;
            partEnd = s.part2 + (s.stop - s.size1);
            partBase = s.size1;
        }
        d = partStart + (where - partBase);
    };
    auto here = [&]() { return partBase + static_cast<int>(d - partStart); };
    auto partEndPosition = [&]() { return partBase + static_cast<int>(partEnd - partStart); };
    // Makes a byte available at d; false at the consumable end.
    auto haveByte = [&]() {
        if (d != partEnd)
            return true;
        if (partBase != 0 || s.stop <= s.size1)
            return false;
        partStart = d = s.part2;
        partEnd = s.part2 + (s.stop - s.size1);
        partBase = s.size1;
        return d != partEnd;
    };
    // A byte was consumed: no loop began its iteration here.
    auto consumed = [&]() {
        if (remembers)
            mode.context = 0;
    };
    auto overflow = [&]() {
        return points.capacity >= ModeT::kMaxPoints || groups.AtLimit() ? kOverflow : kNoMemory;
    };
    auto push = [&](int at, int resume) {
        if (top == points.capacity) {
            if (!points.Grow(top, ModeT::kMaxPoints))
                return false;
            stack = points.entries;
        }
        stack[top].position = at;
        stack[top].partEnd = at < 0 ? 0 : partEndPosition();
        stack[top].code = resume;
        stack[top].mark = groups.Mark();
        mode.Keep(stack[top]);
        ++top;
        return true;
    };
    auto setGroup = [&](int slot) {
        return groups.Set(slot, here(), top > 0 ? stack[top - 1].mark : -1);
    };
    // Whether the state at ip was met before (then it fails again); sets
    // the result when memory runs out.
    auto metBefore = [&]() {
        if (!remembers)
            return false;
        const int met = mode.See(static_cast<int>(ip - code), here());
        if (met < 0)
            result = kNoMemory;
        return met != 0;
    };
    // The same for a jump's target; a Cfailure_jump asks when it runs.
    auto arrivedBefore = [&]() { return *ip != Cfailure_jump && metBefore(); };

    moveTo(position);
    for (;;) {
        if (--steps.left < 0 && !steps.Extend(here())) {
            result = kOverflow;
            goto done;
        }
        switch (*ip) {
        case Cend: {
            const int end = here();
            result = end - position;
            if (registers) {
                registers->start[0] = position;
                registers->end[0] = end;
                for (int r = 1; r < VRE_REGISTERS; ++r) {
                    const bool set = groups.End(r) != -1;
                    registers->start[r] = set ? groups.Start(r) : -1;
                    registers->end[r] = set ? groups.End(r) : -1;
                }
            }
            goto done;
        }
        case Cline_start: {
            const int at = here();
            if (at != 0 && s.ByteAt(at - 1) != '\n')
                goto fail;
            ++ip;
            break;
        }
        case Cline_end: {
            const int at = here();
            if (at != s.total && s.ByteAt(at) != '\n')
                goto fail;
            ++ip;
            break;
        }
        case Cset: {
            if (!haveByte())
                goto fail;
            const unsigned char c = translate[*d];
            if (!(ip[1 + c / 8] & (1 << (c % 8))))
                goto fail;
            ++d;
            consumed();
            ip += 33;
            break;
        }
        case Cchar:
            if (!haveByte() || translate[*d] != ip[1])
                goto fail;
            ++d;
            consumed();
            ip += 2;
            break;
        case Cany_char:
            if (!haveByte() || translate[*d] == '\n')
                goto fail;
            ++d;
            consumed();
            ++ip;
            break;
        case Cgroup_start:
        case Cgroup_end:
            if (!setGroup(*ip == Cgroup_start ? ip[1] : VRE_REGISTERS + ip[1])) {
                result = overflow();
                goto done;
            }
            ip += 2;
            break;
        case Cbackref: {
            const int r = ip[1];
            if (groups.End(r) == -1)
                goto fail;
            for (int i = groups.Start(r); i < groups.End(r); ++i) {
                if (!haveByte() || s.ByteAt(i) != translate[*d])
                    goto fail;
                ++d;
                consumed();
            }
            ip += 2;
            break;
        }
        case Cjump: {
            const int displacement = vre_displacement(ip + 1);
            const unsigned long long loopBit = mode.LoopBit(static_cast<int>(ip - code));
            ip += 3 + displacement;
            if (displacement >= 0) {
                if (arrivedBefore())
                    goto fail;
                break;
            }
            // A backward jump ends a loop iteration (ip is its Cfailure_jump).
            // An iteration that consumed nothing does not repeat: the loop
            // ends as if it had not been taken.  The remembering matcher
            // knows from the context when the iteration began here.
            if (*ip == Cfailure_jump && (!remembers || (mode.context & loopBit))) {
                const int exit = static_cast<int>(ip - code) + 3 + vre_displacement(ip + 1);
                const int at = here();
                for (int i = top - 1; i >= 0; --i) {
                    if (stack[i].code != exit)
                        continue;
                    if (stack[i].position == at) {
                        if (stack[i].partEnd < 0)
                            goto fail;
                        stack[i].partEnd = -1;
                        ip = code + exit;
                        mode.context &= ~loopBit;
                        if (arrivedBefore())
                            goto fail;
                    }
                    break;
                }
            }
            break;
        }
        case Cloop_jump:
            RewriteLoopJump(buffer, static_cast<int>(ip - code));
            break;
        case Cfailure_jump:
            if (metBefore())
                goto fail;
            // A way that fails on its first byte is not worth a failure
            // point: go straight to the alternative (alternations of words).
            if (d != partEnd && ip[3] == Cchar && translate[*d] != ip[4]) {
                const unsigned char c = translate[*d];
                do
                    ip += 3 + vre_displacement(ip + 1);
                while (*ip == Cfailure_jump && ip[3] == Cchar && c != ip[4]);
                if (arrivedBefore())
                    goto fail;
                break;
            }
            // Plain backtracking takes a run of one byte test at once: a
            // loop that keeps one point goes on after the run, one that
            // gives back keeps one point for the run's earlier stops, tried
            // from the last back as the points of its iterations would be.
            if (!remembers && partBase == 0 && s.stop <= s.size1) {
                if (const unsigned char* loopEnd = SingleTestLoopEnd(buffer, ip)) {
                    const unsigned char* runEnd = RunOf(ip + 3, d, partEnd, translate);
                    const int exit = static_cast<int>(loopEnd + 3 - code);
                    steps.left -= runEnd - d;
                    if (*loopEnd == Cjump && runEnd != d) {
                        const int low = here();
                        if (!push(low + static_cast<int>(runEnd - d) - 1, ~exit)) {
                            result = overflow();
                            goto done;
                        }
                        stack[top - 1].partEnd = low;
                    }
                    d = runEnd;
                    ip = code + exit;
                    break;
                }
            }
            if (!push(here(), static_cast<int>(ip + 3 - code) + vre_displacement(ip + 1))) {
                result = overflow();
                goto done;
            }
            mode.context |= mode.LoopBit(static_cast<int>(ip - code));
            ip += 3;
            break;
        case Cupdate_jump:
            if (top > 0) {
                stack[top - 1].position = here();
                stack[top - 1].partEnd = partEndPosition();
                if (groups.Mark() != stack[top - 1].mark)
                    stack[top - 1].mark = groups.Squash(top > 1 ? stack[top - 2].mark : 0);
                mode.Keep(stack[top - 1]);
            }
            // Met here before, the loop went on from here to its end and
            // what follows failed from there: its point goes too.
            if (metBefore()) {
                if (top > 0)
                    --top;
                goto fail;
            }
            ip += 3 + vre_displacement(ip + 1);
            break;
        case Cplaceholder_jump: {
            const unsigned char* next = ip + 3;
            if (!push(-1, static_cast<int>(next + 3 - code) + vre_displacement(next + 1))) {
                result = overflow();
                goto done;
            }
            ip = next + vre_displacement(ip + 1);
            break;
        }
        case Ctext_start:
            if (here() != 0)
                goto fail;
            ++ip;
            break;
        case Ctext_end:
            if (here() != s.total)
                goto fail;
            ++ip;
            break;
        case Cword_start:
        case Cword_end:
        case Cword_edge:
        case Cnot_word_edge: {
            const int at = here();
            const bool before = at > 0 && IsWord(s.ByteAt(at - 1));
            const bool after = at < s.total && IsWord(s.ByteAt(at));
            const bool atEdge = at == 0 || at == s.total;
            bool ok;
            if (*ip == Cword_start)
                ok = after && !before;
            else if (*ip == Cword_end)
                ok = before && !after;
            else if (*ip == Cword_edge)
                ok = atEdge || before != after;
            else
                ok = !atEdge && before == after;
            if (!ok)
                goto fail;
            ++ip;
            break;
        }
        case Cclass:
        case Cnot_class: {
            if (!haveByte())
                goto fail;
            const unsigned char c = translate[*d];
            if ((vre_word_class[c] == ip[1]) != (*ip == Cclass))
                goto fail;
            ++d;
            consumed();
            ip += 2;
            break;
        }
        default:
            goto fail;
        }
        continue;

    fail:
        if (result == kNoMemory)
            goto done;
        if (here() > steps.furthest)
            steps.furthest = here();
        for (;;) {
            if (top == 0) {
                result = -1;
                goto done;
            }
            const PointT& point = stack[--top];
            if (point.code < 0) {
                // A run's stops, from position down to partEnd: the latest
                // where what follows can begin.
                const int exit = ~point.code;
                const int low = point.partEnd;
                const int mark = point.mark;
                int at = point.position;
                if (code[exit] == Cchar && translate == kIdentity) {
                    const void* hit = memrchr(s.part1 + low, code[exit + 1], at - low + 1);
                    if (!hit)
                        continue;
                    at = static_cast<int>(static_cast<const unsigned char*>(hit) - s.part1);
                }
                if (at > low) {
                    stack[top].position = at - 1;
                    ++top;
                }
                groups.Undo(mark);
                moveTo(at);
                ip = code + exit;
                break;
            }
            if (point.position >= 0 && point.partEnd >= 0) {
                mode.Restore(point);
                if (remembers && code[point.code] != Cfailure_jump) {
                    const int met = mode.See(point.code, point.position);
                    if (met < 0) {
                        result = kNoMemory;
                        goto done;
                    }
                    if (met)
                        continue;
                }
                groups.Undo(point.mark);
                moveTo(point.position);
                ip = code + point.code;
                break;
            }
        }
    }

done:
    return result;
}

// Patterns without groups or back references (most of them) are spared the
// register bookkeeping altogether.
template <typename ModeT, typename StackT>
int AttemptIn(ModeT& mode, StackT& points, vre_pattern_buffer* buffer, const SubjectT& s,
              int position, vre_registers* registers, AttemptStateT& state)
{
    if (buffer->uses_registers)
        return Attempt(buffer, s, position, registers, points, state.groups, state.steps, mode);
    NoGroupsT none;
    return Attempt(buffer, s, position, registers, points, none, state.steps, mode);
}

int RememberingAttempt(vre_pattern_buffer* buffer, const SubjectT& s, int position,
                       vre_registers* registers, AttemptStateT& state)
{
    MemoModeT mode{&state.layout, state.seen.get()};
    const int length = AttemptIn(mode, *state.memoPoints, buffer, s, position, registers, state);
    return length == kNoMemory ? -2 : length;
}

// Plain backtracking first; a pattern without back references that it
// cannot decide in its steps or points goes to the remembering matcher,
// which then takes every later attempt of the call too: what it has seen
// fail from one start fails from any.
int MatchAt(vre_pattern_buffer* buffer, const SubjectT& s, int position, vre_registers* registers,
            AttemptStateT& state)
{
    ++state.attempts;
    if (state.seen && state.memoPoints)
        return RememberingAttempt(buffer, s, position, registers, state);
    PlainModeT plain;
    const int length = AttemptIn(plain, state.points, buffer, s, position, registers, state);
    if (length != kOverflow || !state.mayRemember)
        return length == kNoMemory ? -2 : length;
    if (!state.StartRemembering())
        return -2;
    return RememberingAttempt(buffer, s, position, registers, state);
}

SubjectT MakeSubject(const vre_pattern_buffer* buffer, const char* part1, int size1,
                     const char* part2, int size2, int stop)
{
    SubjectT s;
    s.part1 = reinterpret_cast<const unsigned char*>(part1);
    s.size1 = size1;
    s.part2 = reinterpret_cast<const unsigned char*>(part2);
    s.size2 = size2;
    s.total = size1 + size2;
    s.stop = stop;
    s.end1 = stop < size1 ? stop : size1;
    s.translate = buffer->translate ? buffer->translate : kIdentity;
    return s;
}

// The stretch of part that holds position from, up to last: its bytes
// [begin, end) and the joined position of begin.
struct StretchT {
    const unsigned char* begin;
    const unsigned char* end;
    int position;
};

StretchT StretchFrom(const SubjectT& s, int from, int last)
{
    if (from < s.size1) {
        const int limit = last < s.size1 ? last : s.size1;
        return {s.part1 + from, s.part1 + limit, from};
    }
    return {s.part2 + (from - s.size1), s.part2 + (last - s.size1), from};
}

// The first position in [from, last) whose byte is in the map, else last.
// single is the map's only member, or -1.
int SkipForward(const SubjectT& s, const unsigned char* map, int single, int from, int last)
{
    while (from < last) {
        const StretchT stretch = StretchFrom(s, from, last);
        const unsigned char* p = stretch.begin;
        if (single >= 0) {
            const void* hit = std::memchr(p, single, stretch.end - p);
            p = hit ? static_cast<const unsigned char*>(hit) : stretch.end;
        } else if (s.translate != kIdentity) {
            while (p != stretch.end && !map[s.translate[*p]])
                ++p;
        } else {
            while (p != stretch.end && !map[*p])
                ++p;
        }
        from = stretch.position + static_cast<int>(p - stretch.begin);
        if (p != stretch.end)
            return from;
    }
    return last;
}

// The first position in [from, last) where a match can begin: judged by the
// start filter while its bytes lie in the first part before its consumable
// end, by the map beyond; last when there is none.
int SkipToCandidate(const SubjectT& s, const VreStartFilterC* filter, const unsigned char* map,
                    int single, int from, int last)
{
    if (filter) {
        const int bound = last < s.end1 - filter->Reach() + 1 ? last : s.end1 - filter->Reach() + 1;
        if (from < bound) {
            const unsigned char* hit = filter->Next(s.part1 + from, s.part1 + bound);
            if (hit != s.part1 + bound)
                return static_cast<int>(hit - s.part1);
            from = bound;
        }
    }
    return SkipForward(s, map, single, from, last);
}

// The position just after the first newline in [from, last), or -1.
int NextLineStart(const SubjectT& s, int from, int last)
{
    while (from < last) {
        const StretchT stretch = StretchFrom(s, from, last);
        const void* hit = std::memchr(stretch.begin, '\n', stretch.end - stretch.begin);
        if (hit)
            return stretch.position +
                   static_cast<int>(static_cast<const unsigned char*>(hit) - stretch.begin) + 1;
        from = stretch.position + static_cast<int>(stretch.end - stretch.begin);
    }
    return -1;
}

// The end of the run of bytes from position on that takes holds: the first
// position that holds another byte, or the stop.
int RunEnd(const SubjectT& s, const unsigned char* takes, int position)
{
    while (position < s.stop && takes[s.ByteAt(position)])
        ++position;
    return position;
}

// What a search knows before it tries a position: the first-byte map (null
// when it cannot judge), its only member or -1, and the anchor.
struct StartTestsT {
    const unsigned char* map;
    int single;
    int anchor;
};

// The fastmap is made valid before.
StartTestsT StartTests(const vre_pattern_buffer* buffer, const VreSearchPlanC& plan)
{
    const bool known = buffer->fastmap && buffer->fastmap_valid;
    StartTestsT tests{known && buffer->can_be_empty != 1 ? buffer->fastmap : nullptr, -1,
                      known ? buffer->anchor : 0};
    // A map of one byte is searched for with memchr.
    if (tests.map && !buffer->translate)
        tests.single = plan.OnlyByteOf(tests.map);
    return tests;
}

// The first position from position to last that the first-byte tests, a
// line-start anchor and the literal watch allow, or -1.
int NextCandidate(const vre_pattern_buffer* buffer, const SubjectT& s, const StartTestsT& tests,
                  const VreStartFilterC* filter, VreLiteralWatchC* watch, int position, int last)
{
    for (;;) {
        if (tests.map) {
            position = SkipToCandidate(s, filter, tests.map, tests.single, position, last);
            if (position == s.total && buffer->can_be_empty == 0)
                return -1;
        }
        if (tests.anchor == 1 && position > 0 && s.ByteAt(position - 1) != '\n') {
            position = NextLineStart(s, position, last);
            if (position < 0)
                return -1;
            continue;
        }
        const int allowed = watch ? watch->From(position) : position;
        if (allowed == position)
            return position;
        if (allowed < 0 || allowed > last)
            return -1;
        position = allowed;
    }
}

int SearchForward(vre_pattern_buffer* buffer, const SubjectT& s, const StartTestsT& tests,
                  int start, int last, vre_registers* registers, AttemptStateT& state)
{
    const VreSearchPlanC& plan = VreSearchPlanC::For(*buffer);
    const VreStartFilterC* filter = plan.Filter().Usable() ? &plan.Filter() : nullptr;
    const unsigned char* repeat = plan.LeadingRepeat();
    // The watch reads the subject as one stretch of bytes.
    VreLiteralWatchC literals(plan, s.part1, s.end1);
    VreLiteralWatchC* watch = plan.Literals().empty() || s.stop > s.size1 ? nullptr : &literals;
    if (watch && !watch->AllOccurFrom(start))
        return -1;
    int position = start;
    for (;;) {
        position = NextCandidate(buffer, s, tests, filter, watch, position, last);
        if (position < 0)
            return -1;
        // No attempt from here on goes back before its start.
        if (state.seen)
            state.seen->ForgetBefore(position);
        const int length = MatchAt(buffer, s, position, registers, state);
        if (length >= 0)
            return position;
        if (length == -2)
            return -2;
        // Later starts in the run the leading repeat took fail the same way.
        position = (repeat ? RunEnd(s, repeat, position) : position) + 1;
        if (position > last)
            return -1;
    }
}

int SearchBackward(vre_pattern_buffer* buffer, const SubjectT& s, const StartTestsT& tests,
                   int start, int last, vre_registers* registers, AttemptStateT& state)
{
    for (int position = start;; --position) {
        if (tests.map) {
            while (position > last && (position == s.total ? buffer->can_be_empty == 0
                                                           : !tests.map[s.ByteAt(position)]))
                --position;
        }
        if (tests.anchor != 1 || position == 0 || s.ByteAt(position - 1) == '\n') {
            const int length = MatchAt(buffer, s, position, registers, state);
            if (length >= 0)
                return position;
            if (length == -2)
                return -2;
        }
        if (position <= last)
            return -1;
    }
}

}  // namespace

void vre_use_matcher(VreMatcherT matcher)
{
    usedMatcher = matcher;
}

int vre_match_2(vre_pattern_buffer* buffer, const char* part1, int size1, const char* part2,
                int size2, int position, vre_registers* registers, int stop)
{
    VRE_REQUIRE(size1 >= 0 && size2 >= 0 && position >= 0);
    VRE_REQUIRE(static_cast<long long>(size1) + size2 <= 0x7fffffff);
    VRE_REQUIRE(stop <= size1 + size2 && position <= stop);
    if (!buffer->complete)
        return -1;
    const SubjectT s = MakeSubject(buffer, part1, size1, part2, size2, stop);
    AttemptStateT state(VreSearchPlanC::For(*buffer), s.total, position);
    return MatchAt(buffer, s, position, registers, state);
}

int vre_search_2(vre_pattern_buffer* buffer, const char* part1, int size1, const char* part2,
                 int size2, int start, int range, vre_registers* registers, int stop)
{
    VRE_REQUIRE(size1 >= 0 && size2 >= 0 && start >= 0);
    VRE_REQUIRE(static_cast<long long>(size1) + size2 <= 0x7fffffff);
    VRE_REQUIRE(stop <= size1 + size2 && start <= stop);
    const long long reach = static_cast<long long>(start) + range;
    VRE_REQUIRE(reach + 1 >= 0 && reach - 1 <= size1 + size2);
    if (!buffer->complete)
        return -1;
    const SubjectT s = MakeSubject(buffer, part1, size1, part2, size2, stop);
    // Nothing can be tried outside the subject, nor past the stop.
    const int last = reach < 0 ? 0 : reach > stop ? stop : static_cast<int>(reach);

    vre_compile_fastmap(buffer);
    const VreSearchPlanC& plan = VreSearchPlanC::For(*buffer);
    const StartTestsT tests = StartTests(buffer, plan);
    AttemptStateT state(plan, s.total, range < 0 ? last : start);
    if (tests.anchor == 2) {
        // Only position 0 can match; a backward search whose range covers
        // it finds it too.
        if (start != 0 && !(range < 0 && last == 0))
            return -1;
        const int length = MatchAt(buffer, s, 0, registers, state);
        return length >= 0 ? 0 : length;
    }
    if (range >= 0)
        return SearchForward(buffer, s, tests, start, last, registers, state);
    return SearchBackward(buffer, s, tests, start, last, registers, state);
}

int vre_match_text(vre_pattern_buffer* buffer, const char* text, int size, int position,
                   vre_registers* registers)
{
    return vre_match_2(buffer, text, size, nullptr, 0, position, registers, size);
}

int vre_search_text(vre_pattern_buffer* buffer, const char* text, int size, int start, int range,
                    vre_registers* registers)
{
    return vre_search_2(buffer, text, size, nullptr, 0, start, range, registers, size);
}
