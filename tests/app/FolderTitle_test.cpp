// The message list's title: the folder's name and counts, a second line
// for a long name, and the counts of 0 left out.
#include <gtest/gtest.h>

#include "app/MainWinP.h"

#include <string>

namespace {

// Gives MainWinP its text templates by hand, then compares the title that TitleText builds for
// each row of a table. A row supplies the folder's kind, name, total and four counts, and the
// expected string shows which parts appear and in what order.
TEST(FolderTitle, NamesAndCounts)
{
    MainWinP texts(nullptr);
    texts.systemTitleString = "In-Box $NAME";
    texts.folderTitleString = "Folder: $NAME";
    texts.msgCountString = "$COUNT messages";
    texts.oneMsgCountString = "$COUNT message";
    texts.newMsgCountString = "$COUNT new/unread";
    texts.unreadMsgCountString = "$COUNT old/unread";
    texts.savedMsgCountString = "$COUNT saved";
    texts.delMsgCountString = "$COUNT marked for deletion";
    // The two lengths on either side of the limit: 32 characters keep the counts on the same line,
    // 33 put a line feed before them.
    const std::string name32(32, 'n');
    const std::string name33(33, 'n');
    const struct {
        bool inBox;
        std::string name;
        int total;
        // In the order new, old but unread, saved, marked for deletion.
        int counts[4];
        std::string title;
    } cases[] = {
        {true, "/var/mail/x", 0, {0, 0, 0, 0}, "In-Box $NAME (0 messages)"},
        {true, "/var/mail/x", 2, {1, 0, 0, 0}, "In-Box $NAME (2 messages, 1 new/unread)"},
        {false,
         "+foo",
         12,
         {2, 0, 0, 1},
         "Folder: +foo (12 messages, 2 new/unread, 1 marked for deletion)"},
        {false,
         "+all",
         9,
         {1, 2, 3, 4},
         "Folder: +all (9 messages, 1 new/unread, 2 old/unread, 3 saved, 4 marked for deletion)"},
        {false, name32, 1, {0, 0, 0, 0}, "Folder: " + name32 + " (1 message)"},
        {false, name33, 1, {0, 0, 0, 0}, "Folder: " + name33 + "\n (1 message)"},
    };
    for (const auto& c : cases) {
        StringC title = texts.TitleText(c.inBox, c.name.c_str(), c.total, c.counts);
        EXPECT_EQ(std::string(title.data), c.title);
    }
}

}  // namespace
