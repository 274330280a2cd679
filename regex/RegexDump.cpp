// A readable listing of compiled code.
#include "regex/RegexInternal.h"

#include <cstdio>

namespace {

// Prints compiled code one instruction per line as offset, name and operand. vre_dump_code steps
// from instruction to instruction by vre_instruction_length and leaves the printing of bytes and
// sets to the two helpers. The names are indexed by opcode, so their order must follow VreOpcodeT.
const char* const kNames[] = {
    "end",         "line_start",       "line_end",   "set",       "char",       "any_char",
    "group_start", "group_end",        "backref",    "jump",      "loop_jump",  "failure_jump",
    "update_jump", "placeholder_jump", "text_start", "text_end",  "word_start", "word_end",
    "word_edge",   "not_word_edge",    "class",      "not_class",
};

void AppendByte(std::string& out, int c)
{
    if (c > ' ' && c < 127 && c != '\\' && c != '\'') {
        out += static_cast<char>(c);
    } else {
        char hex[8];
        std::snprintf(hex, sizeof hex, "\\x%02x", c);
        out += hex;
    }
}

// Set members as runs: "a-c" for three or more consecutive bytes.
void AppendSet(std::string& out, const unsigned char* bits)
{
    // The bound on c lets the run scan below ask about byte 256 without reading past the 32-byte
    // map.
    auto member = [bits](int c) { return c < 256 && (bits[c / 8] & (1 << (c % 8))); };
    out += '[';
    for (int c = 0; c < 256; ++c) {
        if (!member(c))
            continue;
        int last = c;
        while (member(last + 1))
            ++last;
        AppendByte(out, c);
        // A run of two gets no dash: for "ab" only a is written here, and the outer loop then
        // writes b.
        if (last >= c + 2) {
            out += '-';
            AppendByte(out, last);
            c = last;
        }
    }
    out += ']';
}

}  // namespace

std::string vre_dump_code(const vre_pattern_buffer& buffer)
{
    std::string out;
    for (int pc = 0; pc < buffer.used;) {
        const unsigned char op = buffer.code[pc];
        out += std::to_string(pc) + ": ";
        // An unknown opcode has no known length, so the listing resumes at the very next byte.
        if (op >= sizeof kNames / sizeof kNames[0]) {
            out += "? " + std::to_string(op) + "\n";
            ++pc;
            continue;
        }
        out += kNames[op];
        const int length = vre_instruction_length(op);
        // Checked before any operand is read, since a listing may end inside an instruction.
        if (pc + length > buffer.used) {
            out += " (cut off)\n";
            break;
        }
        const unsigned char* operand = buffer.code + pc + 1;
        if (op == Cset) {
            out += ' ';
            AppendSet(out, operand);
        } else if (op == Cchar) {
            out += " '";
            AppendByte(out, operand[0]);
            out += '\'';
        } else if (length == 2) {
            out += ' ' + std::to_string(operand[0]);
        } else if (length == 3) {
            // Jumps are shown by absolute target: one at 12 with displacement -15 prints 0.
            out += ' ' + std::to_string(pc + 3 + vre_displacement(operand));
        }
        out += '\n';
        pc += length;
    }
    return out;
}
