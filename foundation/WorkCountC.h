// A count of work kept for the whole process.  A structure whose cost
// should grow in step with its input adds what each operation reads, moves
// or copies, so that the growth can be bounded by counting the work rather
// than by timing it, on any machine.  Nothing in the program acts on a
// count, and adding to one is a single addition.
#ifndef QRV_FOUNDATION_WORKCOUNTC_H
#define QRV_FOUNDATION_WORKCOUNTC_H

#include <cstdint>

class WorkCountC {
public:
    void Add(uint64_t units) { total += units; }
    // Everything added since the process started.
    uint64_t Total() const { return total; }

private:
    uint64_t total = 0;
};

#endif
