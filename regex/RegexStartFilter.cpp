// The start filter: the byte tests that open each leading alternative of the
// code, side by side, so a search judges a position by a few table lookups
// before it sets up an attempt there.
#include "regex/RegexInternal.h"

#include <cstring>

namespace {

// Bytes of mail text, most frequent first; a byte not listed is rarer than
// any listed.  Only the order matters: it picks the byte to search for.
constexpr char kCommonBytes[] =
    " etaoinsrhldcumfpgwybvkxjqz\nETAOINSRHLDCUMFPGWYBVKXJQZ.,0123456789-";

int Commonness(int c)
{
    const char* at = static_cast<const char*>(
        std::memchr(kCommonBytes, c, sizeof kCommonBytes - 1));
    return at ? static_cast<int>(sizeof kCommonBytes - (at - kCommonBytes)) : 0;
}

// The commonness of the least frequent lower-case letter.
const int kFrequent = Commonness('z');

}  // namespace

// Each Cfailure_jump of the chain that opens the code offers two ways on:
// the code after it and its target.  A way's prefix is its run of one-byte
// tests up to the first jump, end or back reference.
VreStartFilterC::VreStartFilterC(const unsigned char* code, int used,
                                 const unsigned char* translate)
{
    int starts[kMaxWays];
    int ways = 0;
    int pc = 0;
    for (;;) {
        if (ways == kMaxWays || pc < 0 || pc >= used)
            return;
        if (code[pc] != Cfailure_jump) {
            starts[ways++] = pc;
            break;
        }
        starts[ways++] = pc + 3;
        pc += 3 + vre_displacement(code + pc + 1);
    }

    const unsigned char* tests[kMaxWays][kMaxReach];
    int length[kMaxWays];
    int reach = 0;
    for (int w = 0; w < ways; ++w) {
        length[w] = 0;
        for (int at = starts[w]; at < used && length[w] < kMaxReach;) {
            const unsigned char op = code[at];
            if (const int skip = vre_zero_width_length(op)) {
                at += skip;
                continue;
            }
            if (!vre_tests_one_byte(op))
                break;
            tests[w][length[w]++] = code + at;
            at += vre_instruction_length(op);
        }
        if (length[w] == 0)
            return;
        if (length[w] > reach)
            reach = length[w];
    }

    int single[kMaxReach] = {};
    int weight[kMaxReach] = {};
    for (int k = 0; k < reach; ++k) {
        unsigned char ended = 0;
        for (int w = 0; w < ways; ++w)
            if (length[w] <= k)
                ended |= static_cast<unsigned char>(1 << w);
        std::memset(accepts_[k], ended, sizeof accepts_[k]);
        weight[k] = 0;
        single[k] = ended || translate || *tests[0][k] != Cchar ? -1 : tests[0][k][1];
        for (int w = 0; w < ways; ++w) {
            if (length[w] <= k) {
                weight[k] += 256;
                continue;
            }
            weight[k] += Accept(k, static_cast<unsigned char>(1 << w), tests[w][k], translate);
            if (*tests[w][k] != Cchar || tests[w][k][1] != single[k])
                single[k] = -1;
        }
    }
    reach_ = reach;
    ChooseScanRows(single, weight);
    literal_ = ways == 1 && reach >= 4 && scanByte_ >= 0 && Commonness(scanByte_) >= kFrequent;
    for (int k = 0; k < reach && literal_; ++k) {
        literal_ = single[k] >= 0;
        literalBytes_[k] = static_cast<unsigned char>(single[k]);
    }
}

// Marks the bytes the test takes at offset for the way's bit; returns how
// many it takes.  A search sets up its filter afresh, so the common forms
// are marked without a test per byte.
int VreStartFilterC::Accept(int offset, unsigned char bit, const unsigned char* instruction,
                            const unsigned char* translate)
{
    unsigned char* row = accepts_[offset];
    int taken = 0;
    if (translate) {
        for (int c = 0; c < 256; ++c) {
            if (vre_takes_byte(instruction, translate[c])) {
                row[c] |= bit;
                ++taken;
            }
        }
        return taken;
    }
    switch (*instruction) {
    case Cchar:
        row[instruction[1]] |= bit;
        return 1;
    case Cset:
        for (int i = 0; i < 32; ++i) {
            for (unsigned bits = instruction[1 + i]; bits; bits &= bits - 1) {
                row[i * 8 + __builtin_ctz(bits)] |= bit;
                ++taken;
            }
        }
        return taken;
    case Cany_char:
        for (int c = 0; c < 256; ++c)
            row[c] |= bit;
        row['\n'] &= static_cast<unsigned char>(~bit);
        return 255;
    default:
        for (int c = 0; c < 256; ++c) {
            const bool takes = vre_takes_byte(instruction, c);
            row[c] |= takes ? bit : 0;
            taken += takes;
        }
        return taken;
    }
}

// A row that takes one byte only is searched for with memchr, the rarest
// such byte first; otherwise the two rows taking the fewest bytes are
// looked up at every position.
void VreStartFilterC::ChooseScanRows(const int* single, const int* weight)
{
    for (int k = 0; k < reach_; ++k) {
        if (single[k] < 0)
            continue;
        if (scanByte_ < 0 || Commonness(single[k]) < Commonness(scanByte_)) {
            scanByte_ = single[k];
            scanRow_ = k;
        }
    }
    if (scanByte_ >= 0)
        return;
    scanRow_ = 0;
    for (int k = 1; k < reach_; ++k)
        if (weight[k] < weight[scanRow_])
            scanRow_ = k;
    secondRow_ = scanRow_ == 0 ? 1 : 0;
    for (int k = 0; k < reach_; ++k)
        if (k != scanRow_ && weight[k] < weight[secondRow_])
            secondRow_ = k;
}

bool VreStartFilterC::Passes(const unsigned char* p) const
{
    unsigned ways = 0xff;
    for (int k = 0; k < reach_ && ways; ++k)
        ways &= accepts_[k][p[k]];
    return ways != 0;
}

const unsigned char* VreStartFilterC::Next(const unsigned char* from,
                                           const unsigned char* end) const
{
    if (literal_) {
        const void* hit = memmem(from, end - from + reach_ - 1, literalBytes_, reach_);
        return hit ? static_cast<const unsigned char*>(hit) : end;
    }
    if (scanByte_ >= 0) {
        for (const unsigned char* p = from; p < end; ++p) {
            const void* hit = std::memchr(p + scanRow_, scanByte_, end - p);
            if (!hit)
                return end;
            p = static_cast<const unsigned char*>(hit) - scanRow_;
            if (Passes(p))
                return p;
        }
        return end;
    }
    const unsigned char* first = accepts_[scanRow_];
    const unsigned char* second = accepts_[secondRow_];
    for (const unsigned char* p = from; p < end; ++p)
        if ((first[p[scanRow_]] & second[p[secondRow_]]) && Passes(p))
            return p;
    return end;
}
