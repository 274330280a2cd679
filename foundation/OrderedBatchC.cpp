/*
 * Builds a treap from the starting slots: a binary tree in list order whose parents have the
 * higher pseudo-random priority. Insert finds an index by search, then places the element with one
 * Split and two Merge calls, and CopyTo reads the result out. Links are indexes into nodes; slot
 * 0, of size 0, ends a branch, so Count needs no test for a missing child.
 */
#include "foundation/OrderedBatchC.h"

#include "foundation/ListSupport.h"

OrderedBatchC::OrderedBatchC(void* const* slots, unsigned count, CompareFn fn) : compare(fn)
{
    nodes.reserve(count + 1);
    nodes.push_back(NodeC{nullptr, 0, 0, 0, 0});
    // A Cartesian tree over the slots in one pass: the right spine on a
    // stack, each new node taking over the spine nodes of lower priority.
    std::vector<unsigned> spine;
    for (unsigned i = 0; i < count; ++i) {
        unsigned node = NewNode(slots[i]);
        unsigned last = 0;
        // The popped nodes stand earlier in the list, so they become the left subtree: with
        // priorities 5, 3, 7 the third node pops 3, then 5, and takes 5, whose right child is
        // still 3.
        while (!spine.empty() && nodes[spine.back()].priority < nodes[node].priority) {
            last = spine.back();
            spine.pop_back();
        }
        nodes[node].left = last;
        if (!spine.empty())
            nodes[spine.back()].right = node;
        spine.push_back(node);
    }
    root = spine.empty() ? 0 : spine.front();
    // Sizes bottom-up: every node was made after its parent on the spine
    // or before it as a left child, so a post-order walk is needed.
    std::vector<std::pair<unsigned, bool>> stack;
    if (root)
        stack.push_back({root, false});
    while (!stack.empty()) {
        auto [node, done] = stack.back();
        stack.pop_back();
        if (done) {
            Update(node);
            continue;
        }
        stack.push_back({node, true});
        if (nodes[node].left)
            stack.push_back({nodes[node].left, false});
        if (nodes[node].right)
            stack.push_back({nodes[node].right, false});
    }
}

unsigned OrderedBatchC::NewNode(void* value)
{
    // xorshift32: the tree's balance needs only well-spread priorities.
    seed ^= seed << 13;
    seed ^= seed >> 17;
    seed ^= seed << 5;
    nodes.push_back(NodeC{value, seed, 0, 0, 1});
    return static_cast<unsigned>(nodes.size() - 1);
}

void OrderedBatchC::Update(unsigned node)
{
    NodeC& n = nodes[node];
    n.size = 1 + Count(n.left) + Count(n.right);
}

// Going right takes the left subtree and the node itself off index, which must start below Size().
void* OrderedBatchC::At(unsigned index) const
{
    unsigned node = root;
    for (;;) {
        unsigned before = Count(nodes[node].left);
        if (index < before) {
            node = nodes[node].left;
        } else if (index == before) {
            return nodes[node].value;
        } else {
            index -= before + 1;
            node = nodes[node].right;
        }
    }
}

// Puts the first index elements in left and the rest in right. Both may refer to links inside
// nodes, so nothing may be appended during the recursion. For A B C rooted at B, index 2 gives
// rest 0: B keeps A, and C goes right.
void OrderedBatchC::Split(unsigned node, unsigned index, unsigned& left, unsigned& right)
{
    if (!node) {
        left = right = 0;
        return;
    }
    if (Count(nodes[node].left) < index) {
        unsigned rest = index - Count(nodes[node].left) - 1;
        Split(nodes[node].right, rest, nodes[node].right, right);
        left = node;
    } else {
        Split(nodes[node].left, index, left, nodes[node].left);
        right = node;
    }
    Update(node);
}

// Everything in left must precede everything in right; the root of higher priority stays on top.
unsigned OrderedBatchC::Merge(unsigned left, unsigned right)
{
    if (!left || !right)
        return left ? left : right;
    if (nodes[left].priority > nodes[right].priority) {
        nodes[left].right = Merge(nodes[left].right, right);
        Update(left);
        return left;
    }
    nodes[right].left = Merge(left, nodes[right].left);
    Update(right);
    return right;
}

void OrderedBatchC::Insert(void* p)
{
    unsigned index = OrderedSearch(Size(), [this, p](unsigned i) { return compare(p, At(i)); });
    unsigned node = NewNode(p);
    unsigned left, right;
    Split(root, index, left, right);
    root = Merge(Merge(left, node), right);
}

void OrderedBatchC::CopyTo(void** out) const
{
    std::vector<unsigned> stack;
    unsigned node = root;
    // The stack holds the nodes whose left subtrees are still being written.
    while (node || !stack.empty()) {
        while (node) {
            stack.push_back(node);
            node = nodes[node].left;
        }
        node = stack.back();
        stack.pop_back();
        *out++ = nodes[node].value;
        node = nodes[node].right;
    }
}
