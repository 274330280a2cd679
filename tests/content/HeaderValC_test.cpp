#include <gtest/gtest.h>

#include "content/HeaderC.h"
#include "content/HeaderValC.h"
#include "tests/support/CommandOutput.h"
#include "tests/support/SmallStack.h"

#include <sstream>
#include <string>

namespace {

// Each piece as "(charset)text" or "text", joined by "|".
std::string Pieces(const HeaderValC& value)
{
    std::string out;
    for (const HeaderValC* piece = &value; piece; piece = piece->next) {
        if (piece != &value)
            out += "|";
        if (piece->charset.data)
            out += "(" + std::string(piece->charset.data) + ")";
        CharSpanC text = piece->Text();
        out.append(text.data ? text.data : "", text.length);
    }
    return out;
}

}  // namespace

TEST(HeaderValC, DecodesEncodedWords)
{
    const struct {
        const char* value;
        const char* pieces;
    } cases[] = {
        {"  plain text  ", "plain text"},
        // Decoded words are converted to UTF-8 from the set they name.
        {"=?iso-8859-1?q?caf=E9?=", "(iso-8859-1)caf\xc3\xa9"},
        {"=?ISO-8859-15?Q?=A4uro_and_=5F?=", "(ISO-8859-15)\xe2\x82\xacuro and _"},
        {"=?UTF-8?B?w6l0w6k=?=", "(UTF-8)\xc3\xa9t\xc3\xa9"},
        {"=?koi8-r?b?8NLJ18XU?=", "(koi8-r)\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82"},
        {"=?utf-8*de?q?gr=C3=BC=C3?=", "(utf-8*de)gr\xc3\xbc\xef\xbf\xbd"},
        {"=?x-no-such-set?q?=E9?=", "(x-no-such-set)\xc3\xa9"},
        // 8-bit text outside words: UTF-8 when it is, else iso-8859-1.
        {"Jos\xc3\xa9", "Jos\xc3\xa9"},
        {"Jos\xe9 =?utf-8?q?=C3=81?=", "Jos\xc3\xa9 |(utf-8)\xc3\x81"},
        // White space between two words goes, however much.
        {"=?utf-8?b?SGVsbG8=?= =?utf-8?q?_World?=", "(utf-8)Hello|(utf-8) World"},
        {"=?a?Q?x?=\t=?b?Q?y?=", "(a)x|(b)y"},
        {"=?a?Q?x?=\n =?b?Q?y?=", "(a)x|(b)y"},
        {"=?a?Q?x?==?b?Q?y?=", "(a)x|(b)y"},
        {"=?a?Q?x?=  =?b?Q?y?=", "(a)x|(b)y"},
        // A character cut between two adjacent words of one set is read
        // whole, in the word that ends it; other words keep their bytes.
        {"=?utf-8?q?=E2=82?= =?UTF-8?q?=AC!?=", "(utf-8)|(UTF-8)\xe2\x82\xac!"},
        {"=?utf-8?B?w6nDqeKC?=\n =?utf-8?B?rA==?=", "(utf-8)\xc3\xa9\xc3\xa9|(utf-8)\xe2\x82\xac"},
        {"=?gbk?q?=D6?==?gbk*zh?q?=D0?=", "(gbk)|(gbk*zh)\xe4\xb8\xad"},
        {"=?utf-8?q?=E2=82?= =?iso-8859-1?q?=AC?=",
         "(utf-8)\xef\xbf\xbd\xef\xbf\xbd|(iso-8859-1)\xc2\xac"},
        {"=?utf-8?q?=E2=82?= - =?utf-8?q?=AC?=",
         "(utf-8)\xef\xbf\xbd\xef\xbf\xbd| - |(utf-8)\xef\xbf\xbd"},
        {"=?a?Q?x?= - =?b?Q?y?=", "(a)x| - |(b)y"},
        // Text before the first word stays whole, its blank too.
        {"Re: =?utf-8?Q?d=C3=A9j=C3=A0?= vu", "Re: |(utf-8)d\xc3\xa9j\xc3\xa0| vu"},
        {"a =?x?Q?b?=", "a |(x)b"},
        // Not encoded words: they stay as written.
        {"=?x?X?abc?=", "=?x?X?abc?="},
        {"=?x?Q?"
         "?=",
         "=?x?Q?"
         "?="},
        {"=? x?Q?abc?=", "=? x?Q?abc?="},
        {"=?x?Q?abc?", "=?x?Q?abc?"},
        {"=?x?Q?a?b?=", "=?x?Q?a?b?="},
        {"==?x?Q?a?=?=", "=|(x)a|?="},
    };
    for (const auto& c : cases) {
        HeaderValC value(c.value);
        EXPECT_EQ(c.pieces, Pieces(value)) << c.value;
        CharSpanC trimmed(c.value);
        trimmed.Trim();
        EXPECT_EQ(std::string(trimmed.data, trimmed.length), value.raw.data);
        if (value.next) {
            EXPECT_EQ(nullptr, value.next->raw.data);
        }
    }
}

