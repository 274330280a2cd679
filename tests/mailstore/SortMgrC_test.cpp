/*
 * Checks how a sort order written as text, such as "date(d) thread", becomes a list of keys plus a
 * thread setting, and how the canonical text is made from them. The constructor and Set parse a
 * text and replace everything held before. Code that changes the fields directly has to call
 * UpdateText to bring the text back in line.
 */
#include <gtest/gtest.h>

#include "mailstore/SortMgrC.h"

#include <string>

namespace {

// "code(A|D)" per key, blank-separated: what the list holds, apart from the text.
std::string Keys(const SortMgrC& manager)
{
    std::string out;
    for (unsigned i = 0; i < manager.keys.Size(); ++i) {
        const SortKeyC* key = manager.keys[i];
        if (!out.empty())
            out += ' ';
        // A descending DATE, for example, comes out as "6D".
        out += std::to_string(key->code) + (key->reverse ? "D" : "A");
    }
    return out;
}

}  // namespace

TEST(SortMgrC, ParsesTextsIntoKeysAndCanonicalText)
{
    // THREAD gives no key of its own: it sets the two flags and is written first, wherever it
    // stood. If no key is left, NUMBER(A) is put in, also for a null text or unknown words. "size"
    // is accepted for BYTES, case does not matter, and a missing direction means ascending.
    const struct {
        const char* text;
        const char* canonical;
        const char* keys;
        bool threaded;
        bool threadDescending;
    } cases[] = {
        {"date(d) thread", "THREAD(A) DATE(D)", "6D", true, false},
        {"", "NUMBER(A)", "1A", false, false},
        {nullptr, "NUMBER(A)", "1A", false, false},
        {"colour", "NUMBER(A)", "1A", false, false},
        {"size", "BYTES(A)", "8A", false, false},
        {"THREAD", "THREAD(A) NUMBER(A)", "1A", true, false},
        {"subject(d)", "SUBJECT(D)", "5D", false, false},
        {"THREAD(D) STATUS(A) SENDER(D) TO LINES(D) BYTES NUMBER(D)",
         "THREAD(D) STATUS(A) SENDER(D) TO(A) LINES(D) BYTES(A) NUMBER(D)", "2A 3D 4A 7D 8A 1D",
         true, true},
        {"  date(D)\t\tdate(A)  ", "DATE(D) DATE(A)", "6D 6A", false, false},
        {"thread(d) thread(a)", "THREAD(A) NUMBER(A)", "1A", true, false},
        // A direction other than A or D is no direction: the word is unknown.
        {"date(x) to(a)x", "TO(A)", "4A", false, false},
        {"(d)", "NUMBER(A)", "1A", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "(null)");
        SortMgrC manager(c.text);
        EXPECT_EQ(std::string(manager.text.data), c.canonical);
        EXPECT_EQ(Keys(manager), c.keys);
        EXPECT_EQ(manager.threaded, c.threaded);
        EXPECT_EQ(manager.threadDescending, c.threadDescending);
    }
}

TEST(SortMgrC, SetReplacesTheWholeSet)
{
    SortMgrC manager("THREAD(D) STATUS(D) DATE");
    EXPECT_TRUE(manager.HasStatusKey());
    ASSERT_NE(manager.KeyFor(SORT_DATE), nullptr);
    EXPECT_EQ(manager.KeyFor(SORT_STATUS)->reverse, 1);

    manager.Set("sender");
    EXPECT_EQ(std::string(manager.text.data), "SENDER(A)");
    EXPECT_FALSE(manager.threaded);
    EXPECT_FALSE(manager.threadDescending);
    EXPECT_FALSE(manager.HasStatusKey());
    EXPECT_EQ(manager.KeyFor(SORT_DATE), nullptr);
    EXPECT_EQ(manager.KeyFor(SORT_SENDER), manager.keys[0]);
    // The key codes run from 1 (NUMBER) to 8 (BYTES), so 0 and 9 lie just outside and must give
    // null.
    EXPECT_EQ(manager.KeyFor(0), nullptr);
    EXPECT_EQ(manager.KeyFor(9), nullptr);

    // A key given twice: both in the list, the last one kept by code.
    manager.Set("lines(a) lines(d)");
    ASSERT_EQ(manager.keys.Size(), 2u);
    EXPECT_EQ(manager.KeyFor(SORT_LINES), manager.keys[1]);
}

TEST(SortMgrC, UpdateTextFollowsChangedFields)
{
    SortMgrC manager("date");
    // The fields are changed behind the parser's back; the text follows only with the UpdateText
    // call.
    manager.threaded = true;
    manager.threadDescending = true;
    manager.keys[0]->reverse = 1;
    manager.UpdateText();
    EXPECT_EQ(std::string(manager.text.data), "THREAD(D) DATE(D)");
    // threadDescending is still true here, but without threaded no THREAD word is written.
    manager.threaded = false;
    manager.UpdateText();
    EXPECT_EQ(std::string(manager.text.data), "DATE(D)");
}
