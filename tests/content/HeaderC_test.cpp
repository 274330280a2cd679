/*
 * Parses header lines into HeaderC objects and checks the raw text, the key and the decoded value
 * of each. The value is read in two ways, from a constructed header and straight from the line's
 * text, and the helpers here hold the two to the same result. ParseHeaders turns a whole block
 * into a list linked through next, which the tests walk and then delete by its head. Printing
 * depends on the debug level, which its test raises and sets to 0 again.
 */
#include <gtest/gtest.h>

#include "content/HeaderC.h"
#include "foundation/ProcessSwitches.h"
#include "tests/support/SmallStack.h"

#include <sstream>
#include <string>
#include <vector>

namespace {

std::string Text(const CharSpanC& span)
{
    return std::string(span.data ? span.data : "", span.length);
}

std::string Value(const HeaderC& header)
{
    StringC text;
    header.GetValueText(text);
    return std::string(text.data ? text.data : "", text.length);
}

// The value a read that makes no line takes, appended to a text already
// there; it must be the line's own value.
void ExpectSameValueWithoutTheLine(const char* text, const HeaderC& header)
{
    // Three steps that must run in this order: cut the line from the text, find its name, then
    // read the value. The name is passed on because the value depends on it: repeated "Re:" is
    // merged under Subject but not under Comments.
    CharSpanC line = HeaderC::LineOf(text);
    // Starting with text shows that the value is appended and does not overwrite, and also keeps
    // out.data from being null below.
    StringC out("before:");
    HeaderC::ValueTextOf(line, HeaderC::NameOf(line), out);
    EXPECT_EQ("before:" + Value(header), std::string(out.data, out.length)) << text;
}

}  // namespace

TEST(HeaderC, KeysValuesAndRawText)
{
    // Raw keeps folds and blanks and loses only the line ends at its end, while the value drops
    // each fold's line end but keeps the blank after it: "a@b,\n\tc@d" reads "a@b,\tc@d". Without
    // a colon the key is empty and the whole line is the value.
    const struct {
        const char* line;
        const char* raw;
        const char* key;
        const char* value;
    } cases[] = {
        {"Subject: hello", "Subject: hello", "Subject", "hello"},
        {"Subject : x", "Subject : x", "Subject", "x"},
        {"  X-Key\t:  spaced  \n\n", "  X-Key\t:  spaced  ", "X-Key", "spaced"},
        {"To: a@b,\n\tc@d,\n d@e\n", "To: a@b,\n\tc@d,\n d@e", "To", "a@b,\tc@d, d@e"},
        {"X-Empty:", "X-Empty:", "X-Empty", ""},
        {"Ratio: 1:2", "Ratio: 1:2", "Ratio", "1:2"},
        {"no colon here", "no colon here", "", "no colon here"},
        {"From: =?utf-8?Q?J=C3=B6rg?= <j@x>", "From: =?utf-8?Q?J=C3=B6rg?= <j@x>", "From",
         "J\xc3\xb6rg <j@x>"},
        {"X-Folded: =?utf-8?B?w6k=?=\n =?utf-8?Q?=C3=A9?= end\n",
         "X-Folded: =?utf-8?B?w6k=?=\n =?utf-8?Q?=C3=A9?= end", "X-Folded", "\xc3\xa9\xc3\xa9 end"},
        {"X-Sum: a=b =? c", "X-Sum: a=b =? c", "X-Sum", "a=b =? c"},
        {"X-Blank:  \n\t\n", "X-Blank:  \n\t", "X-Blank", ""},
        // 8-bit text that is not UTF-8 reads as Latin-1.
        {"Subject: \xe9t\xe9", "Subject: \xe9t\xe9", "Subject", "\xc3\xa9t\xc3\xa9"},
        {"From: Jos\xe9 =?utf-8?q?=C3=81?= <j@x>", "From: Jos\xe9 =?utf-8?q?=C3=81?= <j@x>", "From",
         "Jos\xc3\xa9 \xc3\x81 <j@x>"},
    };
    for (const auto& c : cases) {
        HeaderC header(c.line);
        EXPECT_STREQ(c.raw, header.raw.data) << c.line;
        EXPECT_EQ(c.key, Text(header.key)) << c.line;
        EXPECT_EQ(c.value, Value(header)) << c.line;
        // One object holds one line, however often it is folded; only ParseHeaders makes lists.
        EXPECT_EQ(nullptr, header.next);
        ExpectSameValueWithoutTheLine(c.line, header);
    }
}