TEST(HeaderValC, TextForOutgoingHeadersHasNoLineEndsOrNul)
{
    HeaderValC value("Hi =?utf-8?Q?there=0D=0ABcc:_evil=40x.org=00!?=");
    StringC shown;
    value.GetText(shown);
    EXPECT_EQ(std::string("Hi there\r\nBcc: evil@x.org\0!", 27),
              std::string(shown.data, shown.length));

    StringC outgoing("Re: ");
    value.GetTextForOutgoingHeader(outgoing);
    EXPECT_EQ(std::string("Re: Hi there  Bcc: evil@x.org !"),
              std::string(outgoing.data, outgoing.length));

    HeaderValC plain("a\rb");
    StringC plainOut;
    plain.GetTextForOutgoingHeader(plainOut);
    EXPECT_STREQ("a b", plainOut.data);
}

TEST(HeaderValC, Print)
{
    HeaderValC value("Re: =?utf-8?Q?caf=C3=A9?=");
    std::ostringstream out;
    value.Print(out);
    EXPECT_EQ("Re: (utf-8)caf\xc3\xa9", out.str());
}

TEST(HeaderValC, LongValuesNeedNoDeepStack)
{
    std::string text;
    // A word and a gap of text: two pieces each.
    for (int i = 0; i < 50000; i++)
        text += "=?x?Q?a?= - ";
    ASSERT_TRUE(RunOnSmallStack([&] {
        HeaderValC* value = new HeaderValC(text.c_str());
        unsigned count = 0;
        for (const HeaderValC* piece = value; piece; piece = piece->next)
            count++;
        EXPECT_EQ(100000u, count);
        delete value;
    }));
}

// RFC 2047, 6.2: all the white space between two encoded words goes, folds
// and runs of blanks included; Python's email package (policy default)
// reads every line of the table.
TEST(HeaderValC, DropsAllWhiteSpaceBetweenWordsAsPythonDoes)
{
    const char* const lines[] = {
        "Subject: =?utf-8?q?a?=    =?utf-8?q?b?=",
        "Subject: =?utf-8?q?a?=\n     =?utf-8?q?b?=",
        "Subject: =?utf-8?q?a?=\t\t=?iso-8859-1?q?=E9?=",
        "Subject: =?utf-8?q?a?=  x  =?utf-8?q?b?=",
        "Subject: =?UTF-8?Q?Schulbesuchsbest=C3=A4ttigung=2E?=               =?UTF-8?Q?pdf?=",
        "Comments: =?utf-8?b?SGVsbG8=?=\n\t \n  =?utf-8?q?_World?= !",
        "Content-Disposition: attachment; filename=\"=?UTF-8?Q?Schulbesuchsbest=C3=A4ttigung=2E?="
        "               =?UTF-8?Q?pdf?=\"",
    };
    std::string script = "import sys, email\nfrom email import policy\n"
                         "for line in sys.argv[1:]:\n"
                         "    m = email.message_from_string(line + '\\n\\n', policy=policy.default)\n"
                         "    print(str(m[line.split(':')[0]]).encode().hex())\n";
    std::string command = "python3 -c " + ShellWord(script);
    for (const char* line : lines)
        command += " " + ShellWord(line);
    std::istringstream expected(CommandOutput(command));
    for (const char* line : lines) {
        std::string hex, python;
        ASSERT_TRUE(std::getline(expected, hex)) << line;
        for (size_t i = 0; i + 1 < hex.size(); i += 2)
            python += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
        HeaderC header(line);
        StringC ours;
        header.value->GetText(ours);
        EXPECT_EQ(python, std::string(ours.data ? ours.data : "", ours.length)) << line;
    }
}
