/*
 * Runs tables of typed parameter text through the functions that turn it into header form, and
 * compares each result whole, so that a changed blank or backslash fails.
 */
#include "compose/ParamText.h"

#include "tests/support/SpanText.h"

#include <gtest/gtest.h>

namespace {

TEST(ParamText, QuotedValuesAndFileNames)
{
    // Text already standing in quotes is not quoted twice, while a lone quote is data and gets
    // escaped. CR and LF each become a blank, hence two blanks for CR LF.
    struct Case {
        const char* value;
        const char* quoted;
        const char* fileName;
    } cases[] = {
        {"plain", "\"plain\"", "plain"},
        {"\"typed\"", "\"typed\"", "\"typed\""},
        {"a\"b\\c", "\"a\\\"b\\\\c\"", "\"a\\\"b\\\\c\""},
        {"two\r\nlines", "\"two  lines\"", "\"two  lines\""},
        {"\"quoted\nby user\"", "\"quoted by user\"", "\"quoted by user\""},
        {"a b;c=d", "\"a b;c=d\"", "\"a b;c=d\""},
        {"", "\"\"", "\"\""},
        {"\"", "\"\\\"\"", "\"\\\"\""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Text(QuotedParamValue(c.value)), c.quoted) << c.value;
        EXPECT_EQ(Text(FileNameParamValue(c.value)), c.fileName) << c.value;
    }
}

TEST(ParamText, DescriptionAndOtherParametersBecomeOneLine)
{
    EXPECT_EQ(Text(OneLineDescription("  first  \n\n  second\r\nthird ")), "first second third");
    EXPECT_EQ(Text(OneLineDescription("one line")), "one line");
    // Blank lines and trailing semicolons vanish before joining, so none of them yields an empty
    // parameter.
    struct Case {
        const char* typed;
        const char* joined;
    } cases[] = {
        {"a=1;\nb=2", "a=1; b=2"},
        {"a=1\nb=2", "a=1; b=2"},
        {"\n\n  a=1 ;  \n\n\nb=2\r\n", "a=1; b=2"},
        {"", ""},
        {" ; \n", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Text(JoinOtherParams(c.typed)), c.joined) << c.typed;
}

}  // namespace
