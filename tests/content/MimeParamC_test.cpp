#include <gtest/gtest.h>

#include "content/MimeParamC.h"
#include "foundation/ProcessSwitches.h"
#include "tests/support/SmallStack.h"

#include <sstream>
#include <string>

namespace {

std::string Text(const CharSpanC& span)
{
    return std::string(span.data ? span.data : "", span.length);
}

// "key=value" per parameter, joined by "|"; "<empty>" for an empty one.
std::string Describe(const MimeParamC& list)
{
    std::string out;
    for (const MimeParamC* p = &list; p; p = p->next) {
        if (!out.empty())
            out += "|";
        if (!p->text.data)
            out += "<empty>";
        else
            out += Text(p->key) + "=" + Text(p->value);
    }
    return out;
}

}  // namespace

TEST(MimeParamC, ParsesParameterLists)
{
    const struct {
        const char* list;
        const char* expected;
    } cases[] = {
        {"charset=us-ascii", "charset=us-ascii"},
        {"CHARSET=US-ASCII", "charset=US-ASCII"},
        {" charset = us-ascii ;\tformat = flowed ", "charset=us-ascii|format=flowed"},
        {"name=\"a;b.txt\"; charset=utf-8", "name=a;b.txt|charset=utf-8"},
        {"name=\"a \\\"q\\\" b\"; x=1", "name=a \\\"q\\\" b|x=1"},
        {"name=\"x\" ; charset=y", "name=x|charset=y"},
        {"name=a\\;b; x=y", "name=a\\;b|x=y"},
        // An escaped backslash does not protect the closing quote after it.
        {"name=\"dir\\\\\"; x=1", "name=dir\\\\|x=1"},
        {"boundary=\"----=_Part_1\"", "boundary=----=_Part_1"},
        // A quoted value keeps its blanks; an unquoted one is trimmed.
        {"boundary=\" ab\"", "boundary= ab"},
        {"name=\" x y \" ; n= z ", "name= x y |n=z"},
        {"name=\"\"", "name="},
        {"a=1;;b=2", "a=1|b=2"},
        // An unclosed quote: the value runs to the ";", losing only its quote.
        {"name=\"unclosed; x=1", "name=unclosed|x=1"},
        // A word without "=" is an empty parameter and ends the list.
        {"foo; charset=us-ascii", "<empty>"},
        {"charset=us-ascii; foo; name=x", "charset=us-ascii|<empty>"},
        {"=x; a=b", "<empty>"},
        {"", "<empty>"},
        {"  ", "<empty>"},
    };
    for (const auto& c : cases) {
        MimeParamC list(c.list);
        EXPECT_EQ(c.expected, Describe(list)) << c.list;
    }

    MimeParamC quoted("Name=\"Q\" ");
    EXPECT_STREQ("name=\"Q\"", quoted.text.data);
}

// RFC 2231: a value the list gives only in sections or in a character set
// is added, joined and in UTF-8, under its plain key; the sections stay.
TEST(MimeParamC, ExtendedValuesAreAddedUnderTheirPlainKey)
{
    const struct {
        const char* list;
        const char* derived;
    } cases[] = {
        {"filename*=utf-8''R%C3%A9sum%C3%A9.pdf", "filename=R\xc3\xa9sum\xc3\xa9.pdf"},
        {"filename*=iso-8859-1'fr'caf%E9", "filename=caf\xc3\xa9"},
        {"name*0=\"long \"; name*1=\"name.txt\"", "name=long name.txt"},
        // The example of RFC 2231, 4.1.
        {"title*0*=us-ascii'en'This%20is%20even%20more%20; title*1*=%2A%2A%2Afun%2A%2A%2A%20; "
         "title*2=\"isn't it!\"",
         "title=This is even more ***fun*** isn't it!"},
        {"x*=utf-8''100% and %zz", "x=100% and %zz"},
        {"x*=''plain", "x=plain"},
        {"x*=no%20quotes", "x=no quotes"},
        // Sections stop at the first one missing; without section 0, none.
        {"name*0=a; name*2=c", "name=a"},
        {"name*1=b", ""},
        {"name*00=a; name*x=b; *=c", ""},
        // A plain value wins: the list already says it.
        {"name=\"plain.txt\"; name*=utf-8''other.txt", ""},
    };
    for (const auto& c : cases) {
        MimeParamC list(c.list);
        std::string derived;
        for (const MimeParamC* p = &list; p; p = p->next)
            if (p->derived)
                derived += (derived.empty() ? "" : "|") + Text(p->key) + "=" + Text(p->value);
        EXPECT_EQ(c.derived, derived) << c.list;
    }
}

TEST(MimeParamC, SingleParameterAndNewValue)
{
    MimeParamC param("Name", "\"Q\"");
    EXPECT_STREQ("Name=\"Q\"", param.text.data);
    EXPECT_EQ("Name", Text(param.key));
    EXPECT_EQ("\"Q\"", Text(param.value));
    EXPECT_EQ(nullptr, param.next);

    param.SetValue("report.txt");
    EXPECT_STREQ("Name=report.txt", param.text.data);
    EXPECT_EQ("report.txt", Text(param.value));
    param.SetValue(param.key);
    EXPECT_STREQ("Name=Name", param.text.data);
    param.SetValue("");
    EXPECT_STREQ("Name=", param.text.data);
    EXPECT_EQ("", Text(param.value));
}

TEST(MimeParamC, Print)
{
    MimeParamC list("Charset=\"utf-8\"; format=flowed");
    std::ostringstream brief;
    list.Print(brief);
    EXPECT_EQ("Parameter [charset=\"utf-8\"]\n", brief.str());

    SetDebugLevel(3);
    std::ostringstream full;
    list.next->Print(full);
    SetDebugLevel(0);
    EXPECT_EQ("Parameter [format=flowed]\n      Key [format]\n    Value [flowed]\n", full.str());
}

TEST(MimeParamC, LongListsNeedNoDeepStack)
{
    std::string text;
    for (int i = 0; i < 100000; i++)
        text += "k=v;";
    ASSERT_TRUE(RunOnSmallStack([&] {
        MimeParamC* list = new MimeParamC(text.c_str());
        unsigned count = 0;
        for (const MimeParamC* p = list; p; p = p->next)
            count++;
        EXPECT_EQ(100000u, count);
        delete list;
    }));
}