TEST(HeaderC, SubjectReplyPrefixesAreCounted)
{
    // The counts of the leading prefixes are added, a bare "Re:" being 1: "re: RE(4):" gives 1 + 4
    // = "Re[5]:". A sum of 0 is written "Re:", and one too large stops at 2147483647. A lone
    // prefix stays as written, and "Re[]:" or "Fwd:" ends the run, so what follows is left alone.
    const struct {
        const char* line;
        const char* value;
    } cases[] = {
        {"Subject: Re: hello", "Re: hello"},
        {"Subject: Re[7]: hello", "Re[7]: hello"},
        {"Subject: Re: Re: hello", "Re[2]: hello"},
        {"Subject: Re: Re: Re: hello", "Re[3]: hello"},
        {"Subject: re:re:RE:\thello", "Re[3]: hello"},
        {"Subject: Re[2]: Re: hello", "Re[3]: hello"},
        {"Subject: re: RE(4): hello", "Re[5]: hello"},
        {"Subject: Re(2]: Re: x", "Re[3]: x"},
        {"Subject: Re[0]: Re[0]: x", "Re: x"},
        {"Subject: Re[]: Re: x", "Re[]: Re: x"},
        {"Subject: Re: Fwd: Re: x", "Re: Fwd: Re: x"},
        {"Subject: Re: re:", "Re[2]:"},
        {"Subject: Re[0]: Re[0]:  ", "Re:"},
        {"Subject: Re[99999999999999999999]: Re: x", "Re[2147483647]: x"},
        {"SUBJECT: Re: Re: =?utf-8?Q?caf=C3=A9?=", "Re[2]: caf\xc3\xa9"},
        {"Comments: Re: Re: hello", "Re: Re: hello"},
    };
    for (const auto& c : cases) {
        HeaderC header(c.line);
        EXPECT_EQ(c.value, Value(header)) << c.line;
        // Counting changes only the value; the raw text keeps the prefixes as they came.
        EXPECT_STREQ(c.line, header.raw.data);
        ExpectSameValueWithoutTheLine(c.line, header);
    }
}

TEST(HeaderC, ParseHeadersFoldsAndSkips)
{
    // Here unfolding reaches the raw text as well: "one\n two" becomes "one two". A backslash
    // before a line end also continues the line, but both characters stay. An empty line ends a
    // field, so the " b" after it becomes a header of its own without its blank.
    const struct {
        const char* block;
        std::vector<std::string> raws;
    } cases[] = {
        {"From: a\nTo: b\n", {"From: a", "To: b"}},
        {"Subject: one\n two\n\tthree\nTo: b", {"Subject: one two\tthree", "To: b"}},
        {"\n\n  From: a\n\n\nTo: b\n\n", {"From: a", "To: b"}},
        {"X: a\\\nb\nY: c", {"X: a\\\nb", "Y: c"}},
        {"X: a\n\n b", {"X: a", "b"}},
        {"only", {"only"}},
        {"", {}},
        {" \n\t\n", {}},
    };
    for (const auto& c : cases) {
        // The caller owns the list. A block without any header gives a null pointer, which both
        // the loop and the delete accept.
        HeaderC* list = ParseHeaders(c.block);
        std::vector<std::string> raws;
        for (const HeaderC* h = list; h; h = h->next)
            raws.emplace_back(h->raw.data);
        EXPECT_EQ(c.raws, raws) << c.block;
        delete list;
    }
}

TEST(HeaderC, Print)
{
    HeaderC header("Subject: =?utf-8?Q?hi?= there");
    std::ostringstream brief;
    header.Print(brief);
    EXPECT_EQ("Header [Subject: =?utf-8?Q?hi?= there]\n", brief.str());

    // At this level the key and the value are printed too, and a decoded word shows its charset in
    // front, as in "(utf-8)hi". The level outlives the header, so it is set to 0 again before the
    // test ends.
    SetDebugLevel(3);
    std::ostringstream full;
    header.Print(full);
    SetDebugLevel(0);
    EXPECT_EQ("Header [Subject: =?utf-8?Q?hi?= there]\n   Key [Subject]\n"
              " Value [(utf-8)hi there]\n",
              full.str());
}

TEST(HeaderC, LongBlocksNeedNoDeepStack)
{
    std::string block;
    for (int i = 0; i < 100000; i++)
        block += "X: y\n";
    // Parsing, walking and deleting all happen on the small stack, so one nested call per header
    // in building or freeing 100000 of them would exhaust it.
    ASSERT_TRUE(RunOnSmallStack([&] {
        HeaderC* list = ParseHeaders(block.c_str());
        unsigned count = 0;
        for (const HeaderC* h = list; h; h = h->next)
            count++;
        EXPECT_EQ(100000u, count);
        delete list;
    }));
}
