// The run list against a vector through the changes the document makes:
// growing past the one run it keeps in itself, shrinking back to it, and
// refusing an index past the end.
#include <gtest/gtest.h>

#include "richtext/TextRunListC.h"

#include <algorithm>
#include <random>
#include <vector>

namespace {

TEST(TextRunList, FollowsAVectorThroughInsertsRemovesAndReplaces)
{
    std::vector<int> marks(64);
    // Addresses inside marks serve as 64 distinct run pointers, which the test compares but never
    // follows.
    auto run = [&marks](int i) {
        return reinterpret_cast<TextRunC*>(&marks[static_cast<size_t>(i)]);
    };
    TextRunListC list;
    std::vector<TextRunC*> model;
    std::mt19937 random(3);
    for (int round = 0; round < 4000; ++round) {
        unsigned size = static_cast<unsigned>(model.size());
        // Reaches one past the append position: with 3 runs, at is 0 to 4, where 3 is valid for
        // Insert but not Replace, and 4 is refused by both.
        unsigned at = static_cast<unsigned>(random() % (size + 2));
        TextRunC* r = run(static_cast<int>(random() % 64));
        // The removing cases are drawn only above six runs, so pop_back never meets an empty
        // vector and only RemoveAll takes the list below six again.
        switch (random() % (size > 6 ? 5 : 3)) {
        case 0:
            ASSERT_EQ(list.Insert(r, at), at <= size ? r : nullptr);
            if (at <= size)
                model.insert(model.begin() + at, r);
            break;
        case 1:
            ASSERT_EQ(list.Replace(r, at), at < size ? r : nullptr);
            if (at < size)
                model[at] = r;
            break;
        case 2:
            list.Append(r);
            model.push_back(r);
            break;
        case 3:
            // An index at or past the end must leave the list unchanged, as the model is then left
            // alone.
            list.Remove(at);
            if (at < size)
                model.erase(model.begin() + at);
            break;
        default:
            list.RemoveLast();
            model.pop_back();
        }
        ASSERT_EQ(list.Size(), model.size()) << "round " << round;
        for (unsigned i = 0; i < model.size(); ++i)
            ASSERT_EQ(list[i], model[i]) << "round " << round;
        ASSERT_EQ(list.Last(), model.empty() ? nullptr : model.back());
        if (!model.empty()) {
            // Runs can repeat, and the expected index is that of the last occurrence, counted from
            // the front: for {a, b, a}, last is rbegin, so 3 - 0 - 1 gives 2.
            auto last = std::find(model.rbegin(), model.rend(), model.front());
            ASSERT_EQ(list.IndexFromEnd(model.front()), static_cast<int>(model.rend() - last - 1));
        }
        if (round % 500 == 499) {
            list.RemoveAll();
            model.clear();
        }
    }
}

TEST(TextRunListDeathTest, AnIndexPastTheRunsStopsTheProgram)
{
    TextRunListC list;
    int mark = 0;
    list.Append(reinterpret_cast<TextRunC*>(&mark));
    // Index 1 is the first one past the single run; the brackets are escaped because the expected
    // message is a regular expression.
    EXPECT_DEATH(list[1], "TextRunListC\\[1\\]: reference out of bounds");
}

}  // namespace
