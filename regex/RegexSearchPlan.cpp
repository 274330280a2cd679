// The search plan: what the code tells a forward search about the start
// positions it may pass over.
#include "regex/RegexInternal.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Longer code is not searched for literals: the search for them takes time
// in the square of the code's length.
const int kMaxCodeForLiterals = 1024;

int Target(const unsigned char* code, int pc)
{
    return pc + 3 + vre_displacement(code + pc + 1);
}

// The places the instruction at pc can lead on to; returns how many (at
// most two).  A Cupdate_jump, a loop rewritten to keep one failure point,
// goes back into its body or, through the point it moves, out where the
// Cfailure_jump before the body leads.  A placeholder point is only ever
// resumed after a Cupdate_jump has moved it.
int Successors(const unsigned char* code, int pc, int* next)
{
    switch (code[pc]) {
    case Cend:
        return 0;
    case Cjump:
    case Cloop_jump:
    case Cplaceholder_jump:
        next[0] = Target(code, pc);
        return 1;
    case Cfailure_jump:
        next[0] = pc + 3;
        next[1] = Target(code, pc);
        return 2;
    case Cupdate_jump:
        next[0] = Target(code, pc);
        next[1] = next[0] - 3;
        return 2;
    default:
        next[0] = pc + vre_instruction_length(code[pc]);
        return 1;
    }
}

// Whether every way from the start of the code to its Cend runs through the
// instruction at pc.
bool OnEveryWay(const unsigned char* code, int used, int pc)
{
    std::vector<char> seen(used, 0);
    std::vector<int> work{0};
    seen[0] = 1;
    while (!work.empty()) {
        const int at = work.back();
        work.pop_back();
        if (at == pc)
            continue;
        if (code[at] == Cend)
            return false;
        int next[2];
        for (int i = Successors(code, at, next) - 1; i >= 0; --i) {
            if (next[i] >= 0 && next[i] < used && !seen[next[i]]) {
                seen[next[i]] = 1;
                work.push_back(next[i]);
            }
        }
    }
    return true;
}

// The bytes of the Cchar at pc and of the Cchars that follow it with
// nothing but zero-width instructions between: whenever the first is
// matched, the others are matched right after it.  pc is left after them.
std::string ChainFrom(const unsigned char* code, int used, int& pc)
{
    std::string chain;
    while (pc < used) {
        if (code[pc] == Cchar)
            chain += static_cast<char>(code[pc + 1]);
        else if (!vre_zero_width_length(code[pc]))
            break;
        pc += vre_instruction_length(code[pc]);
    }
    return chain;
}

// The literals every match holds, longest first, leaving out those of the
// byte tests the code opens with: the start filter and the fastmap judge
// a position by them.
std::vector<std::string> RequiredLiterals(const unsigned char* code, int used)
{
    std::vector<std::string> literals;
    if (used > kMaxCodeForLiterals)
        return literals;
    int opening = 0;
    while (opening < used &&
           (vre_zero_width_length(code[opening]) || vre_tests_one_byte(code[opening])))
        opening += vre_instruction_length(code[opening]);
    for (int pc = opening; pc < used;) {
        if (code[pc] != Cchar) {
            pc += vre_instruction_length(code[pc]);
            continue;
        }
        const bool required = OnEveryWay(code, used, pc);
        const std::string chain = ChainFrom(code, used, pc);
        if (required && std::find(literals.begin(), literals.end(), chain) == literals.end())
            literals.push_back(chain);
    }
    std::sort(literals.begin(), literals.end(), [](const std::string& a, const std::string& b) {
        return a.size() != b.size() ? a.size() > b.size() : a < b;
    });
    return literals;
}

// Whether no byte test of the code takes a newline.  A back reference
// repeats bytes that other tests took.
bool NoTestTakesNewline(const unsigned char* code, int used)
{
    for (int pc = 0; pc < used; pc += vre_instruction_length(code[pc]))
        if (vre_tests_one_byte(code[pc]) && vre_takes_byte(code + pc, '\n'))
            return false;
    return true;
}

// The one-byte test that a leading "*" or "+" repeats, or null.  X* is
// compiled as a Cfailure_jump over X and a jump back to it; X+ opens with a
// Cplaceholder_jump into X before that.  The jump back is a Cloop_jump
// until its first run rewrites it into a Cjump back, or into a
// Cupdate_jump to X itself.
const unsigned char* LeadingRepeatTest(const unsigned char* code, int used)
{
    const bool plus = used > 3 && code[0] == Cplaceholder_jump && vre_displacement(code + 1) == 3;
    const int failureJump = plus ? 3 : 0;
    const int body = failureJump + 3;
    if (body >= used || code[failureJump] != Cfailure_jump || !vre_tests_one_byte(code[body]))
        return nullptr;
    const int loopJump = body + vre_instruction_length(code[body]);
    if (loopJump + 3 > used || body + vre_displacement(code + failureJump + 1) != loopJump + 3)
        return nullptr;
    const unsigned char op = code[loopJump];
    const int back = loopJump + 3 + vre_displacement(code + loopJump + 1);
    const bool loops = ((op == Cloop_jump || op == Cjump) && back == failureJump) ||
                       (op == Cupdate_jump && back == body);
    return loops ? code + body : nullptr;
}

}  // namespace

VreSearchPlanC::VreSearchPlanC(const unsigned char* code, int used, const unsigned char* translate)
    : filter_(code, used, translate)
{
    // Literals are looked for as they stand in the subject.
    if (!translate) {
        literals_ = RequiredLiterals(code, used);
        if (literals_.size() > kMaxLiterals)
            literals_.resize(kMaxLiterals);
        withinLine_ = NoTestTakesNewline(code, used);
    }
    if (const unsigned char* repeated = LeadingRepeatTest(code, used)) {
        leadingRepeat_ = true;
        for (int c = 0; c < 256; ++c)
            repeatTakes_[c] = vre_takes_byte(repeated, c);
    }
}

const VreSearchPlanC& VreSearchPlanC::For(const vre_pattern_buffer& buffer)
{
    struct KeptT {
        std::vector<unsigned char> code;
        std::vector<unsigned char> translate;
        VreSearchPlanC plan;
    };
    static thread_local KeptT kept;
    const unsigned char* code = buffer.code;
    const unsigned char* translate = buffer.translate;
    const bool same = kept.code.size() == static_cast<size_t>(buffer.used) &&
                      std::memcmp(kept.code.data(), code, buffer.used) == 0 &&
                      kept.translate.size() == (translate ? 256u : 0u) &&
                      (!translate || std::memcmp(kept.translate.data(), translate, 256) == 0);
    if (!same) {
        kept.code.assign(code, code + buffer.used);
        kept.translate.assign(translate, translate ? translate + 256 : translate);
        kept.plan = VreSearchPlanC(code, buffer.used, translate);
    }
    return kept.plan;
}
