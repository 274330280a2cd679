// Ordered insertion of a whole batch into a sorted pointer list.  Placing n
// elements one at a time into an array moves O(n) slots each; the batch
// keeps the list in an order-statistics tree instead, so each placement
// costs O(log^2 n), and the result is exactly that of the one-at-a-time
// insertions: every binary search visits the same indexes (OrderedSearch)
// and meets the same elements, ties and an order that no longer holds
// included.
#ifndef QRV_FOUNDATION_ORDEREDBATCHC_H
#define QRV_FOUNDATION_ORDEREDBATCHC_H

#include <cstdint>
#include <vector>

class OrderedBatchC {
public:
    // compare (x, element): the list's element comparison, on element
    // pointers.
    using CompareFn = int (*)(const void* x, const void* element);

    // Starts from the list's count slots, in their order.
    OrderedBatchC(void* const* slots, unsigned count, CompareFn compare);

    // Places p where the list's ordered insertion would place it now.
    void Insert(void* p);

    unsigned Size() const { return nodes.empty() ? 0 : Count(root); }
    // Writes the elements in order into out, which has Size() slots.
    void CopyTo(void** out) const;

private:
    struct NodeC {
        void* value;
        uint32_t priority;
        unsigned left;
        unsigned right;
        unsigned size;
    };

    std::vector<NodeC> nodes;  // slot 0 stands for "no node"
    unsigned root = 0;
    CompareFn compare;
    uint32_t seed = 2463534242u;

    unsigned NewNode(void* value);
    unsigned Count(unsigned node) const { return nodes[node].size; }
    void Update(unsigned node);
    void* At(unsigned index) const;
    void Split(unsigned node, unsigned index, unsigned& left, unsigned& right);
    unsigned Merge(unsigned left, unsigned right);
};

#endif
