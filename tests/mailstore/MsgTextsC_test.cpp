// A message's short texts read back as set, whether their block is an
// allocation of its own or lies in a pool; a block in a pool is never
// freed by the message (the sanitizer build tells a bad free), and a text
// set later moves the texts to an allocation of their own.
#include "foundation/TextPoolC.h"
#include "mailstore/MsgTextsC.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

std::string Text(const CharSpanC& text)
{
    return text.data ? std::string(text.data, text.length) + (text.data[text.length] ? "!" : "")
                     : "(none)";
}

TEST(MsgTextsC, ReadBackWhereverTheyLie)
{
    TextPoolC pool;
    for (bool inPool : {false, true}) {
        SCOPED_TRACE(inPool ? "in a pool" : "allocated");
        auto texts = std::make_unique<MsgTextsC>();
        const std::string id = "<1@example.org>", separator = "From a@b Mon Jan 25 10:00:00 1999";
        if (inPool)
            texts->SetAllIn(pool, CharSpanC(id.c_str()), CharSpanC(), CharSpanC(separator.c_str()));
        else
            texts->SetAll(CharSpanC(id.c_str()), CharSpanC(), CharSpanC(separator.c_str()));
        EXPECT_EQ(Text(texts->Get(MsgTextsC::ID)), id);
        EXPECT_EQ(Text(texts->Get(MsgTextsC::THREAD_KEY)), "(none)");
        EXPECT_EQ(Text(texts->Get(MsgTextsC::SEPARATOR)), separator);
        texts->Set(MsgTextsC::THREAD_KEY, CharSpanC("subject"));
        EXPECT_EQ(Text(texts->Get(MsgTextsC::ID)), id);
        EXPECT_EQ(Text(texts->Get(MsgTextsC::THREAD_KEY)), "subject");
        EXPECT_EQ(Text(texts->Get(MsgTextsC::SEPARATOR)), separator);
        texts->SetAllIn(pool, CharSpanC(""), CharSpanC(), CharSpanC());
        EXPECT_EQ(Text(texts->Get(MsgTextsC::ID)), "");
        EXPECT_EQ(Text(texts->Get(MsgTextsC::SEPARATOR)), "(none)");
        texts.reset();
    }
}

}  // namespace
