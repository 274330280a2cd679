// Figures for the foundation containers at mail sizes: a body decoded a byte
// at a time, and a pointer list filled, searched and emptied with 100,000
// elements with and without its membership index.
#include "foundation/PListC.h"
#include "foundation/StringC.h"

#include <chrono>
#include <cstdio>
#include <vector>

namespace {

// Times StringC growth and PListC operations, printing one line per measurement. The list holds
// pointers to Rows in a vector sized beforehand, so their addresses stay fixed, and the traits
// tell elements apart by address alone.
struct Row {
    int n;
};

struct RowListTraitsC {
    static const char* Name() { return "RowListC"; }
    // Gives no order, only same or different, so it cannot serve for sorting. Every Row here holds
    // n = 0; comparing contents would make them all equal.
    static int Compare(const Row& a, const Row& b) { return &a == &b ? 0 : 1; }
    static bool Equal(const Row& a, const Row& b) { return &a == &b; }
    static void Print(std::ostream& out, const Row* r) { out << r->n; }
    static constexpr unsigned shrinkFactor = 4;
    static constexpr bool identityEquality = true;
};

class RowListC : public PListC<Row, RowListTraitsC> {};

double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void StringGrowth(unsigned megabytes)
{
    auto start = std::chrono::steady_clock::now();
    StringC body;
    unsigned reallocations = 0;
    unsigned capacity = body.capacity;
    for (unsigned i = 0; i < megabytes * 1024u * 1024u; ++i) {
        body += static_cast<char>('a' + i % 26);
        // A change of capacity is taken as one reallocation; the capacity the empty string starts
        // with is not counted.
        if (body.capacity != capacity) {
            capacity = body.capacity;
            ++reallocations;
        }
    }
    std::printf("string: %u MB appended a byte at a time: %u reallocations, %.3f s\n", megabytes,
                reallocations, Seconds(start));
}

void ListOperations(unsigned count, bool indexed)
{
    std::vector<Row> rows(count);
    RowListC list;
    list.UseMembershipIndex(indexed);
    auto start = std::chrono::steady_clock::now();
    for (Row& r : rows)
        list.Add(&r);
    double fill = Seconds(start);
    start = std::chrono::steady_clock::now();
    long found = 0;
    // Printing the sum keeps the searches from being optimised away. Positions 0 to 99,999 would
    // add up to 4,999,950,000, more than 32 bits hold.
    for (Row& r : rows)
        found += list.IndexOf(&r);
    double search = Seconds(start);
    start = std::chrono::steady_clock::now();
    // Removes in the reverse of the order added.
    for (unsigned i = count; i > 0; --i)
        list.Remove(&rows[i - 1]);
    double removal = Seconds(start);
    std::printf("list of %u (%s index): fill %.3f s, find all %.3f s, remove all %.3f s (%ld)\n",
                count, indexed ? "with" : "without", fill, search, removal, found);
}

}  // namespace

int main()
{
    StringGrowth(100);
    ListOperations(100000, true);
    // This run and the next differ only in the index, so their times compare directly.
    ListOperations(20000, false);
    ListOperations(20000, true);
    return 0;
}
