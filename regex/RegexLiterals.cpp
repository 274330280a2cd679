// The literals a pattern's code stands for or requires: the bytes a search
// may look for before, or instead of, running the code.
#include "regex/RegexInternal.h"

#include <algorithm>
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

// Whether the code is plain bytes alone: each an operand of Cchar, the last
// instruction Cend.  Then bytes holds them.
bool WholeLiteral(const unsigned char* code, int used, std::string* bytes)
{
    if (used < 1 || code[used - 1] != Cend || used % 2 == 0)
        return false;
    std::string plain;
    for (int i = 0; i + 1 < used; i += 2) {
        if (code[i] != Cchar)
            return false;
        plain += static_cast<char>(code[i + 1]);
    }
    *bytes = plain;
    return true;
}

}  // namespace

std::vector<std::string> vre_required_literals(const unsigned char* code, int used, int from)
{
    std::vector<std::string> literals;
    if (used > kMaxCodeForLiterals)
        return literals;
    for (int pc = from; pc < used;) {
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

VreLiteralT vre_literal_of(const vre_pattern_buffer& buffer, std::string* bytes)
{
    if (!buffer.complete || buffer.translate)
        return VRE_NO_LITERAL;
    if (WholeLiteral(buffer.code, buffer.used, bytes))
        return VRE_WHOLE_LITERAL;
    const std::vector<std::string> held = vre_required_literals(buffer.code, buffer.used, 0);
    if (held.empty())
        return VRE_NO_LITERAL;
    *bytes = held.front();
    return VRE_HELD_LITERAL;
}
