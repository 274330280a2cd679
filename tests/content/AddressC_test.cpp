/*
 * Checks the address list parser from two sides. Lists that Python's email package reads right go
 * through a script and the two results are compared; broken lists, or those under the parser's own
 * rules, stand with their expected elements written out. The lists of both tables are also rebuilt
 * from their parsed parts and must come out the same. Smaller tests cover the strict address
 * check, item positions, printing, the user's own address and stack use on a very long list.
 */
#include <gtest/gtest.h>

#include "content/AddressC.h"
#include "content/MailIdentityC.h"
#include "foundation/ProcessSwitches.h"
#include "tests/support/CommandOutput.h"
#include "tests/support/SmallStack.h"

#include <cstdio>
#include <fstream>
#include <memory>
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
std::string JsonString(const std::string& text)
{
    std::string out = "\"";
    for (unsigned char c : text) {
        char escaped[8];
        if (c == '"' || c == '\\' || c < ' ') {
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

// The object itself is the first element and next leads to the others. A list with no address
// still has that one element, with null text, which gives "<empty>". A missing name gives "-", to
// tell it from an empty one.
std::vector<std::string> ElementsOf(const AddressC& addresses)
{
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

std::vector<std::string> Elements(const char* list)
{
    return ElementsOf(AddressC(list));
}

// The list made again, element by element, from what its parse gave.
std::vector<std::string> RebuiltElements(const char* list)
{
    AddressC parsed(list);
    std::unique_ptr<AddressC> first;
    // Points to the next field of the element added last, so each new one is hung on in order
    // without a walk, while first holds the head.
    AddressC** link = nullptr;
    for (const AddressC* a = &parsed; a; a = a->next) {
        AddressC* element = AddressC::Rebuilt(CharSpanC(a->text), a->address, a->SiteAt(),
                                              a->name ? CharSpanC(a->name->raw) : CharSpanC());
        if (!first)
            first.reset(element);
        else
            *link = element;
        link = &element->next;
    }
    return ElementsOf(*first);
}

}  // namespace

// "name | address" per element that holds either, as Python's
// email.utils.getaddresses gives them, names decoded; one line per list.
std::vector<std::string> PythonAddresses(const std::vector<std::string>& lists)
{
    std::string dir = testing::TempDir();
    std::string input = dir + "/address_lists.json";
    {
        // The inner block closes the file, which writes out the buffer before Python opens it. The
        // script's stream below is a temporary and closes at the end of its statement, also in
        // time.
        std::ofstream out(input, std::ios::binary);
        for (const std::string& list : lists)
            out << JsonString(list) << "\n";
    }
    std::string script = dir + "/address_oracle.py";
    std::ofstream(script) << R"PY(
import sys, json
from email.utils import getaddresses
from email.header import decode_header, make_header
for line in open(sys.argv[1], encoding='utf-8'):
    pairs = getaddresses([json.loads(line)])
    out = [str(make_header(decode_header(n))) + ' | ' + a for n, a in pairs if n or a]
    print('\x1e'.join(out))
)PY";
    // The script prints a line for each list even when nothing is left of it, so line i of the
    // output belongs to list i.
    std::string output = CommandOutput("python3 " + ShellWord(script) + " " + ShellWord(input));
    std::vector<std::string> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::string OurAddresses(const std::string& list)
{
    AddressC addresses(list.c_str());
    std::string out;
    for (const AddressC* a = &addresses; a; a = a->next) {
        // Leaves out the same elements as "if n or a" in the script, so "undisclosed-recipients:;"
        // gives an empty string on both sides.
        if (!a->address.length && !a->name)
            continue;
        StringC name;
        if (a->name)
            a->name->GetText(name);
        if (!out.empty())
            out += '\x1e';
        out += std::string(name.data ? name.data : "") + " | " + Text(a->address);
    }
    return out;
}

// The lists where Python reads RFC 5322 and RFC 2047 right, the hostile
// From lines among them: a name can never add or change an address.
TEST(AddressC, ReadsListsAsPythonDoes)
{
    const std::vector<std::string> lists = {
        "\"Boss <boss@evil.org>\" <b@y.org>",
        "b@y.org (Boss <boss@evil.org>)",
        "\"John Doe <john@x.org> via List\" <list@y.org>",
        "=?utf-8?q?a=22=2C_x=40evil.org=2C_=22b?= <a@b.org>",
        "\"john doe\"@example.com",
        "Group: a@example.com, b@example.com;",
        "undisclosed-recipients:;",
        "A Group:Ed Jones <c@a.test>,joe@where.test,John <jdoe@one.test>;, last@x",
        "John Doe <jd@x.org> (work)",
        "Name (Comment) <n@m>",
        "a@b (c1) (c2)",
        "\"a\\\",b\" <q@r>",
        "\"Giant; \\\"Big\\\" Box\" <sysservices@example.net>",
        "(a, b) c@d",
        "a @ b . c",
        "Mary Smith <mary@x.test>, jdoe@example.org, Who? <one@y.test>",
        "John.Doe <j@d>",
        "x@y (=?utf-8?q?J=C3=B6rg?=)",
        "=?utf-8?q?J=C3=B6rg?= =?utf-8?q?_B?= <j@x>",
        "=?utf-8?b?SsO2cmc=?= <j@x>, \"Doe, John\" <jd@x.org>",
        "Name <a@b>\n other@c",
        "Name <a@b> other@c",
        "<a@b> <c@d>",
        "<@relay.org:u@h>",
        "first.last@[192.168.0.1]",
        "a@b,,c@d",
        "localuser",
        "Ann Smith <ann@example.org>",
        "  Ann \t Smith   <a.b@c.d>  ",
        "J. R. Smith <j@x>",
        "ann@example.org",
        "=?utf-8?q?J=C3=B6rg?= <j@x>",
    };
    std::vector<std::string> python = PythonAddresses(lists);
    // Stops here when Python is absent or has failed, before python[i] could go past the end.
    ASSERT_EQ(lists.size(), python.size());
    for (size_t i = 0; i < lists.size(); i++) {
        EXPECT_EQ(python[i], OurAddresses(lists[i])) << lists[i];
        // As the folder index keeps it: made again from its parts.
        EXPECT_EQ(Elements(lists[i].c_str()), RebuiltElements(lists[i].c_str())) << lists[i];
    }
}

// Where the Part's own rules decide, or Python reads a broken list badly.
TEST(AddressC, CutsListsAndSplitsAddresses)
{
    // Words that make no proper address are kept: "Foo Bar" comes back as its own address and
    // mailbox, with no site. The site starts after the first "@", so a@b@c splits into a and b@c.
    // An escaped comma does not cut the list, nor does a comma after a quote that is never closed.
    const struct {
        const char* list;
        std::vector<std::string> elements;
    } cases[] = {
        {" ,a@b ,, \n ,d@e", {"a@b | a@b | a | b | -", "d@e | d@e | d | e | -"}},
        {"\"Quoted Name\" q@r", {"\"Quoted Name\" q@r | q@r | q | r | Quoted Name"}},
        {"<n@m> (Only Comment)", {"<n@m> (Only Comment) | n@m | n | m | Only Comment"}},
        {"(Paren Name) <a@b>", {"(Paren Name) <a@b> | a@b | a | b | Paren Name"}},
        {"a(comment)@b", {"a(comment)@b | a@b | a | b | comment"}},
        {"Pete(A nice \\) chap) <pete(his account)@silly.test(his host)>",
         {"Pete(A nice \\) chap) <pete(his account)@silly.test(his host)> | pete@silly.test | "
          "pete | silly.test | Pete(A nice ) chap)"}},
        {"a\\,b@c, d", {"a\\,b@c | a\\,b@c | a\\,b | c | -", "d | d | d |  | -"}},
        {"x)y, z", {"x)y | x)y | x)y |  | -", "z | z | z |  | -"}},
        {"Foo Bar", {"Foo Bar | Foo Bar | Foo Bar |  | -"}},
        {"  Ann \t Smith   <a.b@c.d>  ", {"Ann \t Smith   <a.b@c.d> | a.b@c.d | a.b | c.d | Ann Smith"}},
        {"<a@b>", {"<a@b> | a@b | a | b | -"}},
        {"a@", {"a@ | a@ | a |  | -"}},
        {"@b", {"@b | @b |  | b | -"}},
        {"Ann <a@b@c>", {"Ann <a@b@c> | a@b@c | a | b@c | Ann"}},
        {"Ann Smith <a@b> x", {"Ann Smith <a@b> | a@b | a | b | Ann Smith", "x | x | x |  | -"}},
        {"J\xc3\xb6rg <j@x>", {"J\xc3\xb6rg <j@x> | j@x | j | x | J\xc3\xb6rg"}},
        {"a@b; c@d", {"a@b | a@b | a | b | -", "c@d | c@d | c | d | -"}},
        // No ";" closes it: no group, and no address either.
        {"ann@example.org\nBcc: evil@example.org",
         {"ann@example.org | ann@example.org | ann | example.org | -",
          "Bcc: evil@example.org | Bcc:evil@example.org | Bcc:evil | example.org | -"}},
        {"=?utf-8?Q?J=C3=B6rg?= <j@x>",
         {"=?utf-8?Q?J=C3=B6rg?= <j@x> | j@x | j | x | J\xc3\xb6rg"}},
        {"\"unclosed <a@b>, c@d",
         {"\"unclosed <a@b>, c@d | \"unclosed <a@b>, c@d | \"unclosed <a@b>, c@d |  | -"}},
        {"(unclosed a@b, c@d", {"(unclosed a@b, c@d |  |  |  | unclosed a@b, c@d"}},
        {"<>", {"<> |  |  |  | -"}},
        {"Friends:;, a@b", {"a@b | a@b | a | b | -"}},
        {"", {"<empty>"}},
        {" , ,, \n", {"<empty>"}},
        {"undisclosed-recipients:;", {"<empty>"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.elements, Elements(c.list)) << c.list;
        EXPECT_EQ(c.elements, RebuiltElements(c.list)) << c.list;
    }
}

// Stricter than the parser, which makes an element even of "a@" or "Foo Bar". A bare user name
// passes, but an empty side, a leading or doubled dot, an open quote or bracket, or a blank
// outside quotes does not.
TEST(AddressC, TellsMailAddressesFromOtherWords)
{
    for (const char* good : {"a@b.org", "kim", "\"john doe\"@example.com", "first.last@[10.0.0.1]",
                             "o'neil+tag@x-y.example", "j\xc3\xb6rg@example.de"})
        EXPECT_TRUE(IsMailAddress(good)) << good;
    for (const char* bad : {"", "Foo Bar", "Bcc:evil@example.org", "a@b.org\rBcc:x@evil.org",
                            "a@@b", "a@", "@b", ".a@b", "a..b@c", "a\\,b@c", "\"open@b",
                            "a@b c", "a@[1.2"})
        EXPECT_FALSE(IsMailAddress(bad)) << bad;
}

// start and end bound the item's text, and next is just past its separator. The second item here
// has start 6, end 24 and next 25; the third starts at 29, after the line break and "G: ". Commas
// inside quotes or comments do not cut.
TEST(AddressC, ItemsStandWhereTheTextHasThem)
{
    const char* list = "+out, \"Doe, +John\" <j@x>,\nG: (c,+d) k@l;";
    std::vector<std::string> items;
    for (const AddressC::ItemC& item : AddressC::Items(list))
        items.push_back(std::string(list + item.start, item.end - item.start) + "|" +
                        std::string(list + item.end, item.next - item.end));
    EXPECT_EQ((std::vector<std::string>{"+out|,", "\"Doe, +John\" <j@x>|,", "(c,+d) k@l|;"}),
              items);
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
    // The level holds for the whole process, so it is put back before other tests print.
    SetDebugLevel(0);
    EXPECT_EQ("[Ann <a@b>]\n        Addr [a@b]\n     Mailbox [a]\n        Site [b]\n"
              "        Name [Ann]\n"
              "[c]\n        Addr [c]\n     Mailbox [c]\n        Site []\n        Name []\n",
              full.str());
}

// The whole text is compared, letter case ignored, with the four forms of the identity set here.
// So "kimberly" and " kim" fail, and so does the user's own address with a name before it.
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

// A hundred thousand on a small stack: a step of recursion per address
// would need megabytes.
TEST(AddressC, LongListsNeedNoDeepStack)
{
    // The ", " after the last address adds no element, so the count stays at 100000.
    std::string list;
    for (int i = 0; i < 100000; i++)
        list += "a@b, ";
    ASSERT_TRUE(RunOnSmallStack([&] {
        AddressC* addresses = new AddressC(list.c_str());
        unsigned count = 0;
        for (const AddressC* a = addresses; a; a = a->next)
            count++;
        EXPECT_EQ(100000u, count);
        // Deleting happens on the small stack too, so freeing the chain must not recurse per
        // element either.
        delete addresses;
    }));
}
