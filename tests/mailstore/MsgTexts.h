// What the folder tests read of a message: its body text, as a reader
// sees it, and its subject.
#ifndef QRV_TESTS_MAILSTORE_MSGTEXTS_H
#define QRV_TESTS_MAILSTORE_MSGTEXTS_H

#include "mailstore/MsgC.h"
#include "tests/mailstore/StoreFiles.h"

#include <gtest/gtest.h>

#include <string>

inline std::string BodyOf(MsgC* message)
{
    StringC text;
    EXPECT_TRUE(message->GetBodyText(text));
    return Str(text);
}

inline std::string SubjectOf(MsgC* message)
{
    StringC text;
    message->GetSubject(text);
    return Str(text);
}

#endif
