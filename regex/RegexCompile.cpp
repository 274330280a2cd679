// The compiler from pattern text to byte code.
//
// Operators find their operand through precedence levels: the end of the
// pattern is level 0, "\)" 1, "\|" 2, "^" and "$" 3 and everything else 4.
// For each group nesting the compiler remembers where each level began; a
// postfix operator applies to the code emitted since the start of level 4
// (the last atom or group), an alternation to that since the start of level
// 2.  Pending alternation jumps are patched when a token of a lower level
// closes their level.
#include "regex/RegexInternal.h"

#include <climits>
#include <cstring>
#include <new>

namespace {

const char kBadParenthesis[] = "Badly placed parenthesis";
const char kBadRegister[] = "Bad match register number";
const char kPremature[] = "Regular expression ends prematurely";
const char kTooComplex[] = "Regular expression too complex";
const char kOutOfMemory[] = "Out of memory";
const char kBadSpecial[] = "Badly placed special character";
const char kBadHex[] = "Bad hexadecimal number";

const int kLevels = 5;
const int kMaxOpenGroups = 99;  // so at most 100 nesting frames
// Counts the unpatched jumps of all open groups together, not of one group.
const int kMaxPendingJumps = 100;
// Register 0 is never handed to a group; numbering starts at 1.
const int kMaxGroupRegisters = VRE_REGISTERS - 1;

// Reads the pattern one byte at a time; bytes outside a backslash escape go
// through the translation table.
class PatternReaderC {
public:
    PatternReaderC(const char* pattern, int length, const unsigned char* translate)
        : pattern_(reinterpret_cast<const unsigned char*>(pattern)), length_(length),
          translate_(translate)
    {
    }

