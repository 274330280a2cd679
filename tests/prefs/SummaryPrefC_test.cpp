// The message-list columns: their order by position, and what is written.
#include <gtest/gtest.h>

#include "prefs/SummaryPrefC.h"
#include "tests/support/ResourceDatabaseHost.h"

#include <string>
#include <vector>

// Puts column positions into a resource host, builds a SummaryPrefC from them and checks that its
// columns come out by ascending position, ties keeping id order. Positions are sort keys, not
// slots: with ids 2 and 3 at 3 and id 0 at 9, the four columns left at 0 come first, giving 1, 4,
// 5, 6, 2, 3, 0. A second test writes default settings and reads the stored text.
TEST(SummaryPref, ColumnOrder)
{
    ResourceDatabaseHost host;
    struct Case {
        std::vector<std::pair<std::string, std::string>> positions;
        std::vector<int> order;  // ids in display order
    } cases[] = {
        {{}, {0, 1, 2, 3, 4, 5, 6}},
        {{{"dateColumnPos", "1"}}, {0, 1, 2, 3, 5, 6, 4}},
        {{{"dateColumnPos", "-1"}}, {4, 0, 1, 2, 3, 5, 6}},
        {{{"fromColumnPos", "3"}, {"subjectColumnPos", "3"}, {"msgNumColumnPos", "9"}},
         {1, 4, 5, 6, 2, 3, 0}},
    };
    for (const auto& c : cases) {
        host.Empty();
        for (const auto& [name, value] : c.positions)
            host.Put(name, value);
        SummaryPrefC record;
        std::vector<int> order;
        for (const SummaryColumnC& column : record.columns)
            order.push_back(column.id);
        EXPECT_EQ(order, c.order);
        // columnIndex maps an id to its place in columns, so it must be the inverse of the sorted
        // order.
        for (int id = 0; id < COLUMN_COUNT; id++)
            EXPECT_EQ(record.columns[record.columnIndex[id]].id, id);
    }
}

TEST(SummaryPref, DefaultsAreWrittenWhole)
{
    ResourceDatabaseHost host;
    host.Empty();
    SummaryPrefC record;
    ASSERT_TRUE(record.WriteDatabase());
    EXPECT_EQ(host.Value("msgStatColumnTitle"), " ");
    EXPECT_EQ(host.Value("subjectColumnPos"), "0");
    EXPECT_EQ(host.Value("bytesColumnMaxWidth"), "0");
    EXPECT_EQ(host.Value("linesColumnVisible"), "False");
    EXPECT_EQ(host.Value("dateFormat"), "");
}
