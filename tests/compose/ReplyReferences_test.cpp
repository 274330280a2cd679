/*
 * Table test of the References value of a reply, built from three header values of its parent. The
 * whole result is compared, which checks order, spacing and dropped ids together.
 */
#include "compose/ReplyReferences.h"

#include "tests/support/SpanText.h"

#include <gtest/gtest.h>

namespace {

// RFC 5322, 3.6.4: the parent's References (or its one In-Reply-To id),
// then its Message-Id; only ids count.
TEST(ReplyReferences, ParentsThreadThenItsOwnId)
{
    // Two ids in In-Reply-To do not tell which one is the parent, so neither is taken. A repeated
    // id stays once, and malformed ones are passed over.
    struct Case {
        const char* references;
        const char* inReplyTo;
        const char* messageId;
        const char* result;
    } cases[] = {
        {"", "", "<c@x>", "<c@x>"},
        {"<a@x> <b@x>", "<b@x>", "<c@x>", "<a@x> <b@x> <c@x>"},
        {"<a@x>\n\t<b@x>", "", "<c@x>", "<a@x> <b@x> <c@x>"},
        {"", "<b@x>", "<c@x>", "<b@x> <c@x>"},
        {"", "<b@x> (Bob's message of Monday)", "<c@x>", "<b@x> <c@x>"},
        {"", "<a@x> <b@x>", "<c@x>", "<c@x>"},
        {"<a@x> <a@x> <c@x>", "", "<c@x>", "<a@x> <c@x>"},
        {"<a@x> garbage <broken <b @x>", "", "<c@x>", "<a@x> <c@x>"},
        {"<a@x>", "", "", "<a@x>"},
        {"", "", "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Text(ReplyReferences(c.references, c.inReplyTo, c.messageId)), c.result)
            << c.references << " | " << c.inReplyTo << " | " << c.messageId;
}

}  // namespace