    bool AtEnd() const { return position_ >= length_; }
    // Has no bounds check, so callers test AtEnd first.
    unsigned char Raw() { return pattern_[position_++]; }
    unsigned char Translate(unsigned char c) const { return translate_ ? translate_[c] : c; }
    // The byte that follows, untranslated; only when !AtEnd().
    unsigned char PeekRaw(int ahead = 0) const { return pattern_[position_ + ahead]; }
    int Left() const { return length_ - position_; }

private:
    const unsigned char* pattern_;
    int length_;
    const unsigned char* translate_;
    int position_ = 0;
};

int HexValue(unsigned char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Any letter not listed yields 11, so the syntax tables may map only these letters and "v" to
// Tcontrol.
unsigned char ControlByte(unsigned char letter)
{
    switch (letter) {
    case 'a':
        return 7;
    case 'f':
        return 12;
    case 'n':
        return 10;
    case 'r':
        return 13;
    case 't':
        return 9;
    default:
        return 11;  // 'v'
    }
}

// Compiles in one pass, emitting code as tokens are read and inserting jumps in front of an
// operand once its operator is seen. The methods return null on success or a constant error text,
// and an error must be passed up at once, since the code may be incomplete or already freed.
class PatternCompilerC {
public:
    PatternCompilerC(const char* pattern, int length, vre_pattern_buffer* buffer)
        : reader_(pattern, length, buffer->translate), buffer_(buffer), tables_(vre_syntax_tables())
    {
    }

    const char* Compile();

private:
    const char* CompileToken(VreTokenT token, unsigned char c);
    const char* End();
    const char* Repeat(VreTokenT token);
    void StripRepeat(int start);
    const char* Alternative();
    const char* OpenGroup();
    const char* CloseGroup();
    const char* Set();
    const char* Backref(unsigned char digit);
    const char* Literal(unsigned char c);
    const char* Atom(int level, unsigned char opcode);
    const char* AtomWithOperand(unsigned char opcode, unsigned char operand, int level = 4);
    const char* CharAtLevel(int level, unsigned char c);

    bool LineEndIsAnchor() const;
    const char* EnterLevel(int level);
    int& LevelStart(int level) { return levelStarts_[depth_][level]; }

    const char* Reserve(int bytes);
    void Emit(unsigned char byte) { buffer_->code[buffer_->used++] = byte; }
    const char* Insert(int at, unsigned char opcode);
    const char* AppendJump(unsigned char opcode, int target);
    const char* StoreJump(int at, int target);

    PatternReaderC reader_;
    vre_pattern_buffer* buffer_;
    const VreSyntaxTablesT& tables_;
    // True at the start of the pattern and right after an opening group or an alternation. There
    // "^" is an anchor, and a repeat operator has no operand.
    bool beginning_ = true;
    int level_ = 0;
    int depth_ = 0;
    // Indexed by group depth, then level. Entries are offsets, not pointers, because Reserve may
    // move the code. In the current frame only the entries up to level_ are meaningful.
    int levelStarts_[kMaxOpenGroups + 1][kLevels] = {};
    // Offsets of the jumps that end finished alternatives, in ascending order, waiting for the end
    // of their alternation to be known.
    int pending_[kMaxPendingJumps] = {};
    int pendingCount_ = 0;
    // Register numbers of the open groups that have one, innermost last, so that a closing group
    // takes the last.
    int openRegisters_[kMaxGroupRegisters] = {};
    int openRegisterCount_ = 0;
    int registersHanded_ = 0;
    // The repeat whose code runs from the start of level 4 to the end of
    // the code, or Tend when the last token was not an applied repeat.
    VreTokenT repeatAtEnd_ = Tend;
};

// Makes room for that many more bytes, and must come before the Emit calls, which check nothing.
// With 256 bytes allocated, 250 used and 33 wanted, the new size is 256 + 33 + 256 = 545. Growing
// moves the code, so a pointer into it taken earlier is stale. On failure the old code is freed
// and the buffer left empty.
const char* PatternCompilerC::Reserve(int bytes)
{
    vre_pattern_buffer& b = *buffer_;
    if (b.code && b.used + bytes <= b.allocated)
        return nullptr;
    long long grown = b.code ? static_cast<long long>(b.allocated) + bytes + 256 : 256;
    if (grown < b.used + bytes)
        grown = static_cast<long long>(b.used) + bytes + 256;
    unsigned char* code = grown > INT_MAX ? nullptr : new (std::nothrow) unsigned char[grown];
    if (!code) {
        delete[] b.code;
        b.code = nullptr;
        b.allocated = 0;
        b.used = 0;
        return kOutOfMemory;
    }
    if (b.code) {
        std::memcpy(code, b.code, b.used);
        delete[] b.code;
    }
    b.code = code;
    b.allocated = static_cast<int>(grown);
    return nullptr;
}

const char* PatternCompilerC::StoreJump(int at, int target)
{
    // Displacements count from the byte behind the three-byte jump: a jump at 0 to offset 8 stores
    // 5. They must fit 16 signed bits, which limits how much code one jump can span.
    const int displacement = target - (at + 3);
    if (displacement < -32768 || displacement > 32767)
        return kTooComplex;
    vre_store_displacement(buffer_->code + at + 1, displacement);
    return nullptr;
}

// Inserts a jump instruction with an empty displacement at offset at; the
// code behind moves three bytes on, and its relative jumps stay valid.
const char* PatternCompilerC::Insert(int at, unsigned char opcode)
{
    if (const char* error = Reserve(3))
        return error;
    unsigned char* code = buffer_->code;
    // Recorded offsets are not adjusted. That holds because callers insert at the start of the
    // current level: unpatched jumps lie before that point, and the starts of higher levels are
    // recorded anew when those levels are next entered.
    std::memmove(code + at + 3, code + at, buffer_->used - at);
    code[at] = opcode;
    code[at + 1] = 0;
    code[at + 2] = 0;
    buffer_->used += 3;
    return nullptr;
}

const char* PatternCompilerC::AppendJump(unsigned char opcode, int target)
{
    if (const char* error = Reserve(3))
        return error;
    const int at = buffer_->used;
    Emit(opcode);
    Emit(0);
    Emit(0);
    return StoreJump(at, target);
}

// Moves to another precedence level. Going up, each newly entered level starts at the present end
// of the code; going down, the jumps that belong to the closed levels are patched to land here.
// Staying on the same level changes nothing, which is why atoms set their own start afterwards.
const char* PatternCompilerC::EnterLevel(int level)
{
    if (level > level_) {
        for (int l = level_ + 1; l <= level; ++l)
            LevelStart(l) = buffer_->used;
        level_ = level;
    } else if (level < level_) {
        level_ = level;
        // Since the offsets ascend, the first one before this level's start ends the search; it
        // and those below it belong to an alternation still open.
        while (pendingCount_ > 0 && pending_[pendingCount_ - 1] >= LevelStart(level)) {
            if (const char* error = StoreJump(pending_[pendingCount_ - 1], buffer_->used))
                return error;
            --pendingCount_;
        }
    }
    return nullptr;
}

const char* PatternCompilerC::Atom(int level, unsigned char opcode)
{
    if (const char* error = EnterLevel(level))
        return error;
    // Moves the level's start to this atom, so a following repeat covers it alone: in "ab*" the
    // "b" begins at offset 2, and only it is repeated.
    LevelStart(level_) = buffer_->used;
    if (const char* error = Reserve(1))
        return error;
    Emit(opcode);
    return nullptr;
}

const char* PatternCompilerC::AtomWithOperand(unsigned char opcode, unsigned char operand,
                                              int level)
{
    if (const char* error = EnterLevel(level))
        return error;
    LevelStart(level_) = buffer_->used;
    if (const char* error = Reserve(2))
        return error;
    Emit(opcode);
    Emit(operand);
    return nullptr;
}

// A literal "^" or "$" keeps the level of the anchor it could have been.
const char* PatternCompilerC::CharAtLevel(int level, unsigned char c)
{
    return AtomWithOperand(Cchar, c, level);
}

const char* PatternCompilerC::Literal(unsigned char c)
{
    return AtomWithOperand(Cchar, c);
}

// "$" is an anchor at the end of the pattern and before "\|" or "\)".
bool PatternCompilerC::LineEndIsAnchor() const
{
    if ((tables_.syntax & VRE_STRICT_OPERATORS) || reader_.AtEnd())
        return true;
    const unsigned char next = reader_.PeekRaw();
    VreTokenT token;
    // Follows Compile's own reading: an escaped byte is looked up untranslated, a plain one
    // translated. A lone backslash at the end counts as normal here, and Compile then reports the
    // error.
    if (next == '\\')
        token = reader_.Left() > 1 ? tables_.escaped[reader_.PeekRaw(1)] : Tnormal;
    else
        token = tables_.plain[reader_.Translate(next)];
    return token == Talternative || token == Tclose_group;
}

// Takes the jumps of the repeat at the end of the code off its operand,
// which begins at start.  The jumps inside the operand are relative and
// stay valid.
void PatternCompilerC::StripRepeat(int start)
{
    unsigned char* code = buffer_->code;
    // The sizes mirror what Repeat emits: a star has one jump before and one after its operand, a
    // plus two before and one after, an optional only one before. For "a+" the 11 bytes shrink by
    // 6 + 3 to the 2 bytes of the literal.
    const int leading = repeatAtEnd_ == Tplus ? 6 : 3;
    const int trailing = repeatAtEnd_ == Toptional ? 0 : 3;
    buffer_->used -= leading + trailing;
    std::memmove(code + start, code + start + leading, buffer_->used - start);
}

const char* PatternCompilerC::Repeat(VreTokenT token)
{
    const bool strict = (tables_.syntax & VRE_STRICT_OPERATORS) != 0;
    // In "**" the first star becomes a literal, after which beginning_ is false and the second
    // star repeats it.
    if (beginning_ && !strict) {
        repeatAtEnd_ = Tend;
        return Literal(token == Tstar ? '*' : token == Tplus ? '+' : '?');
    }
    if (const char* error = EnterLevel(4))
        return error;
    const int start = LevelStart(4);
    // After a level 3 token such as "^", level 4 has only just been entered and is empty. The
    // operator is then dropped, or refused under strict syntax.
    if (beginning_ || start == buffer_->used)
        return strict ? kBadSpecial : nullptr;
    if (repeatAtEnd_ != Tend) {
        // A repeat of a repeat means one repeat ("a**" is "a*", "a+?" is
        // "a*"); two nested loops would try every split of a run between
        // them.
        if (token == repeatAtEnd_)
            return nullptr;
        StripRepeat(start);
        token = Tstar;
    }
    repeatAtEnd_ = token;
    // "a?" becomes a failure jump at 0 and the literal at 3; the jump leads to 5, past the
    // operand, for the case where it does not match.
    if (token == Toptional) {
        if (const char* error = Insert(start, Cfailure_jump))
            return error;
        return StoreJump(start, buffer_->used);
    }
    // "a*" becomes a failure jump at 0, the literal at 3 and a loop jump at 5. The loop jump
    // returns to 0 (displacement -8), and the failure jump leaves the loop at 8 (displacement 5).
    // The failure jump must be inserted before the loop jump is appended, so that the latter's
    // distance counts it.
    if (const char* error = Insert(start, Cfailure_jump))
        return error;
    if (const char* error = AppendJump(Cloop_jump, start))
        return error;
    if (const char* error = StoreJump(start, buffer_->used))
        return error;
    // A plus is a star entered behind its failure jump: the extra jump at the start skips to start
    // + 6, the operand itself, so one match is required. The loop jump moved along with the
    // failure jump and still leads to it, not to the inserted jump.
    if (token == Tplus) {
        if (const char* error = Insert(start, Cplaceholder_jump))
            return error;
        return StoreJump(start, start + 6);
    }
    return nullptr;
}

// Closes the alternative just compiled. For "a\|b" the literal "a" moves to 3 behind a failure
// jump, and a jump is appended at 5. The failure jump leads to 8, where "b" will begin; the jump
// at 5 is patched to 10 when the pattern ends, so that a matched "a" skips "b".
const char* PatternCompilerC::Alternative()
{
    const int level = tables_.level[Talternative];
    if (const char* error = EnterLevel(level))
        return error;
    if (pendingCount_ == kMaxPendingJumps)
        return kTooComplex;
    const int start = LevelStart(level);
    if (const char* error = Insert(start, Cfailure_jump))
        return error;
    const int jump = buffer_->used;
    // The target is provisional, the next instruction, until EnterLevel patches it.
    if (const char* error = AppendJump(Cjump, jump + 3))
        return error;
    pending_[pendingCount_++] = jump;
    if (const char* error = StoreJump(start, buffer_->used))
        return error;
    // The next alternative starts behind the pending jump, so another "\|" leaves that jump
    // unpatched.
    LevelStart(level) = buffer_->used;
    return nullptr;
}

const char* PatternCompilerC::OpenGroup()
{
    if (const char* error = EnterLevel(4))
        return error;
    // The outer frame's level 4 starts before the group's first instruction, so a repeat after
    // "\)" covers the whole group with its register instructions.
    LevelStart(4) = buffer_->used;
    // Checked before depth_ grows, which keeps it a valid index into levelStarts_.
    if (depth_ == kMaxOpenGroups)
        return kTooComplex;
    // Once the registers run out, further groups still group but record no register.
    if (registersHanded_ < kMaxGroupRegisters) {
        if (const char* error = Reserve(2))
            return error;
        ++registersHanded_;
        Emit(Cgroup_start);
        Emit(static_cast<unsigned char>(registersHanded_));
        openRegisters_[openRegisterCount_++] = registersHanded_;
    }
    ++depth_;
    level_ = 0;
    LevelStart(0) = buffer_->used;
    buffer_->uses_registers = 1;
    return nullptr;
}

const char* PatternCompilerC::CloseGroup()
{
    // Patches the jumps of the group's last alternation to this point, ahead of the Cgroup_end
    // instruction, so that each alternative passes through it.
    if (const char* error = EnterLevel(1))
        return error;
    if (depth_ == 0)
        return kBadParenthesis;
    --depth_;
    // Back in the outer frame, the group counts as one finished atom.
    level_ = 4;
    // Groups without a register are opened after all those with one, so they are the innermost.
    // With three groups open and two registers held, closing the third compares 2 < 2 and emits
    // nothing; closing the second compares 1 < 2 and ends its register.
    if (depth_ < openRegisterCount_) {
        if (const char* error = Reserve(2))
            return error;
        Emit(Cgroup_end);
        Emit(static_cast<unsigned char>(openRegisters_[--openRegisterCount_]));
    }
    return nullptr;
}

// Compiles a bracket set into Cset and a 32-byte bitmap with one bit per byte value: "a" (97) is
// bit 1 of byte 12. Members are read raw, so a backslash is an ordinary member, and are translated
// only as they are added.
const char* PatternCompilerC::Set()
{
    if (const char* error = EnterLevel(4))
        return error;
    LevelStart(4) = buffer_->used;
    if (const char* error = Reserve(33))
        return error;
    const int at = buffer_->used;
    Emit(Cset);
    for (int i = 0; i < 32; ++i)
        Emit(0);
    // Taken after Reserve and valid to the end of the method, as nothing below grows the code.
    unsigned char* bits = buffer_->code + at + 1;
    auto add = [&](unsigned char c) {
        c = reader_.Translate(c);
        bits[c / 8] |= static_cast<unsigned char>(1 << (c % 8));
    };

    if (reader_.AtEnd())
        return kPremature;
    unsigned char c = reader_.Raw();
    const bool complement = c == '^';
    if (complement) {
        if (reader_.AtEnd())
            return kPremature;
        c = reader_.Raw();
    }
    // The first byte is always a member, even "]" or "-".  A member is held
    // back until it is clear whether it begins a range.
    int held = c;
    for (;;) {
        if (reader_.AtEnd())
            return kPremature;
        c = reader_.Raw();
        // Only a held member can begin a range. Right after one, as in "[a-c-e]", the second "-"
        // is itself a member.
        if (c == '-' && held >= 0) {
            if (reader_.AtEnd())
                return kPremature;
            const unsigned char upper = reader_.Raw();
            // A "-" just before the closing bracket stands for itself.
            if (upper == ']') {
                add(static_cast<unsigned char>(held));
                add('-');
                break;
            }
            // Runs over the raw byte values, translating each one. A range whose ends are reversed
            // adds nothing.
            for (int member = held; member <= upper; ++member)
                add(static_cast<unsigned char>(member));
            held = -1;
            continue;
        }
        if (held >= 0)
            add(static_cast<unsigned char>(held));
        held = -1;
        if (c == ']')
            break;
        held = c;
    }
    // Inverts all 256 bits, so a complemented set also matches a line feed unless that is listed.
    if (complement)
        for (int i = 0; i < 32; ++i)
            bits[i] = static_cast<unsigned char>(~bits[i]);
    return nullptr;
}

const char* PatternCompilerC::Backref(unsigned char digit)
{
    int number = digit - '0';
    // With this syntax bit a second digit is taken whenever one follows, so "\12" means register
    // 12; without it, register 1 and a literal "2".
    if ((tables_.syntax & VRE_CONTROL_ESCAPES) && !reader_.AtEnd() && reader_.PeekRaw() >= '0' &&
        reader_.PeekRaw() <= '9')
        number = number * 10 + (reader_.Raw() - '0');
    if (number < 1 || number > kMaxGroupRegisters)
        return kBadRegister;
    buffer_->uses_registers = 1;
    return AtomWithOperand(Cbackref, static_cast<unsigned char>(number));
}

const char* PatternCompilerC::CompileToken(VreTokenT token, unsigned char c)
{
    switch (token) {
    case Tnormal:
        return Literal(c);
    case Tend:
        return End();
    case Tany_char:
        return Atom(4, Cany_char);
    case Tline_start:
        if (beginning_ || (tables_.syntax & VRE_STRICT_OPERATORS))
            return Atom(tables_.level[Tline_start], Cline_start);
        return CharAtLevel(tables_.level[Tline_start], c);
    case Tline_end:
        if (LineEndIsAnchor())
            return Atom(tables_.level[Tline_end], Cline_end);
        return CharAtLevel(tables_.level[Tline_end], c);
    case Toptional:
    case Tstar:
    case Tplus:
        return Repeat(token);
    case Talternative:
        return Alternative();
    case Topen_group:
        return OpenGroup();
    case Tclose_group:
        return CloseGroup();
    case Tbackref:
        return Backref(c);
    case Topen_set:
        return Set();
    case Ttext_start:
        return Atom(4, Ctext_start);
    case Ttext_end:
        return Atom(4, Ctext_end);
    case Tword_char:
        return AtomWithOperand(Cclass, 1);
    case Tnot_word_char:
        return AtomWithOperand(Cnot_class, 1);
    case Tword_start:
        return Atom(4, Cword_start);
    case Tword_end:
        return Atom(4, Cword_end);
    case Tword_edge:
        return Atom(4, Cword_edge);
    case Tnot_word_edge:
        return Atom(4, Cnot_word_edge);
    case Tcontrol:
        return Literal(ControlByte(c));
    case Thex: {
        // Exactly two digits are needed: "41" gives 4 * 16 + 1 = 65, and a pattern ending after
        // one digit is an error. The resulting byte is not translated.
        const int high = reader_.AtEnd() ? -1 : HexValue(reader_.Raw());
        const int low = reader_.AtEnd() ? -1 : HexValue(reader_.Raw());
        if (high < 0 || low < 0)
            return kBadHex;
        return Literal(static_cast<unsigned char>(high * 16 + low));
    }
    }
    return nullptr;
}

const char* PatternCompilerC::Compile()
{
    for (;;) {
        VreTokenT token;
        unsigned char c = 0;
        if (reader_.AtEnd()) {
            token = Tend;
        } else {
            c = reader_.Raw();
            if (c == '\\') {
                if (reader_.AtEnd())
                    return kPremature;
                c = reader_.Raw();
                // An escaped byte skips the translation table, so a table that folds case cannot
                // turn one escape into another.
                token = tables_.escaped[c];
            } else {
                c = reader_.Translate(c);
                token = tables_.plain[c];
            }
        }
        // A token other than a repeat ends the run of operators, so the next repeat applies to a
        // new operand and must not strip the old jumps.
        if (token != Toptional && token != Tstar && token != Tplus)
            repeatAtEnd_ = Tend;
        if (const char* error = CompileToken(token, c))
            return error;
        if (token == Tend)
            return nullptr;
        beginning_ = token == Topen_group || token == Talternative;
    }
}

// The end of the pattern closes every level, patching the pending jumps.
const char* PatternCompilerC::End()
{
    if (const char* error = EnterLevel(0))
        return error;
    if (depth_ > 0)
        return kBadParenthesis;
    if (const char* error = Reserve(1))
        return error;
    Emit(Cend);
    // Set only here, so a compilation that failed leaves the flag at 0.
    buffer_->complete = 1;
    return nullptr;
}

}  // namespace

// Compiles into a buffer that may hold an earlier pattern. Its code space is reused and its plan
// deleted, so both pointers must be null or valid before the first call. The translation table is
// read from the buffer and must be set beforehand. Returns null or a constant error text, which
// the caller must not free.
const char* vre_compile_pattern(const char* pattern, int length, vre_pattern_buffer* buffer)
{
    VRE_REQUIRE(length >= 0);
    VRE_REQUIRE(buffer != nullptr);
    delete buffer->plan;
    buffer->plan = nullptr;
    buffer->used = 0;
    buffer->fastmap_valid = 0;
    buffer->uses_registers = 0;
    buffer->complete = 0;
    if (buffer->allocated == 0 || !buffer->code) {
        delete[] buffer->code;
        buffer->code = new (std::nothrow) unsigned char[256];
        buffer->allocated = buffer->code ? 256 : 0;
        if (!buffer->code)
            return kOutOfMemory;
    }
    PatternCompilerC compiler(pattern, length, buffer);
    return compiler.Compile();
}

// Releases the code and the plan but not the buffer structure itself. The pointers are cleared, so
// a second call does nothing more and the buffer can be compiled into again.
void vre_free_pattern(vre_pattern_buffer* buffer)
{
    delete[] buffer->code;
    delete buffer->plan;
    buffer->code = nullptr;
    buffer->plan = nullptr;
    buffer->allocated = 0;
    buffer->used = 0;
    buffer->complete = 0;
}
