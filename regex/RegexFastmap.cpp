// The first-byte walk over compiled code, and the fastmap built from it.
#include "regex/RegexInternal.h"

#include <cstring>
#include <new>

namespace {

// Collects the bytes that can begin a match by following the compiled code along its branches with
// an explicit work list, then stores the result in the pattern buffer. vre_first_bytes adds to the
// record it is given, so a caller wanting a fresh answer must pass a zeroed one, as
// vre_compile_fastmap does. Code of up to 512 bytes is walked without heap memory.
const int kStackCode = 512;

void AddSetMembers(const unsigned char* bits, unsigned char* map)
{
    for (int c = 0; c < 256; ++c)
        if (bits[c / 8] & (1 << (c % 8)))
            map[c] = 1;
}

}  // namespace

// Walks every path from start until it consumes a byte, reaches the end or
// tests a line end.  An offset is entered at most once: a jump to an offset
// already entered adds nothing new.
bool vre_first_bytes(const unsigned char* code, int used, int start, VreFirstBytesT* found)
{
    unsigned char stackVisited[kStackCode];
    int stackWork[kStackCode];
    unsigned char* heapBlock = nullptr;
    unsigned char* visited = stackVisited;
    int* work = stackWork;
    if (used > kStackCode) {
        // One block serves both arrays. The ints come first so that they are aligned; the visited
        // bytes can follow anywhere.
        heapBlock = new (std::nothrow) unsigned char[used * (1 + sizeof(int))];
        if (!heapBlock)
            return false;
        work = reinterpret_cast<int*>(heapBlock);
        visited = heapBlock + used * sizeof(int);
    }
    std::memset(visited, 0, used);

    int workCount = 0;
    // Marks an offset on its first entry and refuses it afterwards. This ends the walk on loops
    // and keeps the work list within used entries, since an offset is pushed only after it was
    // entered.
    auto enter = [&](int offset) {
        if (offset < 0 || offset >= used || visited[offset])
            return false;
        visited[offset] = 1;
        return true;
    };
    if (enter(start))
        work[workCount++] = start;

    while (workCount > 0) {
        int pc = work[--workCount];
        bool running = true;
        while (running && pc < used) {
            const unsigned char* instruction = code + pc;
            switch (*instruction) {
            case Cend:
                found->can_be_empty = 1;
                running = false;
                break;
            case Cbackref:
                // The group's text may be empty or begin with any byte, so the walk cannot name a
                // first byte and reports a possible empty match instead.
                found->can_be_empty = 1;
                found->meets_context_test = true;
                running = false;
                break;
            case Cline_start:
            case Ctext_start:
            case Cword_start:
            case Cword_end:
            case Cword_edge:
            case Cnot_word_edge:
                found->meets_context_test = true;
                // A position test consumes nothing, so the first byte comes from what follows it.
                ++pc;
                break;
            case Ctext_end:
                ++pc;
                break;
            case Cline_end:
                // A line end holds before a newline or at the subject end. The newline goes into
                // the map, and the value 2 stands for the other case; a 1 set by another path is
                // stronger and is kept.
                found->map['\n'] = 1;
                if (found->can_be_empty == 0)
                    found->can_be_empty = 2;
                running = false;
                break;
            case Cset:
                AddSetMembers(instruction + 1, found->map);
                running = false;
                break;
            case Cchar:
                found->map[instruction[1]] = 1;
                running = false;
                break;
            case Cany_char:
                for (int c = 0; c < 256; ++c)
                    if (c != '\n')
                        found->map[c] = 1;
                running = false;
                break;
            case Cclass:
            case Cnot_class:
                // Takes c when its class equals the operand for Cclass, or differs from it for
                // Cnot_class.
                for (int c = 0; c < 256; ++c)
                    if ((vre_word_class[c] == instruction[1]) == (*instruction == Cclass))
                        found->map[c] = 1;
                running = false;
                break;
            case Cgroup_start:
            case Cgroup_end:
                pc += 2;
                break;
            case Cfailure_jump: {
                // Both paths can supply a first byte: the target is saved for later while the walk
                // goes on behind the jump.
                const int target = pc + 3 + vre_displacement(instruction + 1);
                if (enter(target))
                    work[workCount++] = target;
                pc += 3;
                break;
            }
            case Cjump:
            case Cloop_jump:
            case Cupdate_jump:
            case Cplaceholder_jump:
                // The displacement counts from the end of the jump: at 10 with -13 the walk goes
                // on at 0, unless that offset was entered before.
                pc += 3 + vre_displacement(instruction + 1);
                running = enter(pc);
                break;
            default:
                running = false;
                break;
            }
        }
    }
    delete[] heapBlock;
    return true;
}

void vre_compile_fastmap(vre_pattern_buffer* buffer)
{
    if (!buffer->fastmap || buffer->fastmap_valid || !buffer->complete)
        return;
    std::memset(buffer->fastmap, 0, 256);
    buffer->can_be_empty = 0;
    VreFirstBytesT found{};
    // When the walk lacks memory, the map stays zeroed and fastmap_valid stays 0, so the map must
    // not be relied on and a later call tries again.
    if (!vre_first_bytes(buffer->code, buffer->used, 0, &found))
        return;
    std::memcpy(buffer->fastmap, found.map, 256);
    buffer->can_be_empty = found.can_be_empty;
    // Only the very first instruction counts: code that opens with a Cfailure_jump gets 0 even if
    // a branch starts with a line test.
    buffer->anchor = buffer->code[0] == Cline_start ? 1 : buffer->code[0] == Ctext_start ? 2 : 0;
    buffer->fastmap_valid = 1;
}
