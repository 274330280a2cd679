// The reply preferences: the conversion of older template placeholders and
// the words of forwardHeaders.
#include <gtest/gtest.h>

#include "prefs/ReplyPrefC.h"
#include "prefs/SendPrefC.h"
#include "tests/support/PrefFileTest.h"

#include <utility>

namespace {

class ReplyPrefTest : public PrefFileTest {};

}  // namespace

TEST(ReplyPlaceholders, OlderFormIsConverted)
{
    const std::pair<const char*, const char*> cases[] = {
        {"$from: wrote:", "%from wrote:"},
        {">>>>> Forwarded message from $from:", ">>>>> Forwarded message from %from"},
        {"<<<<< End forwarded message", "<<<<< End forwarded message"},
        {"On $date: $from: said 100%", "On %date %from said 100%%"},
        // Already in the new form: nothing changes, lone "%" included.
        {"%from wrote 100%", "%from wrote 100%"},
        // Mixed forms keep the new placeholders and the "%%" pairs.
        {"%fromname ($from:) 50%% or 5%", "%fromname (%from) 50%% or 5%%"},
        {"$X-Mailer: says %-)", "%X-Mailer says %-)"},
        {"%$from:", "%%%from"},
        {"$: $ from: $a b:", "$: $ from: $a b:"},
        {"", ""},
    };
    for (const auto& [text, converted] : cases) {
        StringC value(text);
        ReplyPrefC::ConvertPlaceholders(value);
        EXPECT_EQ(Str(value), converted) << text;
    }
}

TEST_F(ReplyPrefTest, DefaultsAreConvertedAtStart)
{
    ReplyPrefC prefs;
    EXPECT_EQ(Str(prefs.attributionString), "%from wrote:");
    EXPECT_EQ(Str(prefs.beginForwardString), ">>>>> Forwarded message from %from");
    EXPECT_EQ(Str(prefs.endForwardString), "<<<<<<<<<< End forwarded message");
    EXPECT_EQ(Str(prefs.indentPrefix), "> ");
    EXPECT_TRUE(prefs.numberReplies && !prefs.stripComments && prefs.removeMeFromReply);
    EXPECT_TRUE(prefs.forwardNoHeaders && !prefs.forwardAllHeaders);
}

// A file written with the older end line, which text/enriched cannot
// read, shows the same line through the escaped default; another line
// stays as the user wrote it.
TEST_F(ReplyPrefTest, OlderEndLineIsReadAsTheEscapedDefault)
{
    const std::pair<const char*, const char*> cases[] = {
        {"<<<<< End forwarded message", "<<<<<<<<<< End forwarded message"},
        {"<<<< End", "<<<< End"},
    };
    for (const auto& [stored, read] : cases) {
        host.Empty();
        host.Put("endForwardString", stored);
        ReplyPrefC prefs;
        EXPECT_EQ(Str(prefs.endForwardString), read) << stored;
    }
}

TEST_F(ReplyPrefTest, ForwardHeadersWords)
{
    struct Case {
        const char* word;
        bool all, none;
        const char* written;
    };
    const Case cases[] = {
        {"none", false, true, "None"},
        {"NONE", false, true, "None"},
        {"Displayed", false, false, "Displayed"},
        {"disp", false, false, "Displayed"},
        {"All", true, false, "All"},
        {"yes", true, false, "All"},
        {"nonesuch", true, false, "All"},
    };
    for (const Case& c : cases) {
        host.Empty();
        host.Put("forwardHeaders", c.word);
        ReplyPrefC prefs;
        EXPECT_EQ(prefs.forwardAllHeaders, c.all) << c.word;
        EXPECT_EQ(prefs.forwardNoHeaders, c.none) << c.word;
        ASSERT_TRUE(prefs.WriteDatabase());
        EXPECT_EQ(host.Value("forwardHeaders"), c.written) << c.word;
    }
}

// Each record writes the other's switch, so the pair stays in step.
TEST_F(ReplyPrefTest, StripCommentsAndSpaceEndsAddressAreWrittenByBoth)
{
    SendPrefC send;
    ReplyPrefC reply;
    send.composeSpaceEndsAddress = true;
    reply.stripComments = false;
    ASSERT_TRUE(reply.WriteFile());
    std::string file = Read(rc);
    EXPECT_NE(file.find("Quorvel*stripComments:\tFalse\n"), std::string::npos);
    EXPECT_NE(file.find("Quorvel*composeSpaceEndsAddress:\tTrue\n"), std::string::npos);
    send.composeSpaceEndsAddress = false;
    ASSERT_TRUE(send.WriteDatabase());
    EXPECT_EQ(host.Value("stripComments"), "False");
    EXPECT_EQ(host.Value("composeSpaceEndsAddress"), "False");
}
