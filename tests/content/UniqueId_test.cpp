/*
 * Makes two ids and a boundary in a row and takes them apart to check their form. The counter read
 * from the first id is the base for the rest: the second id must carry counter + 1 and the
 * boundary counter + 2, so no other call that draws on the counter may come between.
 */
#include <gtest/gtest.h>

#include "content/MailIdentityC.h"
#include "content/UniqueId.h"
#include "foundation/StringC.h"

#include <cstdlib>
#include <ctime>
#include <string>
#include <unistd.h>

TEST(UniqueId, IdsAndBoundaries)
{
    MailIdentityC& me = TheMailIdentity();
    me.userName = "Kim";
    me.domain = "example.org";

    StringC first, second;
    MakeUniqueId(first);
    MakeUniqueId(second);

    // counter "." time "." pid "." "Kim" in Base64 (S2lt) in lower case.
    std::string a(first.data);
    size_t dot = a.find('.');
    ASSERT_NE(std::string::npos, dot);
    unsigned long counter = std::strtoul(a.c_str(), nullptr, 10);
    EXPECT_EQ(std::to_string(counter), a.substr(0, dot));
    char* end;
    // strtol leaves end at the first character after the time, so rest starts with the dot before
    // the process id.
    time_t when = std::strtol(a.c_str() + dot + 1, &end, 10);
    EXPECT_LE(when, std::time(nullptr));
    EXPECT_GE(when, std::time(nullptr) - 5);
    std::string rest = end;
    EXPECT_EQ("." + std::to_string(getpid()) + ".s2lt@example.org", rest);
    // Ids made within one second differ in their counter.
    EXPECT_EQ(std::to_string(counter + 1) + a.substr(dot), second.data);

    StringC boundary;
    MakeBoundary(boundary);
    std::string text(boundary.data);
    EXPECT_LE(text.size(), 60u);
    std::string head = "----------" + std::to_string(counter + 2);
    EXPECT_EQ(head, text.substr(0, head.size())) << text;
    for (char c : text.substr(head.size()))
        EXPECT_TRUE(std::islower(c) || std::isdigit(c) || c == '+' || c == '/') << text;
}
