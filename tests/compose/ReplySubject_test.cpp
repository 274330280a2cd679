/*
 * Tests the subjects made for replies and forwards, and the decoding of a source subject into
 * characters. The decoding cases wrap the raw value in a HeaderValC first, since the function
 * takes a pointer to one; a null pointer gives an empty text.
 */
#include "compose/ReplySubject.h"

#include "content/HeaderValC.h"
#include "tests/support/SpanText.h"

#include <gtest/gtest.h>

namespace {

TEST(ReplySubject, PrefixTable)
{
    // When numbered, a prefix keeps its letters and its kind of bracket while the count rises by
    // one: "RE:" becomes "RE[2]:" and "Re(4):" becomes "Re(5):". Whatever is not a complete
    // prefix, such as "Re[-1]:" or an unclosed bracket, is subject text and gets a new "Re: ". The
    // eleven-digit count does not fit in 32 bits.
    struct Case {
        const char* subject;
        bool numbered;
        const char* reply;
    } cases[] = {
        {"x", true, "Re: x"},
        {"RE: x", true, "RE[2]: x"},
        {"Re[9]: x", true, "Re[10]: x"},
        {"Re[]: x", true, "Re[1]: x"},
        {"Re(4): x", true, "Re(5): x"},
        {"Re[99999999999]: x", true, "Re[100000000000]: x"},
        {"Re[2: x", true, "Re: Re[2: x"},
        {"Re(Fwd): x", true, "Re: Re(Fwd): x"},
        {"Re[-1]: x", true, "Re: Re[-1]: x"},
        {"Regarding x", true, "Re: Regarding x"},
        {"Re", true, "Re: Re"},
        {"", true, "Re: "},
        {"Re: x", false, "Re: x"},
        {"Re[3]: x", false, "Re[3]: x"},
        {"Regarding x", false, "Re: Regarding x"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Text(ReplySubject(c.subject, c.numbered)), c.reply) << c.subject;
}

TEST(ReplySubject, ForwardSubject)
{
    EXPECT_EQ(Text(ForwardSubject("  news \n", true)), "news (fwd)");
    EXPECT_EQ(Text(ForwardSubject("news (FWD)", true)), "news (FWD)");
    EXPECT_EQ(Text(ForwardSubject("", false)), "");
}

// Whatever set its words name, the subject comes as UTF-8 characters,
// never as an encoded word.
TEST(ReplySubject, SourceSubjectIsOneLineOfCharacters)
{
    struct Case {
        const char* value;
        const char* text;
    } cases[] = {
        {"=?us-ascii?Q?two=0D=0Alines?=", "two  lines"},
        {"=?iso-8859-1?Q?caf=E9?=", "caf\xc3\xa9"},
        {"=?koi8-r?Q?=F0=F2?=", "\xd0\x9f\xd0\xa0"},
        {"Re: =?utf-8?b?UmV1bmnDs24gbWHDsWFuYSDimJU=?=",
         "Re: Reuni\xc3\xb3n ma\xc3\xb1" "ana \xe2\x98\x95"},
        {"plain\n folded", "plain  folded"},
    };
    for (const Case& c : cases) {
        HeaderValC value(c.value);
        EXPECT_EQ(Text(SourceSubjectText(&value)), c.text) << c.value;
    }
    EXPECT_EQ(Text(SourceSubjectText(nullptr)), "");
}

}  // namespace
