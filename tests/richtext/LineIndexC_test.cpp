// The line index against a plain vector of the document's lines: lines
// linked one by one and in batches, unlinked in stretches and deleted, in
// a document long enough to fill, split and empty many blocks.
#include <gtest/gtest.h>

#include "richtext/RichDocC.h"

#include <random>
#include <sstream>
#include <vector>

namespace {

// "" when every line's number, the index's lookups and its walks agree
// with the chain; else what differs first.
std::string Disagreement(const RichDocC& doc, std::mt19937& random)
{
    // The next pointers are the reference here; the index is what is being tested against them.
    std::vector<TextLineC*> chain;
    for (TextLineC* l = doc.firstLine; l; l = l->next)
        chain.push_back(l);
    const LineIndexC& index = doc.Lines();
    std::ostringstream out;
    int count = static_cast<int>(chain.size());
    // A lookup one past the last line, or before the first, has to give null.
    if (index.Count() != count || index.At(count) || index.At(-1))
        out << "count " << index.Count() << " of " << count;
    // Stops at the first difference, so the message names the line where the numbering went wrong.
    for (int i = 0; i < count && out.str().empty(); ++i) {
        if (chain[static_cast<size_t>(i)]->Number() != i ||
            index.At(i) != chain[static_cast<size_t>(i)])
            out << "line " << i << " numbered " << chain[static_cast<size_t>(i)]->Number();
    }
    // An empty document takes 0 here, as a remainder by zero is undefined.
    int from = count ? static_cast<int>(random() % static_cast<unsigned>(count)) : 0;
    // May lie far past the last line, or equal from for an empty walk. With 50 lines, from 10 and
    // to 400, the walk has to end at 50.
    int to = from + static_cast<int>(random() % 600);
    int next = from;
    index.ForEach(from, to, [&](TextLineC* l) {
        if (next >= count || l != chain[static_cast<size_t>(next)])
            out << "walk from " << from << " gave a wrong line at " << next;
        ++next;
    });
    if (next != std::min(to, count))
        out << "walk from " << from << " to " << to << " ended at " << next;
    // Runs up to count itself, the case where the predicate holds for every line and no partition
    // line exists.
    int cut = count ? static_cast<int>(random() % static_cast<unsigned>(count + 1)) : 0;
    int point = index.PartitionPoint([cut](const TextLineC* l) { return l->Number() < cut; });
    if (point != cut)
        out << "partition at " << cut << " found " << point;
    return out.str();
}

TEST(LineIndex, EveryLineKeepsItsNumberThroughLinksUnlinksAndBatches)
{
    RichDocC doc;
    // A fixed seed repeats the same operations in each run, so a reported round can be reached
    // again.
    std::mt19937 random(5);
    std::vector<TextLineC*> lines;
    auto anyLine = [&]() -> TextLineC* {
        return lines.empty() ? nullptr : lines[random() % lines.size()];
    };
    for (int round = 0; round < 1500; ++round) {
        int what = static_cast<int>(random() % 10);
        // Grows to a few thousand lines, then shrinks and grows again.
        bool growing = round % 600 < 450;
        // Values 0 to 3 link lines, 4 to 6 unlink a stretch and 7 to 9 delete one line. In the
        // last 150 rounds of each 600, 4 to 9 all unlink stretches, and an empty document links
        // whatever was drawn.
        if (what < 4 || lines.empty()) {
            // Null links at the front, where the new line must get number 0.
            TextLineC* after = random() % 8 == 0 ? nullptr : anyLine();
            int count = what == 0 ? 1 + static_cast<int>(random() % 700) : 1;
            bool batch = count > 1 || random() % 4 == 0;
            if (batch)
                doc.OpenLineBatch();
            for (int i = 0; i < count; ++i) {
                TextLineC* line = new TextLineC;
                doc.LinkLineAfter(line, after);
                // Checked while a batch may still be open: numbers must be right before it closes.
                ASSERT_EQ(line->Number(), after ? after->Number() + 1 : 0) << "round " << round;
                after = line;
            }
            if (batch)
                doc.CloseLineBatch();
        } else if (what < 7 || !growing) {
            TextLineC* first = anyLine();
            TextLineC* last = first;
            for (int n = static_cast<int>(random() % (growing ? 40 : 900)); n > 0 && last->next;
                 --n)
                last = last->next;
            // The loop below runs until null, so the detached stretch must end at last and not
            // lead back into the document.
            doc.UnlinkLines(first, last);
            ASSERT_EQ(first->Number(), -1) << "round " << round;
            while (first) {
                TextLineC* next = first->next;
                delete first;
                first = next;
            }
        } else {
            doc.DeleteLine(anyLine());
        }
        // Rebuilt from the chain each round, since the old vector may hold deleted lines.
        lines.clear();
        for (TextLineC* l = doc.firstLine; l; l = l->next)
            lines.push_back(l);
        ASSERT_EQ(Disagreement(doc, random), "") << "round " << round;
    }
}

// Inside a batch a line may be unlinked again before the batch closes.
TEST(LineIndex, ABatchLineUnlinkedBeforeTheBatchClosesStaysOut)
{
    RichDocC doc;
    std::mt19937 random(9);
    TextLineC* after = nullptr;
    for (int i = 0; i < 1000; ++i) {
        TextLineC* line = new TextLineC;
        doc.LinkLineAfter(line, after);
        after = line;
    }
    TextLineC* at = doc.firstLine;
    for (int i = 0; i < 300; ++i)
        at = at->next;
    doc.OpenLineBatch();
    TextLineC* a = new TextLineC;
    TextLineC* b = new TextLineC;
    doc.LinkLineAfter(a, at);
    doc.LinkLineAfter(b, a);
    doc.DeleteLine(a);
    doc.DeleteLine(at->prev);
    doc.CloseLineBatch();
    EXPECT_EQ(b->Number(), 300);
    EXPECT_EQ(Disagreement(doc, random), "");
}

}  // namespace
