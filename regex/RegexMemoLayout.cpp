// Where the remembering matcher looks up the states it has seen: the
// offsets where paths join, and the loops around each of them whose bodies
// can match nothing.
#include "regex/RegexInternal.h"

namespace {

int JumpTarget(const unsigned char* code, int pc)
{
    return pc + 3 + vre_displacement(code + pc + 1);
}

bool IsJumpBack(const unsigned char* code, int pc)
{
    const unsigned char op = code[pc];
    return (op == Cloop_jump || op == Cjump || op == Cupdate_jump) &&
           vre_displacement(code + pc + 1) < 0;
}

}  // namespace

// A loop is a Cfailure_jump (its head) over a body to the jump back that
// ends an iteration: a Cloop_jump, or what its first run made of it, a
// Cjump back to the head or a Cupdate_jump to the body.
std::vector<VreMemoLayoutC::LoopT> VreMemoLayoutC::FindLoops(const unsigned char* code,
                                                             int used) const
{
    std::vector<LoopT> loops;
    for (int pc = 0; pc < used; pc += vre_instruction_length(code[pc])) {
        if (!IsJumpBack(code, pc))
            continue;
        const int head = JumpTarget(code, pc) - (code[pc] == Cupdate_jump ? 3 : 0);
        if (head >= 0 && code[head] == Cfailure_jump && JumpTarget(code, head) == pc + 3)
            loops.push_back({head, pc});
    }
    return loops;
}

// Whether a path from the body's start reaches the jump back consuming
// nothing: through position tests, group marks and jumps only.  Position
// tests are taken as passing, so a body that cannot match nothing may be
// judged one that can; that costs room, never a wrong answer.
bool VreMemoLayoutC::BodyCanBeEmpty(const unsigned char* code, const LoopT& loop)
{
    std::vector<unsigned char> entered(loop.end + 1 - loop.head, 0);
    std::vector<int> work{loop.head + 3};
    while (!work.empty()) {
        const int pc = work.back();
        work.pop_back();
        if (pc == loop.end)
            return true;
        if (pc <= loop.head || pc > loop.end || entered[pc - loop.head])
            continue;
        entered[pc - loop.head] = 1;
        const unsigned char op = code[pc];
        if (const int length = vre_zero_width_length(op)) {
            work.push_back(pc + length);
        } else if (op == Cjump || op == Cloop_jump || op == Cupdate_jump) {
            work.push_back(JumpTarget(code, pc));
        } else if (op == Cfailure_jump || op == Cplaceholder_jump) {
            // A placeholder jump leads into the loop after it, and on to its
            // end, as that loop's Cfailure_jump does.
            work.push_back(pc + 3);
            if (op == Cfailure_jump)
                work.push_back(JumpTarget(code, pc));
        }
    }
    return false;
}

VreMemoLayoutC::VreMemoLayoutC(const unsigned char* code, int used) : points_(used + 1)
{
    std::vector<unsigned char> joins(used + 1, 0);
    for (int pc = 0; pc < used; pc += vre_instruction_length(code[pc])) {
        const unsigned char op = code[pc];
        if (op == Cbackref)
            return;
        if (op == Cfailure_jump)
            joins[pc] = 1;
        if (op == Cfailure_jump || op == Cjump) {
            const int target = JumpTarget(code, pc);
            if (target >= 0 && target <= used)
                joins[target] = 1;
        }
        if (IsJumpBack(code, pc))
            joins[pc] = 1;
    }
    std::vector<LoopT> nullable;
    for (const LoopT& loop : FindLoops(code, used)) {
        if (!BodyCanBeEmpty(code, loop))
            continue;
        if (nullable.size() == static_cast<size_t>(kMaxLoops))
            return;
        const unsigned long long bit = 1ULL << nullable.size();
        points_[loop.head].loopBit = bit;
        points_[loop.end].loopBit = bit;
        nullable.push_back(loop);
    }
    // The loops around an offset: its body holds it, or it is the jump back.
    for (int pc = 0; pc <= used; ++pc) {
        if (!joins[pc])
            continue;
        PointT& point = points_[pc];
        point.firstLoop = static_cast<int>(loopBits_.size());
        for (size_t l = 0; l < nullable.size(); ++l) {
            if (nullable[l].head < pc && pc <= nullable[l].end) {
                loopBits_.push_back(static_cast<unsigned char>(l));
                ++point.loops;
            }
        }
        if (point.loops > 16 || slots_ + (1 << point.loops) > kMaxSlots)
            return;
        point.base = slots_;
        slots_ += 1 << point.loops;
    }
    usable_ = true;
}
