// The syntax word, the operator tables built from it, and the byte-code
// helpers every part of the engine uses.
#include "regex/RegexInternal.h"

#include <cstdio>
#include <cstdlib>

namespace {

VreSyntaxTablesT tables;
bool tablesBuilt = false;

// Rebuilds the tables from scratch: all characters start as Tnormal and later steps overwrite
// single entries, so nothing of the former syntax survives.
void BuildTables(int syntax)
{
    tables.syntax = syntax;
    for (int c = 0; c < 256; ++c) {
        tables.plain[c] = Tnormal;
        tables.escaped[c] = Tnormal;
    }
    tables.plain['.'] = Tany_char;
    tables.plain['*'] = Tstar;
    tables.plain['['] = Topen_set;
    tables.plain['^'] = Tline_start;
    tables.plain['$'] = Tline_end;
    // With VRE_ESCAPED_PLUS_QUESTION, "\+" repeats and a bare "+" stays ordinary; without it the
    // two swap. Groups and the bar choose the same way, but their flags select the plain table.
    VreTokenT* repeat = (syntax & VRE_ESCAPED_PLUS_QUESTION) ? tables.escaped : tables.plain;
    repeat['+'] = Tplus;
    repeat['?'] = Toptional;
    VreTokenT* group = (syntax & VRE_PLAIN_PARENS) ? tables.plain : tables.escaped;
    group['('] = Topen_group;
    group[')'] = Tclose_group;
    VreTokenT* bar = (syntax & VRE_PLAIN_BAR) ? tables.plain : tables.escaped;
    bar['|'] = Talternative;
    if (syntax & VRE_NEWLINE_ALTERNATES)
        tables.plain['\n'] = Talternative;
    for (int c = '0'; c <= '9'; ++c)
        tables.escaped[c] = Tbackref;
    if (!(syntax & VRE_PLAIN_WORD_ESCAPES)) {
        tables.escaped['w'] = Tword_char;
        tables.escaped['W'] = Tnot_word_char;
        tables.escaped['<'] = Tword_start;
        tables.escaped['>'] = Tword_end;
        tables.escaped['b'] = Tword_edge;
        tables.escaped['B'] = Tnot_word_edge;
        tables.escaped['`'] = Ttext_start;
        tables.escaped['\''] = Ttext_end;
    }
    if (syntax & VRE_CONTROL_ESCAPES) {
        for (const char* c = "afnrtv"; *c; ++c)
            tables.escaped[static_cast<unsigned char>(*c)] = Tcontrol;
        tables.escaped['x'] = Thex;
    }

    for (int t = 0; t <= Thex; ++t)
        tables.level[t] = 4;
    tables.level[Tend] = 0;
    tables.level[Tclose_group] = 1;
    // Normally the bar (2) ranks below the line anchors (3); VRE_TIGHT_BAR swaps them, putting the
    // bar at 3 and both anchors at 2.
    const bool tight = (syntax & VRE_TIGHT_BAR) != 0;
    tables.level[Talternative] = tight ? 3 : 2;
    tables.level[Tline_start] = tight ? 2 : 3;
    tables.level[Tline_end] = tight ? 2 : 3;
    tablesBuilt = true;
}

}  // namespace

const unsigned char vre_word_class[256] = {
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0,  // 0-9
    0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,              // A-O
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0,              // P-Z, "_" is not a word character
    0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,              // a-o
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0,              // p-z
};

// Builds syntax 0 on first use. The reference is to the one shared set, so a later
// vre_choose_syntax changes what its holder sees.
const VreSyntaxTablesT& vre_syntax_tables()
{
    if (!tablesBuilt)
        BuildTables(0);
    return tables;
}

// Returns the syntax in force before the call, so a caller can put it back afterwards.
int vre_choose_syntax(int syntax)
{
    const int previous = vre_syntax_tables().syntax;
    BuildTables(syntax);
    return previous;
}

// Lengths count the opcode byte itself: a Cset is 1 + 32 bytes, one bit for each of 256 byte
// values, and a jump has two bytes after its opcode.
int vre_instruction_length(unsigned char opcode)
{
    switch (opcode) {
    case Cset:
        return 33;
    case Cchar:
    case Cgroup_start:
    case Cgroup_end:
    case Cbackref:
    case Cclass:
    case Cnot_class:
        return 2;
    case Cjump:
    case Cloop_jump:
    case Cfailure_jump:
    case Cupdate_jump:
    case Cplaceholder_jump:
        return 3;
    default:
        return 1;
    }
}

// Zero means the instruction is not one of these; otherwise the result equals
// vre_instruction_length, so it can be used to step over the instruction.
int vre_zero_width_length(unsigned char opcode)
{
    switch (opcode) {
    case Cline_start:
    case Cline_end:
    case Ctext_start:
    case Ctext_end:
    case Cword_start:
    case Cword_end:
    case Cword_edge:
    case Cnot_word_edge:
        return 1;
    case Cgroup_start:
    case Cgroup_end:
        return 2;
    default:
        return 0;
    }
}

bool vre_tests_one_byte(unsigned char opcode)
{
    return opcode == Cchar || opcode == Cset || opcode == Cany_char || opcode == Cclass ||
           opcode == Cnot_class;
}

// The opcode must be one that vre_tests_one_byte accepts, as anything else falls to the default
// and is judged as Cnot_class. c must lie in 0 to 255 because it indexes tables.
bool vre_takes_byte(const unsigned char* instruction, int c)
{
    switch (*instruction) {
    case Cchar:
        return c == instruction[1];
    case Cset:
        // For 'A' (65) this tests bit 1 of byte 9, since 1 + 65 / 8 = 9 and 65 % 8 = 1.
        return instruction[1 + c / 8] & (1 << (c % 8));
    case Cany_char:
        return c != '\n';
    case Cclass:
        return vre_word_class[c] == instruction[1];
    default:
        return vre_word_class[c] != instruction[1];
    }
}

void vre_precondition_failed(const char* condition, const char* file, int line)
{
    std::fprintf(stderr, "%s:%d: regular-expression engine: failed condition: %s\n", file, line,
                 condition);
    std::abort();
}
