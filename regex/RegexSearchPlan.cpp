// The search plan: what the code tells a forward search about the start
// positions it may pass over.
#include "regex/RegexInternal.h"

#include <cstring>
#include <vector>

namespace {

// Where the byte tests the code opens with end: the start filter and the
// fastmap judge a position by them, so the literals left to watch for
// begin after them.
int OpeningTestsEnd(const unsigned char* code, int used)
{
    int opening = 0;
    while (opening < used &&
           (vre_zero_width_length(code[opening]) || vre_tests_one_byte(code[opening])))
        opening += vre_instruction_length(code[opening]);
    return opening;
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
    : filter_(code, used, translate), memoLayout_(code, used)
{
    // Literals are looked for as they stand in the subject.
    if (!translate) {
        literals_ = vre_required_literals(code, used, OpeningTestsEnd(code, used));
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

int VreSearchPlanC::OnlyByteOf(const unsigned char* map) const
{
    if (onlyByte_ == -2) {
        onlyByte_ = -1;
        for (int c = 0; c < 256; ++c) {
            if (!map[c])
                continue;
            if (onlyByte_ >= 0) {
                onlyByte_ = -1;
                break;
            }
            onlyByte_ = c;
        }
    }
    return onlyByte_;
}

const VreSearchPlanC& VreSearchPlanC::For(vre_pattern_buffer& buffer)
{
    const unsigned char* translate = buffer.translate;
    VreSearchPlanC* plan = buffer.plan;
    // A table may change in place between searches.
    if (plan && plan->translate_.size() == (translate ? 256u : 0u) &&
        (!translate || std::memcmp(plan->translate_.data(), translate, 256) == 0))
        return *plan;
    delete plan;
    plan = new VreSearchPlanC(buffer.code, buffer.used, translate);
    plan->translate_.assign(translate, translate ? translate + 256 : translate);
    buffer.plan = plan;
    return *plan;
}
