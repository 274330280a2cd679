// The charset outgoing text goes in: us-ascii for 7-bit text, the
// composition charset when it holds every character, else utf-8; the
// bytes are always in the charset named, as iconv writes them.
#include "compose/OutgoingText.h"

#include "compose/SendSettingsC.h"
#include "tests/support/SpanText.h"

#include <gtest/gtest.h>

namespace {

TEST(OutgoingText, LabelAndBytesAgree)
{
    struct Case {
        const char* configured;
        const char* text;
        const char* charset;
        const char* bytes;
    } cases[] = {
        {"us-ascii", "plain", "", "plain"},
        {"iso-8859-1", "plain", "iso-8859-1", "plain"},
        {"us-ascii", "caf\xc3\xa9", "utf-8", "caf\xc3\xa9"},
        {"iso-8859-1", "caf\xc3\xa9", "iso-8859-1", "caf\xe9"},
        {"ISO-8859-1", "caf\xc3\xa9 \xe2\x98\x95", "utf-8", "caf\xc3\xa9 \xe2\x98\x95"},
        {"iso-8859-2", "Za\xc5\xbc\xc3\xb3\xc5\x82\xc4\x87", "iso-8859-2", "Za\xbf\xf3\xb3\xe6"},
        {"iso-8859-2", "ma\xc3\xb1" "ana", "utf-8", "ma\xc3\xb1" "ana"},
        {"koi8-r", "\xd0\x96\xd1\x83\xd0\xba", "koi8-r", "\xf6\xd5\xcb"},
        {"UTF-8", "caf\xc3\xa9", "utf-8", "caf\xc3\xa9"},
        // Bytes that are not UTF-8 were read as iso-8859-1.
        {"us-ascii", "caf\xe9", "utf-8", "caf\xc3\xa9"},
        {"x-unknown", "caf\xc3\xa9", "utf-8", "caf\xc3\xa9"},
    };
    SendSettingsC settings;
    Installed<SendSettingsC>::Set(&settings);
    for (const Case& c : cases) {
        settings.charset = c.configured;
        OutgoingTextC out = OutgoingText(c.text);
        EXPECT_EQ(Text(out.charset), c.charset) << c.configured << " " << c.text;
        EXPECT_EQ(Text(out.bytes), c.bytes) << c.configured << " " << c.text;
    }
    Installed<SendSettingsC>::Set(nullptr);
}

// A text sent as it is (an attached file) is labelled by its own bytes:
// the label OutgoingText gives when it would keep them, else utf-8 for
// UTF-8, else the composition charset of single bytes or iso-8859-1.
TEST(OutgoingText, StoredTextKeepsItsBytesAndNamesTheirSet)
{
    struct Case {
        const char* configured;
        const char* text;
        const char* charset;
    } cases[] = {
        {"us-ascii", "plain", ""},
        {"iso-8859-1", "plain", "iso-8859-1"},
        {"us-ascii", "caf\xc3\xa9", "utf-8"},
        {"iso-8859-1", "caf\xc3\xa9", "utf-8"},
        {"iso-8859-1", "caf\xe9", "iso-8859-1"},
        {"us-ascii", "caf\xe9", "iso-8859-1"},
        {"utf-8", "caf\xe9", "iso-8859-1"},
        {"iso-8859-2", "caf\xe9", "iso-8859-2"},
    };
    SendSettingsC settings;
    Installed<SendSettingsC>::Set(&settings);
    for (const Case& c : cases) {
        settings.charset = c.configured;
        EXPECT_EQ(Text(StoredTextCharset(c.text)), c.charset) << c.configured << " " << c.text;
    }
    Installed<SendSettingsC>::Set(nullptr);
}

}  // namespace
