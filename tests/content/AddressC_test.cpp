#include <gtest/gtest.h>

#include "content/AddressC.h"
#include "content/MailIdentityC.h"
#include "foundation/ProcessSwitches.h"

#include <sstream>
#include <string>
#include <vector>

namespace {

std::string Text(const CharSpanC& span)
{
    return std::string(span.data ? span.data : "", span.length);
}

// Per element "text | address | mailbox | site | name"; "<empty>" for an
// element without text.
std::vector<std::string> Elements(const char* list)
{
    AddressC addresses(list);
    std::vector<std::string> out;
    for (const AddressC* a = &addresses; a; a = a->next) {
        if (!a->text.data) {
            EXPECT_EQ(nullptr, a->name);
            EXPECT_EQ(0u, a->address.length);
            out.push_back("<empty>");
            continue;
        }
        StringC name;
        if (a->name)
            a->name->GetText(name);
        out.push_back(std::string(a->text.data) + " | " + Text(a->address) + " | " +
                      Text(a->mailbox) + " | " + Text(a->site) + " | " +
                      (a->name ? std::string(name.data) : "-"));
    }
    return out;
}

}  // namespace

TEST(AddressC, CutsListsAndSplitsAddresses)
{
    const struct {
        const char* list;
        std::vector<std::string> elements;
    } cases[] = {
        {"a@b.c, d@e", {"a@b.c | a@b.c | a | b.c | -", "d@e | d@e | d | e | -"}},
        {" ,a@b ,, \n ,d@e", {"a@b | a@b | a | b | -", "d@e | d@e | d | e | -"}},
        {"John Doe <jd@x.org>", {"John Doe <jd@x.org> | jd@x.org | jd | x.org | John Doe"}},
        {"\"Doe, John\" <jd@x.org>, k@y",
         {"\"Doe, John\" <jd@x.org> | jd@x.org | jd | x.org | Doe, John", "k@y | k@y | k | y | -"}},
        {"jd@x.org (Doe, John)", {"jd@x.org (Doe, John) | jd@x.org | jd | x.org | Doe, John"}},
        {"(a, b) c@d, e@f", {"(a, b) c@d | c@d | c | d | a, b", "e@f | e@f | e | f | -"}},
        {"a@b (c) (d)", {"a@b (c) (d) | a@b | a | b | c) (d"}},
        {"\"Quoted Name\" q@r", {"\"Quoted Name\" q@r | q@r | q | r | Quoted Name"}},
        {"<(Paren Name)> x", {"<(Paren Name)> x | (Paren Name) | (Paren Name) |  | x"}},
        {"Name (Comment) <n@m>", {"Name (Comment) <n@m> | n@m | n | m | Name (Comment)"}},
        {"<n@m> (Only Comment)", {"<n@m> (Only Comment) | n@m | n | m | Only Comment"}},
        {"a\\,b@c, d", {"a\\,b@c | a\\,b@c | a\\,b | c | -", "d | d | d |  | -"}},
        {"\"a\\\",b\" <q@r>", {"\"a\\\",b\" <q@r> | q@r | q | r | a\\,b"}},
        {"x)y, z", {"x)y | x)y | x)y |  | -", "z | z | z |  | -"}},
        {"Name <a@b>\n other@c",
         {"Name <a@b> | a@b | a | b | Name", "other@c | other@c | other | c | -"}},
        {"localuser", {"localuser | localuser | localuser |  | -"}},
        {"<@relay.org:u@h>", {"<@relay.org:u@h> | @relay.org:u@h |  | relay.org:u@h | -"}},
        {"=?utf-8?Q?J=C3=B6rg?= <j@x>",
         {"=?utf-8?Q?J=C3=B6rg?= <j@x> | j@x | j | x | J\xc3\xb6rg"}},
        // No group syntax: the group is an address of its own.
        {"friends: a@b, c@d;",
         {"friends: a@b | friends: a@b | friends: a | b | -", "c@d; | c@d; | c | d; | -"}},
        // Broken input still gives what the rules make of it.
        {"\"unclosed <a@b>, c@d", {"\"unclosed <a@b>, c@d | a@b | a | b | unclosed , c@d"}},
        {"(unclosed a@b, c@d",
         {"(unclosed a@b, c@d | (unclosed a@b, c@d | (unclosed a | b, c@d | -"}},
        {"<>", {"<> |  |  |  | -"}},
        {"a@b, ,", {"a@b | a@b | a | b | -", "<empty>"}},
        {"", {"<empty>"}},
        {" , ,, \n", {"<empty>"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.elements, Elements(c.list)) << c.list;
}

TEST(AddressC, Print)
{
    AddressC list("Ann <a@b>, c");
    std::ostringstream brief;
    list.Print(brief);
    EXPECT_EQ("[Ann <a@b>]\n[c]\n", brief.str());

    SetDebugLevel(3);
    std::ostringstream full;
    list.Print(full);
    SetDebugLevel(0);
    EXPECT_EQ("[Ann <a@b>]\n        Addr [a@b]\n     Mailbox [a]\n        Site [b]\n"
              "        Name [Ann]\n"
              "[c]\n        Addr [c]\n     Mailbox [c]\n        Site []\n        Name []\n",
              full.str());
}

TEST(AddressC, IsMyAddressComparesWholeAddresses)
{
    MailIdentityC& me = TheMailIdentity();
    me.userName = "kim";
    me.userAtHost = "kim@mailhost";
    me.userAtDomain = "kim@example.org";
    me.userAtHostDomain = "kim@mailhost.example.org";
    me.domain = "example.org";

    for (const char* mine : {"kim", "KIM@MailHost", "kim@example.org", "Kim@mailhost.Example.ORG"})
        EXPECT_TRUE(IsMyAddress(mine)) << mine;
    for (const char* other : {"Kim <kim@example.org>", "kim@other.org", "kimberly", "", " kim"})
        EXPECT_FALSE(IsMyAddress(other)) << other;
}

TEST(AddressC, AMillionAddressesNeedNoDeepStack)
{
    std::string list;
    for (int i = 0; i < 1000000; i++)
        list += "a@b, ";
    AddressC* addresses = new AddressC(list.c_str());
    unsigned count = 0;
    for (const AddressC* a = addresses; a; a = a->next)
        count++;
    EXPECT_EQ(1000000u, count);
    delete addresses;
}
